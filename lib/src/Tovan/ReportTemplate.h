// A report template: a folder whose main.xml names the pieces that every report page is built
// from (page, section and table headers and footers, the index and left-menu pages), the row
// classes of its tables and the files copied beside the pages. A load reads main.xml and every
// piece into memory; nothing changes a template afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "platform/String.h"

class CConfigNode;

class CProcessObj {
public:
    virtual ~CProcessObj() = default;
};

struct CTemplatePieceStyle {
    std::string m_strHeaderFile;
    std::string m_strFooterFile;
    std::string m_strHeaderText;
    std::string m_strFooterText;
};

struct CTemplateTableStyle : CTemplatePieceStyle {
    std::string m_strTitleRowClass;
    std::string m_strSolidRowClass;
    std::string m_strOddRowClass;
    std::string m_strEvenRowClass;
    std::string m_strSummaryRowClass;
    std::string m_strWeekendRowClass;
};

// Kept with the template; no report output uses it.
struct CTemplateChartStyle {
    std::string m_strFontName;
    int32_t m_nFontSize = 9;
    std::string m_strHtmlFile;
    std::string m_strHtmlText;
};

class CReportTemplate : public CProcessObj {
public:
    CReportTemplate() = default;
    ~CReportTemplate() override = default;
    CReportTemplate(const CReportTemplate&) = delete;
    CReportTemplate& operator=(const CReportTemplate&) = delete;

    // Reads main.xml at path and every piece it names; set m_strFolder first. False (logged)
    // when the description or a piece cannot be read: such a template is never used.
    bool Load(const CString& path);
    std::string GetName() const { return m_strName; }
    // Where a copy-files entry is found: "\" read as "/", "//..." as it stands, a leading "/"
    // under the folder, anything else folder + "/" + name. Empty for an empty name.
    CString GetFullPath(const CString& name) const;
    // True when the copy-files entry name, found as GetFullPath finds it, lies inside the
    // template's folder: not a "//..." name, no ".." component.
    bool IsInsideFolder(const CString& name) const;

    CString m_strFolder; // no trailing "/"
    std::string m_strName;
    std::string m_strAuthor;
    std::string m_strVersion;
    std::string m_strIndexFile;
    std::string m_strLeftMenuFile;
    CTemplateChartStyle m_ChartStyle;
    CTemplatePieceStyle m_PageStyle;
    CTemplateTableStyle m_TableStyle;
    CTemplatePieceStyle m_SectionStyle;
    CStringArray m_arrCopyFiles;
    std::string m_strIndexText;
    std::string m_strLeftMenuText;

private:
    bool ParseNode(const CConfigNode* node);
    bool ReadCopyFiles(const CConfigNode* node);
    bool ReadNodeText(const CConfigNode* node, std::string& text);
    bool ReadFileChild(const CConfigNode* node, std::string& text);
    bool ReadFileName(const CConfigNode* node, std::string& text);
    bool ReadPieceStyle(const CConfigNode* node, CTemplatePieceStyle& style);
    bool ReadTableStyle(const CConfigNode* node, CTemplateTableStyle& style);
    bool ReadChartStyle(const CConfigNode* node, CTemplateChartStyle& style);
    bool ReadChartFont(const CConfigNode* node, CTemplateChartStyle& style);
    bool ReadRowClass(const CConfigNode* node, std::string& rowClass);
    bool ReadTemplateFiles();
    bool ReadStyleTexts(const CString& folder, CTemplatePieceStyle& style);
    bool ReadChartText(const CString& folder, CTemplateChartStyle& style);
    bool ReadWholeFile(const CString& path, std::string& text);
    // The piece of that name in the template folder; a name with a ".." component (the name
    // as written: '\\' is an ordinary character here), which would read from outside it,
    // fails as a piece that cannot be read.
    bool ReadPiece(const CString& folder, const std::string& name, std::string& text);
};
