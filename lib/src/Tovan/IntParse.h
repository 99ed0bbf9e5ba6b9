// The C library's integer reading (atoi, _wtoi) without its overflow: leading white space, an
// optional sign and decimal digits, clamped to the type's range. Stored files and typed texts
// may hold any number of digits.
#pragma once

#include <limits>
#include <string_view>

template <class T, class Char>
T ParseSaturating(std::basic_string_view<Char> text, bool& digits) {
    auto isSpace = [](Char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulate as a negative number so the minimum itself needs no special case.
    T value = 0;
    bool saturated = false;
    digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        if (saturated)
            continue;
        const T digit = static_cast<T>(text[i] - '0');
        if (value < (std::numeric_limits<T>::min() + digit) / 10) {
            saturated = true;
            continue;
        }
        value = static_cast<T>(value * 10 - digit);
    }
    if (saturated)
        return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if (negative)
        return value;
    return value == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : static_cast<T>(-value);
}

template <class T, class Char>
T ParseSaturating(std::basic_string_view<Char> text) {
    bool digits = false;
    return ParseSaturating<T, Char>(text, digits);
}
