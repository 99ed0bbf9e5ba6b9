// The report part a template piece is expanded for: its section name and the chart values the
// placeholders of a piece print.
#pragma once

#include <cstdint>
#include <string>

#include "platform/String.h"

class CReportOption {
public:
    // The index and left-menu pages: no name, no title.
    CReportOption() = default;
    // A project's page and a list export: name and title are both the page's title.
    CReportOption(const CString& name, const CString& title) : m_strName(name), m_strTitle(title), m_nReportId(0) {}
    virtual ~CReportOption() = default;

    // The title (or the name when it is empty) as a safe name, UTF-8.
    std::string GetDisplayTitle() const;
    std::string GetChartFileName() const;

    CString m_strName;
    CString m_strTitle; // the name stands for it when empty
    int32_t m_nReportId = -1;
    // Nothing sets a chart size, so pieces that print one print 0.
    int32_t m_nChartWidth = 0;
    int32_t m_nChartHeight = 0;
};
