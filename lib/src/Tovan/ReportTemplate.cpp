#include "lib/src/Tovan/ReportTemplate.h"

#include <cstdint>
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
CString PiecePath(const CString& folder, const std::string& name) { return folder + u"/" + FromUtf8String(name); }

// Hands every entry of node's child list to read, in order. False (logged) for a null node or
// entry, or when read fails: a failure below a known node fails the node.
template <class Read>
bool ReadChildren(const CConfigNode* node, std::string_view what, Read read) {
    if (!node) {
        LogError("null %s node", what);
        return false;
    }
    for (const auto& owned : node->GetChildren()) {
        const CConfigNode* child = owned.get();
        if (!child) {
            LogError("null node in %s", what);
            return false;
        }
        if (!read(child->GetName(), child)) {
            LogError("failed in reading %s of %s", child->GetName(), what);
            return false;
        }
    }
    return true;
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

bool CReportTemplate::IsInsideFolder(const CString& name) const {
    CString slashed = name;
    slashed.Replace(u'\\', u'/');
    const CString path = GetFullPath(name);
    return !path.IsEmpty() && path.Left(m_strFolder.GetLength()) == m_strFolder && !HasDotDotComponent(slashed);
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
    for (const auto& child : node->GetChildren())
        if (!ParseNode(child.get()))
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
    return ReadChildren(node, "file name", [&](const std::string& name, const CConfigNode* child) {
        return name != "file" || ReadFileName(child, text);
    });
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
    return ReadChildren(node, "style", [&](const std::string& name, const CConfigNode* child) {
        if (name == "headerfile")
            return ReadFileChild(child, style.m_strHeaderFile);
        if (name == "footerfile")
            return ReadFileChild(child, style.m_strFooterFile);
        return true;
    });
}

bool CReportTemplate::ReadTableStyle(const CConfigNode* node, CTemplateTableStyle& style) {
    style = CTemplateTableStyle();
    // The header and footer names; a failure here is not one of the table's, but a throw is.
    ReadPieceStyle(node, style);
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
    const bool ok = ReadChildren(node, "table style", [&](const std::string& name, const CConfigNode* child) {
        for (const RowClass& rc : kClasses)
            if (name == rc.node)
                return ReadRowClass(child, style.*rc.field);
        return true;
    });
    if (!ok)
        return false;
    // Weekend rows look like solid ones unless the template says otherwise.
    if (style.m_strWeekendRowClass.empty())
        style.m_strWeekendRowClass = style.m_strSolidRowClass;
    return true;
}

bool CReportTemplate::ReadRowClass(const CConfigNode* node, std::string& rowClass) {
    rowClass.clear();
    return ReadChildren(node, "row", [&](const std::string& name, const CConfigNode* child) {
        return name != "class" || ReadNodeText(child, rowClass);
    });
}

bool CReportTemplate::ReadChartStyle(const CConfigNode* node, CTemplateChartStyle& style) {
    style = CTemplateChartStyle();
    return ReadChildren(node, "chart style", [&](const std::string& name, const CConfigNode* child) {
        if (name == "font")
            return ReadChartFont(child, style);
        if (name == "html")
            return ReadFileChild(child, style.m_strHtmlFile);
        return true;
    });
}

bool CReportTemplate::ReadChartFont(const CConfigNode* node, CTemplateChartStyle& style) {
    style.m_strFontName.clear();
    style.m_nFontSize = 9;
    return ReadChildren(node, "chart font", [&](const std::string& name, const CConfigNode* child) {
        if (name == "name")
            return ReadNodeText(child, style.m_strFontName);
        if (name != "size")
            return true;
        std::string size;
        if (!ReadNodeText(child, size))
            return false;
        if (!size.empty())
            style.m_nFontSize = ParseSaturating<int32_t, char>(size);
        return true;
    });
}

bool CReportTemplate::ReadTemplateFiles() {
    if (!ReadPiece(m_strFolder, m_strIndexFile, m_strIndexText) ||
        !ReadPiece(m_strFolder, m_strLeftMenuFile, m_strLeftMenuText) || !ReadChartText(m_strFolder, m_ChartStyle) ||
        !ReadStyleTexts(m_strFolder, m_PageStyle) || !ReadStyleTexts(m_strFolder, m_TableStyle) ||
        !ReadStyleTexts(m_strFolder, m_SectionStyle)) {
        VARNOLT_LOG_ERROR("failed in reading template files");
        return false;
    }
    return true;
}

bool CReportTemplate::ReadStyleTexts(const CString& folder, CTemplatePieceStyle& style) {
    return ReadPiece(folder, style.m_strHeaderFile, style.m_strHeaderText) &&
           ReadPiece(folder, style.m_strFooterFile, style.m_strFooterText);
}

bool CReportTemplate::ReadChartText(const CString& folder, CTemplateChartStyle& style) {
    return ReadPiece(folder, style.m_strHtmlFile, style.m_strHtmlText);
}

bool CReportTemplate::ReadPiece(const CString& folder, const std::string& name, std::string& text) {
    text.clear();
    const CString path = PiecePath(folder, name);
    if (HasDotDotComponent(FromUtf8String(name))) {
        LogError("template piece %s leaves the template folder", path);
        return false;
    }
    return ReadWholeFile(path, text);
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
    std::string bytes;
    const bool read = file.ReadAll(bytes, static_cast<uint64_t>(size)) && bytes.size() == static_cast<size_t>(size);
    file.Close();
    if (!read) {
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
