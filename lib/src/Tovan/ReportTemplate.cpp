#include "lib/src/Tovan/ReportTemplate.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/IntParse.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TException.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/Utf8.h"

namespace {

// Template authors write Windows-style names; the folders here separate with '/'.
std::string ToSlashes(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// A piece is looked for in the template folder only, under the name as written.
CString PiecePath(const CString& folder, const std::string& name) {
    return folder + u"/" + FromUtf8String(name);
}

} // namespace

bool CReportTemplate::Load(const CString& path) {
    try {
        CConfigFileManager file;
        file.m_bStrict = 0;
        if (!file.Load(path)) {
            LogError("failed in loading template description %s", path);
            return false;
        }
        if (!ParseNode(file.GetRootNode())) {
            LogError("failed in reading template description %s", path);
            return false;
        }
        if (!ReadTemplateFiles()) {
            LogError("failed in reading the files of template %s", path);
            return false;
        }
        return true;
    } catch (const CTException& e) {
        LogError("template %s not loaded: %s", path, e.what());
        return false;
    }
}

CString CReportTemplate::GetFullPath(const CString& name) const {
    if (name.IsEmpty()) {
        VARNOLT_LOG_ERROR("empty copy file name");
        return CString();
    }
    CString path = name;
    path.Replace(u'\\', u'/');
    if (path.GetLength() >= 2 && path[0] == u'/' && path[1] == u'/')
        return path;
    if (path[0] == u'/')
        return m_strFolder + path;
    return m_strFolder + u"/" + path;
}

bool CReportTemplate::ParseNode(const CConfigNode* node) {
    if (!node) {
        VARNOLT_LOG_ERROR("null template node");
        return false;
    }
    const std::string name = node->GetName();
    if (name == "copyfiles")
        return ReadCopyFiles(node);
    if (name == "name")
        return ReadNodeText(node, m_strName);
    if (name == "author")
        return ReadNodeText(node, m_strAuthor);
    if (name == "version")
        return ReadNodeText(node, m_strVersion);
    if (name == "indexfile" || name == "leftmenupage") {
        std::string file;
        if (ReadFileChild(node, file))
            (name == "indexfile" ? m_strIndexFile : m_strLeftMenuFile) = file;
        return true;
    }
    if (name == "chartstyle")
        return ReadChartStyle(node, m_ChartStyle);
    if (name == "pagestyle")
        return ReadPieceStyle(node, m_PageStyle);
    if (name == "tablestyle")
        return ReadTableStyle(node, m_TableStyle);
    if (name == "sectionstyle")
        return ReadPieceStyle(node, m_SectionStyle);
    // Any other node (the root among them) may enclose the known ones.
    for (const CConfigNode* child : node->GetChildren())
        if (!ParseNode(child))
            return false;
    return true;
}

bool CReportTemplate::ReadNodeText(const CConfigNode* node, std::string& text) {
    text.clear();
    if (!node) {
        VARNOLT_LOG_ERROR("null template node");
        return false;
    }
    if (!node->GetStringUtf8("", text))
        VARNOLT_THROW_SERIOUS(FormatStringA("%s value is missed", node->GetName()));
    return true;
}

bool CReportTemplate::ReadFileName(const CConfigNode* node, std::string& text) {
    text.clear();
    if (!node) {
        VARNOLT_LOG_ERROR("null file node");
        return false;
    }
    const CConfigNode* nameNode = node->GetChildNode("name");
    if (!nameNode)
        VARNOLT_THROW_SERIOUS("\"name\" node is missed");
    if (!nameNode->GetStringUtf8("", text))
        VARNOLT_THROW_SERIOUS("\"name\" node value is missed");
    text = ToSlashes(std::move(text));
    return true;
}

bool CReportTemplate::ReadFileChild(const CConfigNode* node, std::string& text) {
    if (!node) {
        VARNOLT_LOG_ERROR("null template node");
        return false;
    }
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child) {
            VARNOLT_LOG_ERROR("null template node");
            return false;
        }
        if (child->GetName() == "file" && !ReadFileName(child, text)) {
            VARNOLT_LOG_ERROR("failed in reading a file name");
            return false;
        }
    }
    return true;
}

bool CReportTemplate::ReadCopyFiles(const CConfigNode* node) {
    m_arrCopyFiles.RemoveAll();
    if (!node) {
        VARNOLT_LOG_ERROR("null copyfiles node");
        return false;
    }
    for (const CConfigNode* file = node->GetChildNode("file"); file; file = node->GetChildNode("file", file)) {
        std::string name;
        if (!ReadFileName(file, name)) {
            VARNOLT_LOG_ERROR("failed in reading a copy file name");
            return false;
        }
        m_arrCopyFiles.Add(FromUtf8String(name));
    }
    return true;
}

bool CReportTemplate::ReadPieceStyle(const CConfigNode* node, CTemplatePieceStyle& style) {
    style.m_strHeaderFile.clear();
    style.m_strFooterFile.clear();
    style.m_strHeaderText.clear();
    style.m_strFooterText.clear();
    if (!node) {
        VARNOLT_LOG_ERROR("null style node");
        return false;
    }
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child) {
            VARNOLT_LOG_ERROR("null style node");
            return false;
        }
        const std::string name = child->GetName();
        if (name != "headerfile" && name != "footerfile")
            continue;
        std::string file;
        if (!ReadFileChild(child, file)) {
            VARNOLT_LOG_ERROR("failed in reading a piece file name");
            return false;
        }
        (name == "headerfile" ? style.m_strHeaderFile : style.m_strFooterFile) = file;
    }
    return true;
}

