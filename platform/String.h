// CString: the program's UTF-16 text. Lengths, positions and truncations count UTF-16 code
// units, as the stored file formats and the hash map do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// A-Z to a-z; every other unit, letters of other scripts too, stays as it is.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
inline void LowerAscii(std::string& text) {
    for (char& c : text)
        c = AsciiLower(c);
}
inline std::string LoweredAscii(std::string_view text) {
    std::string lowered(text);
    LowerAscii(lowered);
    return lowered;
}

class CString {
public:
    CString() = default;
    CString(const char16_t* text) : m_str(text ? text : u"") {}
    CString(const char16_t* text, int count)
        : m_str(text ? std::u16string(text, count < 0 ? 0 : static_cast<size_t>(count)) : std::u16string()) {}
    CString(std::u16string text) : m_str(std::move(text)) {}
    CString(std::u16string_view text) : m_str(text) {}
    explicit CString(char16_t ch, int repeat = 1) : m_str(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

    // Plain ASCII literals in code (never outside input: that goes through FromUtf8String).
    static CString FromAscii(std::string_view ascii);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char16_t* GetString() const { return m_str.c_str(); }
    const std::u16string& str() const { return m_str; }
    std::u16string& str() { return m_str; }
    operator std::u16string_view() const { return m_str; }

    char16_t GetAt(int index) const { return m_str.at(static_cast<size_t>(index)); }
    char16_t operator[](int index) const { return m_str.at(static_cast<size_t>(index)); }
    void SetAt(int index, char16_t ch) { m_str.at(static_cast<size_t>(index)) = ch; }

    // Left, Right and Mid clamp their arguments to the text.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(std::u16string_view sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(std::u16string_view chars) const;

    // Case changes fold A-Z / a-z only; other characters are left as they are.
    CString& MakeLower();
    CString& MakeUpper();
    int Compare(std::u16string_view other) const { return m_str.compare(other); }
    int CompareNoCase(std::u16string_view other) const;

    // Without arguments these trim white space (space, TAB, CR, LF, VT, FF).
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(std::u16string_view chars);
    CString& TrimLeft(std::u16string_view chars);
    CString& TrimRight(std::u16string_view chars);

    int Replace(char16_t from, char16_t to);
    int Replace(std::u16string_view from, std::u16string_view to);
    int Remove(char16_t ch);
    int Insert(int index, std::u16string_view text);
    int Delete(int index, int count = 1);

    CString& operator+=(const CString& other) {
        m_str += other.m_str;
        return *this;
    }
    CString& operator+=(const char16_t* other) {
        if (other)
            m_str += other;
        return *this;
    }
    CString& operator+=(char16_t ch) {
        m_str += ch;
        return *this;
    }

    friend CString operator+(CString a, const CString& b) {
        a.m_str += b.m_str;
        return a;
    }
    friend CString operator+(CString a, const char16_t* b) {
        if (b)
            a.m_str += b;
        return a;
    }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, char16_t b) {
        a.m_str += b;
        return a;
    }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == (b ? b : u""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

private:
    std::u16string m_str;
};

// Lets test failures show the text (as UTF-8).
void PrintTo(const CString& text, std::ostream* os);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};

// The program's growable array: int indexes and sizes, as the lists and stored counts use them,
// over std::vector. Indexing is checked.
template <class T>
class CArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    void SetSize(int size) { m_items.resize(size > 0 ? static_cast<size_t>(size) : 0); }
    void RemoveAll() { m_items.clear(); }
    int Add(const T& item) {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    int Add(T&& item) {
        m_items.push_back(std::move(item));
        return GetSize() - 1;
    }
    const T& GetAt(int i) const { return m_items.at(static_cast<size_t>(i)); }
    T& ElementAt(int i) { return m_items.at(static_cast<size_t>(i)); }
    void SetAt(int i, const T& item) { m_items.at(static_cast<size_t>(i)) = item; }
    const T& operator[](int i) const { return m_items.at(static_cast<size_t>(i)); }
    T& operator[](int i) { return m_items.at(static_cast<size_t>(i)); }
    void InsertAt(int i, const T& item) { m_items.insert(m_items.begin() + i, item); }
    void RemoveAt(int i, int count = 1) { m_items.erase(m_items.begin() + i, m_items.begin() + i + count); }
    void Append(const CArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void Copy(const CArray& other) { m_items = other.m_items; }

    std::vector<T>& vec() { return m_items; }
    const std::vector<T>& vec() const { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const CArray& a, const CArray& b) { return a.m_items == b.m_items; }

private:
    std::vector<T> m_items;
};

using CStringArray = CArray<CString>;
