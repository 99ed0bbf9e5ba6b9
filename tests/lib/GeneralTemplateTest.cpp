// The "general" template shipped in data/: the list export asks for it by name, so it must load
// and hold everything a report needs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

const std::string kTemplates = std::string(VARNOLT_SOURCE_DIR) + "/data/template";

// The placeholders the report writer fills; any other name would expand to nothing.
const std::set<std::string> kPlaceholders = {
    "categorytitle", "noscriptmenu", "timerrangesubtitle", "reporttitle",         "rightframe", "leftrame",
    "pagetitle",     "projectname",  "generationtime",     "defaultcategoryfile", "charttitle", "sectiontitle",
    "sectionname",   "chartheight",  "chartwidth",         "chartfile",           "tabletitle",
};

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every %name% of a piece, lower-cased, read the way the report writer reads them.
std::vector<std::string> Placeholders(const std::string& piece) {
    std::vector<std::string> names;
    for (size_t i = 0; i < piece.size();) {
        if (piece[i] != '%') {
            ++i;
            continue;
        }
        const size_t close = piece.find('%', i + 1);
        if (close == std::string::npos)
            break;
        std::string name = piece.substr(i + 1, close - i - 1);
        bool valid = true;
        for (char& c : name) {
            valid = valid && IsNameChar(c);
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        if (!valid) {
            ++i;
            continue;
        }
        names.push_back(name);
        i = close + 1;
    }
    return names;
}

const CReportTemplate* LoadGeneral(CReportTemplateManager& m) {
    EXPECT_TRUE(m.LoadTemplates(FromNativePath(kTemplates)));
    const CReportTemplate* t = m.FindTemplate("general");
    EXPECT_NE(t, nullptr);
    if (t) {
        EXPECT_EQ(t->GetName(), "general");
    }
    return t;
}

} // namespace

TEST(GeneralTemplate, LoadsByNameWithEveryPieceAndRowClass) {
    CReportTemplateManager m;
    const CReportTemplate* t = LoadGeneral(m);
    ASSERT_NE(t, nullptr);
    const std::string* pieces[] = {
        &t->m_strIndexText,
        &t->m_strLeftMenuText,
        &t->m_PageStyle.m_strHeaderText,
        &t->m_PageStyle.m_strFooterText,
        &t->m_SectionStyle.m_strHeaderText,
        &t->m_SectionStyle.m_strFooterText,
        &t->m_TableStyle.m_strHeaderText,
        &t->m_TableStyle.m_strFooterText,
    };
    for (const std::string* piece : pieces) {
        EXPECT_FALSE(piece->empty());
        for (const std::string& name : Placeholders(*piece))
            EXPECT_TRUE(kPlaceholders.count(name)) << "unknown placeholder %" << name << "%";
    }
    const CTemplateTableStyle& s = t->m_TableStyle;
    for (const std::string* c : {&s.m_strTitleRowClass, &s.m_strSolidRowClass, &s.m_strOddRowClass,
                                 &s.m_strEvenRowClass, &s.m_strSummaryRowClass, &s.m_strWeekendRowClass})
        EXPECT_FALSE(c->empty());
    EXPECT_NE(s.m_strOddRowClass, s.m_strEvenRowClass);
}

TEST(GeneralTemplate, IndexIsAFramesetAroundTheLeftMenuAndTheReport) {
    CReportTemplateManager m;
    const CReportTemplate* t = LoadGeneral(m);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->m_strLeftMenuFile.empty());
    const std::string& index = t->m_strIndexText;
    EXPECT_NE(index.find("<frameset"), std::string::npos);
    EXPECT_NE(index.find("<frame src=\"" + t->m_strLeftMenuFile + "\" name=\"%leftrame%\""), std::string::npos);
    EXPECT_NE(index.find("<frame src=\"%defaultcategoryfile%\" name=\"%rightframe%\""), std::string::npos);

    const std::string& menu = t->m_strLeftMenuText;
    EXPECT_NE(menu.find("<script src=\"menu.js\">"), std::string::npos);
    EXPECT_NE(menu.find("%noscriptmenu%"), std::string::npos);
}

TEST(GeneralTemplate, CopiesItsStyleSheetScriptAndTheFiveTreeImages) {
    CReportTemplateManager m;
    const CReportTemplate* t = LoadGeneral(m);
    ASSERT_NE(t, nullptr);
    std::set<std::string> copied;
    std::string script;
    for (const CString& name : t->m_arrCopyFiles) {
        const CString path = t->GetFullPath(name);
        SCOPED_TRACE(ToUtf8String(path));
        EXPECT_GT(QueryFileSize(path), 0);
        const std::string bytes = ReadFileBytes(NativePath(path));
        copied.insert(ToUtf8String(name));
        if (ToUtf8String(name).ends_with(".gif")) {
            EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
            EXPECT_EQ(bytes.back(), ';');
        }
        if (ToUtf8String(name).ends_with(".js"))
            script += bytes;
    }
    for (const char* image : {"ftv2folderopen.gif", "ftv2blank.gif", "ftv2node.gif", "ftv2lastnode.gif", "ftv2doc.gif"})
        EXPECT_TRUE(copied.count(image)) << image;
    // The left menu loads the script that menu.js calls into.
    bool loaded = false;
    for (const std::string& name : copied)
        loaded = loaded || (name.ends_with(".js") &&
                            t->m_strLeftMenuText.find("<script src=\"" + name + "\">") != std::string::npos);
    EXPECT_TRUE(loaded);
    for (const char* function : {"function gFld(", "function gLnk(", "function insDoc("})
        EXPECT_NE(script.find(function), std::string::npos) << function;
}

TEST(GeneralTemplate, FilesHaveLineFeedLineEnds) {
    // Pieces are written in text mode, where a CR LF in a piece would become CR CR LF.
    std::vector<CString> files;
    ASSERT_TRUE(ListFolder(FromNativePath(kTemplates + "/general/*.*"), files));
    for (const CString& file : files) {
        SCOPED_TRACE(ToUtf8String(file));
        if (ToUtf8String(file).ends_with(".gif"))
            continue;
        EXPECT_EQ(ReadFileBytes(NativePath(file)).find('\r'), std::string::npos);
    }
}
