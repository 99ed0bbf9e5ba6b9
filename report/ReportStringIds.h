// The string-table texts the report pages and CSV files are made of, by number.
#pragma once

namespace ReportString {
constexpr unsigned kKeywords = 103;
constexpr unsigned kCompetitors = 104;
constexpr unsigned kAdWords = 105;
constexpr unsigned kSearchResult = 106;
constexpr unsigned kProject = 107;
constexpr unsigned kKeyword = 113;
constexpr unsigned kCompetitor = 115;
constexpr unsigned kOpenFailed = 145;
constexpr unsigned kLastUpdated = 147;
constexpr unsigned kReportFor = 151;
constexpr unsigned kCreateFailed = 160;
constexpr unsigned kAppReport = 161;
constexpr unsigned kAppTitle = 57344;
} // namespace ReportString
