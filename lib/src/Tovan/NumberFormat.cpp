#include "lib/src/Tovan/NumberFormat.h"

#include <charconv>
#include <ctime>
#include <iterator>
#include <string>

#include "lib/src/Tovan/Log.h"
#include "platform/Utf.h"

namespace {

const char16_t* const kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                     u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const kWeekdays[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Adds one unit in the last place of a digit string; true when it carried out of the top.
bool IncrementDigits(std::u16string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != u'9') {
            ++digits[i];
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

bool ToLocalTime(int64_t time, std::tm& out) {
    std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

CString Two(int v) {
    return CString(std::u16string{static_cast<char16_t>(u'0' + v / 10 % 10), static_cast<char16_t>(u'0' + v % 10)});
}

CString DatePart(const std::tm& tm, bool weekday) {
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_wday < 0 || tm.tm_wday > 6)
        return CString();
    CString out;
    if (weekday)
        out = GetWeekdayAbbrev(tm.tm_wday) + u", ";
    out += GetMonthAbbrev(tm.tm_mon) + u"-" + Two(tm.tm_mday) + u"-" +
           FormatString(u"%04d", static_cast<int64_t>(tm.tm_year) + 1900);
    return out;
}

// "h:mm:ss" with the hour 0 to 23. No AM/PM marker follows: with the 24-hour clock it would
// only repeat what the hour already says.
CString TimePart(const std::tm& tm) {
    return FormatString(u"%d:", tm.tm_hour) + Two(tm.tm_min) + u":" + Two(tm.tm_sec);
}

} // namespace

void InitNumberFormat(CNumberFormat& fmt) {
    fmt.NumDigits = 2;
    fmt.LeadingZero = 1;
    fmt.Grouping = 3;
    fmt.DecimalSep = u".";
    fmt.ThousandSep = u",";
    fmt.NegativeOrder = 1;
}

const CNumberFormat& GetNumberFormat() {
    static const CNumberFormat fmt = [] {
        CNumberFormat f;
        InitNumberFormat(f);
        return f;
    }();
    return fmt;
}

CString ApplyNumberFormat(const CString& number, int decimals) {
    const std::u16string& s = number.str();
    const CNumberFormat& fmt = GetNumberFormat();
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == u'-') {
        negative = true;
        ++i;
    }
    std::u16string whole, fraction;
    while (i < s.size() && IsDigit(s[i]))
        whole.push_back(s[i++]);
    bool point = i < s.size() && s[i] == u'.';
    if (point) {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            fraction.push_back(s[i++]);
    }
    if (i != s.size() || (whole.empty() && fraction.empty()))
        return number;

    // Round the text, not a binary value: "2.675000" to two places is 2.68.
    if (decimals < 0)
        decimals = 0;
    const size_t keep = static_cast<size_t>(decimals);
    bool roundUp = fraction.size() > keep && fraction[keep] >= u'5';
    fraction.resize(keep, u'0');
    if (roundUp && IncrementDigits(fraction) && IncrementDigits(whole))
        whole.insert(whole.begin(), u'1');

    size_t firstNonZero = whole.find_first_not_of(u'0');
    whole.erase(0, firstNonZero == std::u16string::npos ? whole.size() : firstNonZero);
    // A value that rounds to zero shows no sign.
    if (whole.empty() && fraction.find_first_not_of(u'0') == std::u16string::npos)
        negative = false;
    if (whole.empty() && (fmt.LeadingZero || keep == 0))
        whole.push_back(u'0');

    std::u16string out;
    if (negative)
        out += u'-';
    const size_t group = fmt.Grouping > 0 ? static_cast<size_t>(fmt.Grouping) : whole.size() + 1;
    for (size_t k = 0; k < whole.size(); ++k) {
        if (k > 0 && (whole.size() - k) % group == 0)
            out += fmt.ThousandSep.str();
        out += whole[k];
    }
    if (keep > 0)
        out += fmt.DecimalSep.str() + fraction;
    return CString(std::move(out));
}

namespace {

// Digits grouped with the separator of the number format, appended to out (narrow or wide).
template <class STRING>
void AppendGroupedDigits(STRING& out, int64_t value, const STRING& separator) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    const char* begin = digits;
    if (*begin == '-') {
        out += '-';
        ++begin;
    }
    const CNumberFormat& fmt = GetNumberFormat();
    const size_t count = static_cast<size_t>(r.ptr - begin);
    const size_t group = fmt.Grouping > 0 ? static_cast<size_t>(fmt.Grouping) : count + 1;
    out.reserve(out.size() + count + count / group * separator.size());
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % group == 0)
            out += separator;
        out += static_cast<typename STRING::value_type>(begin[i]);
    }
}

} // namespace

CString FormatInt64(int64_t value) {
    // Reports format every count of a large project: group the digits directly instead of
    // formatting a text and parsing it again.
    std::u16string out;
    AppendGroupedDigits(out, value, GetNumberFormat().ThousandSep.str());
    return CString(std::move(out));
}

void AppendInt64Utf8(std::string& out, int64_t value) {
    static const std::string separator = Utf16ToUtf8(GetNumberFormat().ThousandSep.str());
    AppendGroupedDigits(out, value, separator);
}

CString FormatDouble(double value) {
    // Width 1 and the default precision: the six-decimal text.
    CString out = ApplyNumberFormat(FormatString(u"%*f", 1, value), GetNumberFormat().NumDigits);
    if (!out.IsEmpty() && (out[0] == u'.' || out[0] == u','))
        out = u"0" + out;
    return out;
}

CString FormatDateTime(int64_t time) {
    std::tm tm{};
    if (!ToLocalTime(time, tm))
        return CString(u" ");
    return DatePart(tm, true) + u" " + TimePart(tm);
}

CString FormatDate(int64_t time) {
    std::tm tm{};
    if (!ToLocalTime(time, tm))
        return CString();
    return DatePart(tm, false);
}

CString GetMonthAbbrev(int month) {
    if (month < 0 || month > 11) {
        LogError("month index %d has no name", month);
        return CString();
    }
    return CString(kMonths[month]);
}

CString GetWeekdayAbbrev(int day) {
    if (day < 0 || day > 6) {
        LogError("weekday index %d has no name", day);
        return CString();
    }
    return CString(kWeekdays[day]);
}
