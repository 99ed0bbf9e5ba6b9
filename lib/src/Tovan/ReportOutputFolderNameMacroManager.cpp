#include "lib/src/Tovan/ReportOutputFolderNameMacroManager.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "lib/src/Tovan/IntParse.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "platform/Clock.h"

namespace {

constexpr EFolderMacro kMacros[] = {eMacroCurdate, eMacroYy, eMacroYyyy, eMacroAm, eMacroMm, eMacroDd,
                                    eMacroDw,      eMacroDy, eMacroWy,   eMacroWm, eMacroAw};
constexpr const char16_t* kMacroNames[] = {u"curdate", u"yy", u"yyyy", u"am", u"mm", u"dd",
                                           u"dw",      u"dy", u"wy",   u"wm", u"aw"};

bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'.';
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back; 64-bit throughout, so any
// 32-bit day shift of any representable date stays exact.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// The reference moment: now, moved by whole calendar days at the same local time of day, so a
// shift across a daylight-saving change lands on the right date. False when the local-time
// conversion cannot take it.
bool GetReference(int64_t now, int64_t shiftDays, int64_t& reference, std::tm& fields) {
    std::time_t t = static_cast<std::time_t>(now);
    if (!localtime_r(&t, &fields))
        return false;
    reference = now;
    if (shiftDays == 0)
        return true;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(DaysFromCivil(fields.tm_year + int64_t{1900}, fields.tm_mon + 1, fields.tm_mday) + shiftDays, y, m,
                  d);
    if (y - 1900 < std::numeric_limits<int>::min() || y - 1900 > std::numeric_limits<int>::max())
        return false;
    std::tm shifted{};
    shifted.tm_year = static_cast<int>(y - 1900);
    shifted.tm_mon = static_cast<int>(m - 1);
    shifted.tm_mday = static_cast<int>(d);
    shifted.tm_hour = fields.tm_hour;
    shifted.tm_min = fields.tm_min;
    shifted.tm_sec = fields.tm_sec;
    shifted.tm_isdst = -1;
    shifted.tm_wday = -1; // mktime sets it only when it succeeds
    const std::time_t r = mktime(&shifted);
    if (shifted.tm_wday < 0)
        return false;
    reference = static_cast<int64_t>(r);
    return localtime_r(&r, &fields) != nullptr;
}

// Weekday (0 = Sunday) of the day that lies `back` days before a day of weekday wday.
int WeekdayBefore(int wday, int back) { return ((wday - back) % 7 + 7) % 7; }

CString ExpandMacro(int macro, int64_t reference, const std::tm& tm) {
    switch (macro) {
        case eMacroCurdate: return FormatDate(reference);
        case eMacroYy: return FormatString(u"%d", tm.tm_year + int64_t{1900}).Right(2);
        case eMacroYyyy: return FormatString(u"%d", tm.tm_year + int64_t{1900});
        case eMacroAm: return GetMonthAbbrev(tm.tm_mon);
        case eMacroMm: return FormatString(u"%02d", tm.tm_mon + 1);
        case eMacroDd: return FormatString(u"%02d", tm.tm_mday);
        case eMacroDw: return FormatString(u"%02d", tm.tm_wday);
        case eMacroDy: return FormatString(u"%03d", tm.tm_yday);
        case eMacroWy: return FormatString(u"%02d", (tm.tm_yday + WeekdayBefore(tm.tm_wday, tm.tm_yday)) / 7);
        case eMacroWm: return FormatString(u"%d", (tm.tm_mday - 1 + WeekdayBefore(tm.tm_wday, tm.tm_mday - 1)) / 7);
        case eMacroAw: return GetWeekdayAbbrev(tm.tm_wday);
        default: return CString();
    }
}

} // namespace

CReportOutputFolderNameMacroManager::~CReportOutputFolderNameMacroManager() {
    m_mapNames.clear();
    m_mapIds.RemoveAll();
}

void CReportOutputFolderNameMacroManager::BuildMacroMap() {
    m_mapNames.clear();
    for (size_t i = 0; i < std::size(kMacros); ++i)
        m_mapNames[kMacros[i]] = CString(kMacroNames[i]);
}

void CReportOutputFolderNameMacroManager::BuildReverseMap() {
    m_mapIds.RemoveAll();
    for (EFolderMacro macro : kMacros) {
        auto it = m_mapNames.find(macro);
        if (it != m_mapNames.end())
            m_mapIds.SetAt(it->second, macro);
    }
}

void CReportOutputFolderNameMacroManager::ExpandMacros(const CString& text, CString& out) {
    // out is written once at the end, so a caller may expand a location in place.
    const int64_t now = GetClock().GetTime();
    int64_t shiftDays = 0;
    if (m_mapNames.empty()) {
        BuildMacroMap();
        BuildReverseMap();
    }
    const std::u16string_view s = text;
    std::u16string result;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != u'%') {
            result += s[i++];
            continue;
        }
        const size_t close = s.find(u'%', i + 1);
        if (close == std::u16string_view::npos) {
            result.append(s.substr(i));
            break;
        }
        const std::u16string_view token = s.substr(i + 1, close - i - 1);
        size_t nameEnd = token.size();
        int32_t dayNumber = 0;
        bool bad = false;
        for (size_t k = 0; k < token.size(); ++k) {
            if (token[k] == u'+' || token[k] == u'-') {
                nameEnd = k;
                dayNumber = ParseSaturating<int32_t, char16_t>(token.substr(k));
                break;
            }
            if (!IsNameChar(token[k])) {
                bad = true;
                break;
            }
        }
        if (bad) {
            // Not a macro: the sign is kept and the text after it read again.
            result += u'%';
            ++i;
            continue;
        }
        CString name(token.substr(0, nameEnd));
        name.MakeLower();
        int macro = 0;
        if (!m_mapIds.Lookup(name, macro))
            macro = 0;
        if (macro == eMacroCurdate && dayNumber != 0) {
            shiftDays = dayNumber;
        } else if (macro != 0) {
            int64_t reference = 0;
            std::tm fields{};
            if (GetReference(now, shiftDays, reference, fields))
                result += ExpandMacro(macro, reference, fields).str();
            else
                LogError("no local time for %I64d shifted by %I64d days", now, shiftDays);
        }
        i = close + 1;
    }
    if (result.size() > 1 && result.back() == u'/')
        result.pop_back();
    out = CString(std::move(result));
}

CString CReportOutputFolderNameMacroManager::StripMacros(const CString& text) {
    std::u16string out;
    bool inMacro = false;
    for (char16_t c : text.str()) {
        if (c == u'%')
            inMacro = !inMacro;
        else if (!inMacro)
            out += c;
    }
    return CString(std::move(out));
}
