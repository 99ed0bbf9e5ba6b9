#include "lib/src/Tovan/ReportOption.h"

#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"

std::string CReportOption::GetDisplayTitle() const {
    return ToUtf8String(MakeSafeName(m_strTitle.IsEmpty() ? m_strName : m_strTitle, u""));
}

std::string CReportOption::GetChartFileName() const { return GetDisplayTitle() + ".png"; }