bool CReportTemplate::ReadTableStyle(const CConfigNode* node, CTemplateTableStyle& style) {
    style = CTemplateTableStyle();
    // The header and footer names; a failure here is not one of the table's, but a throw is.
    ReadPieceStyle(node, style);
    if (!node) {
        VARNOLT_LOG_ERROR("null table style node");
        return false;
    }
    struct RowClass {
        std::string_view node;
        std::string CTemplateTableStyle::*field;
    };
    static constexpr RowClass kClasses[] = {
        {"titlerow", &CTemplateTableStyle::m_strTitleRowClass},
        {"solidrow", &CTemplateTableStyle::m_strSolidRowClass},
        {"oddrow", &CTemplateTableStyle::m_strOddRowClass},
        {"evenrow", &CTemplateTableStyle::m_strEvenRowClass},
        {"summaryrow", &CTemplateTableStyle::m_strSummaryRowClass},
        {"weekendrow", &CTemplateTableStyle::m_strWeekendRowClass},
    };
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child)
            continue;
        const std::string name = child->GetName();
        for (const RowClass& rc : kClasses) {
            if (name != rc.node)
                continue;
            if (!ReadRowClass(child, style.*rc.field)) {
                VARNOLT_LOG_ERROR("failed in reading a row class");
                return false;
            }
        }
    }
    // Weekend rows look like solid ones unless the template says otherwise.
    if (style.m_strWeekendRowClass.empty())
        style.m_strWeekendRowClass = style.m_strSolidRowClass;
    return true;
}

bool CReportTemplate::ReadRowClass(const CConfigNode* node, std::string& rowClass) {
    rowClass.clear();
    if (!node) {
        VARNOLT_LOG_ERROR("null row node");
        return false;
    }
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child) {
            VARNOLT_LOG_ERROR("null row node");
            return false;
        }
        if (child->GetName() == "class" && !ReadNodeText(child, rowClass)) {
            VARNOLT_LOG_ERROR("failed in reading a row class");
            return false;
        }
    }
    return true;
}

bool CReportTemplate::ReadChartStyle(const CConfigNode* node, CTemplateChartStyle& style) {
    style = CTemplateChartStyle();
    if (!node) {
        VARNOLT_LOG_ERROR("null chart style node");
        return false;
    }
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child) {
            VARNOLT_LOG_ERROR("null chart style node");
            return false;
        }
        const std::string name = child->GetName();
        if (name == "font") {
            if (!ReadChartFont(child, style)) {
                VARNOLT_LOG_ERROR("failed in reading the chart font");
                return false;
            }
        } else if (name == "html") {
            std::string file;
            if (!ReadFileChild(child, file)) {
                VARNOLT_LOG_ERROR("failed in reading the chart page name");
                return false;
            }
            style.m_strHtmlFile = file;
        }
    }
    return true;
}

bool CReportTemplate::ReadChartFont(const CConfigNode* node, CTemplateChartStyle& style) {
    style.m_strFontName.clear();
    style.m_nFontSize = 9;
    if (!node) {
        VARNOLT_LOG_ERROR("null chart font node");
        return false;
    }
    for (const CConfigNode* child : node->GetChildren()) {
        if (!child)
            continue;
        const std::string name = child->GetName();
        if (name == "name") {
            if (!ReadNodeText(child, style.m_strFontName)) {
                VARNOLT_LOG_ERROR("failed in reading the chart font name");
                return false;
            }
        } else if (name == "size") {
            std::string size;
            if (!ReadNodeText(child, size)) {
                VARNOLT_LOG_ERROR("failed in reading the chart font size");
                return false;
            }
            if (!size.empty())
                style.m_nFontSize = ParseSaturating<int32_t, char>(size);
        }
    }
    return true;
}

bool CReportTemplate::ReadTemplateFiles() {
    if (!ReadWholeFile(PiecePath(m_strFolder, m_strIndexFile), m_strIndexText) ||
        !ReadWholeFile(PiecePath(m_strFolder, m_strLeftMenuFile), m_strLeftMenuText) ||
        !ReadChartText(m_strFolder, m_ChartStyle) || !ReadStyleTexts(m_strFolder, m_PageStyle) ||
        !ReadStyleTexts(m_strFolder, m_TableStyle) || !ReadStyleTexts(m_strFolder, m_SectionStyle)) {
        VARNOLT_LOG_ERROR("failed in reading template files");
        return false;
    }
    return true;
}

bool CReportTemplate::ReadStyleTexts(const CString& folder, CTemplatePieceStyle& style) {
    return ReadWholeFile(PiecePath(folder, style.m_strHeaderFile), style.m_strHeaderText) &&
           ReadWholeFile(PiecePath(folder, style.m_strFooterFile), style.m_strFooterText);
}

bool CReportTemplate::ReadChartText(const CString& folder, CTemplateChartStyle& style) {
    return ReadWholeFile(PiecePath(folder, style.m_strHtmlFile), style.m_strHtmlText);
}

bool CReportTemplate::ReadWholeFile(const CString& path, std::string& text) {
    text.clear();
    // A folder has a size here, and an empty name makes the path the template folder itself.
    if (IsDirectory(path)) {
        LogError("template piece %s is a folder", path);
        return true;
    }
    // Compared as the low 32 bits, signed: no piece is read past 2 GiB.
    const int32_t size = static_cast<int32_t>(static_cast<uint64_t>(QueryFileSize(path)));
    if (size <= 0) {
        LogError("template piece %s is missing or empty", path);
        return true;
    }
    CTFile file;
    if (!file.Open(path, u"rb")) {
        LogError("failed in opening template piece %s", path);
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file.GetHandle());
    file.Close();
    if (read != bytes.size()) {
        LogError("failed in reading template piece %s", path);
        return false;
    }
    // A piece ends at its first zero byte, as a C string read of it would.
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    text = std::move(bytes);
    return true;
}
