// Numbers and dates in the one fixed English (United States) form the program shows and exports
// whatever the user's regional settings. Nothing here reads the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/String.h"

// The number format record: filled with constants, never changed.
struct CNumberFormat {
    int32_t NumDigits = 0;   // digits after the decimal separator
    int32_t LeadingZero = 0; // 1: "0.5", not ".5"
    int32_t Grouping = 0;    // digits per group
    CString DecimalSep;
    CString ThousandSep;
    int32_t NegativeOrder = 0; // 1: a minus sign directly before the number
};

// Fills fmt with the English (United States) values: 2, 1, 3, ".", ",", 1.
void InitNumberFormat(CNumberFormat& fmt);
// The process-wide record, filled on first use.
const CNumberFormat& GetNumberFormat();

// Formats a plain number text (optional '-', digits, optionally '.' and digits) with grouping and
// the given number of decimals, rounding the text half away from zero. Other input comes back
// unchanged.
CString ApplyNumberFormat(const CString& number, int decimals);

// 1234567 -> "1,234,567".
CString FormatInt64(int64_t value);
// The same text in UTF-8, appended to out.
void AppendInt64Utf8(std::string& out, int64_t value);
// The six-decimal "%f" text rounded to two decimals: 2.675 -> "2.68", 1234.5678 -> "1,234.57".
CString FormatDouble(double value);

// Local time: "Fri, Mar-05-2010 14:07:09" (24-hour clock, no AM/PM marker).
CString FormatDateTime(int64_t time);
// Local date: "Mar-05-2010".
CString FormatDate(int64_t time);

// "Jan".."Dec" for 0..11, "Sun".."Sat" for 0..6; empty (and a log line) out of range.
CString GetMonthAbbrev(int month);
CString GetWeekdayAbbrev(int day);
