// Export to HTML from the main window through its option dialog, answered by the dialog runner
// as a user would: the content buttons, the location, OK, then "View exported file".
#include <gtest/gtest.h>

#include <string>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "platform/Folders.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DialogRunner.h"
#include "ui/ExportOptionDlg.h"
#include "ui/ExportResultDlg.h"
#include "ui/MainFrame.h"
#include "ui/QuillaryApp.h"
#include "ui/TListCtrl.h"
#include "ui/WxText.h"

namespace {

// The texts of the nodes an XPath expression finds in an HTML file.
std::vector<std::string> HtmlTexts(const std::string& path, const char* xpath) {
    std::vector<std::string> texts;
    htmlDocPtr doc = htmlReadFile(path.c_str(), "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc)
        return texts;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context);
    if (found && found->nodesetval)
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return texts;
}

class ExportDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
        data.ResetToDefaults();
        int error = 0;
        ASSERT_TRUE(MakeFolders(m_folders.DataFolder(), 0700, error));
        std::string config = ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/config/one-project.ml");
        const size_t at = config.find("dbpath=\"");
        config.replace(at, config.find('"', at + 8) + 1 - at, "dbpath=\"" + m_folders.DataFolder() + "P\"");
        WriteFileBytes(m_folders.DataFolder() + "config.ml", config);
        ASSERT_TRUE(data.LoadConfigFile(FromNativePath(m_folders.DataFolder() + "config.ml")));
        ASSERT_TRUE(data.m_arrProjects[0].CreateFolder());
        // Two keywords with an ad each, as a finished search leaves them.
        CQLProject& project = data.m_arrProjects[0];
        CKeywordStatData stat;
        for (const char16_t* keyword : {u"red shoes", u"blue shoes"}) {
            CKeywordResultData& result = stat.m_mapKeywords[CString(keyword)];
            result.m_nTotalResults = 1200;
            CAdwordItem ad;
            ad.m_strTitle = u"Shoe Sale";
            ad.m_strDisplayUrl = u"shoeshop.example";
            ad.m_nOrder = 1;
            result.m_arrAds.Add(ad);
        }
        stat.BuildDomainStats();
        ASSERT_TRUE(SaveKeywordStatFile(stat, project.GetKeywordStatPath(), project.m_PrjStat));
        ASSERT_TRUE(project.SaveProjectStats());
        // The project's folder as it was made.
        ASSERT_TRUE(data.SaveConfigFile(FromNativePath(m_folders.DataFolder() + "config.ml")));
        data.ResetToDefaults();

        m_out = m_folders.Root() + "/report";
        m_oldDialogs = SetDialogRunnerHook([this](wxDialog& dialog) { return Answer(dialog); });
        m_oldShell = SetShellOpenHook([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
        theApp.CreateMainWindow();
        ASSERT_NE(g_pMainFrame, nullptr);
        ASSERT_TRUE(RunUntilShownOnScreen(g_pMainFrame));
    }
    void TearDown() override {
        CloseMainWindow();
        SetDialogRunnerHook(m_oldDialogs);
        SetShellOpenHook(m_oldShell);
    }
    int Answer(wxDialog& dialog) {
        if (auto* options = dynamic_cast<CExportOptionDlg*>(&dialog)) {
            ++optionDialogs;
            mode = options->m_model.m_nExportMode;
            treeEnabled = options->m_pTree->IsEnabled();
            startRange =
                options->m_pRangeFirst->GetValue() ? std::string(options->m_pCount->GetValue().utf8_str()) : "All";
            startFormat = std::string(options->m_pExtension->GetValue().utf8_str()) + " " +
                          std::string(options->m_pDefaultPage->GetValue().utf8_str());
            // The shown project's summaries and ads start checked; Check All adds the rest.
            startChecked = options->m_model.m_tree.GetCheckedCount();
            Press(dialog, IDC_CHECK_ALL);
            if (mode == 1) {
                // Browse opens the CSV save dialog; its Cancel keeps the location.
                options->m_pLocation->SetValue(wxString::FromUTF8(m_out + ".csv"));
                Press(dialog, IDC_EXPORT_BROWSE);
                browsed = std::string(options->m_pLocation->GetValue().utf8_str());
                Press(dialog, wxID_OK);
                return dialog.GetReturnCode();
            }
            allShown = true;
            for (const wxTreeListItem& item : options->m_items)
                allShown = allShown && options->m_pTree->GetCheckedState(item) == wxCHK_CHECKED;
            options->m_pLocation->SetValue(wxString::FromUTF8(m_out));
            Press(dialog, wxID_OK);
            return dialog.GetReturnCode();
        }
        if (auto* file = dynamic_cast<wxFileDialog*>(&dialog)) {
            saveDialog =
                std::string(file->GetWildcard().utf8_str()) +
                (file->HasFlag(wxFD_SAVE) && file->HasFlag(wxFD_OVERWRITE_PROMPT) ? " save, overwrite prompt" : "");
            return wxID_CANCEL;
        }
        if (dynamic_cast<CExportResultDlg*>(&dialog)) {
            ++resultDialogs;
            return wxID_OK;
        }
        return wxID_CANCEL;
    }
    // A menu command as the window receives it, then what it posts.
    static void RunCommand(wxWindow* window, int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        window->ProcessWindowEvent(command);
        EXPECT_TRUE(RunUntilIdle());
    }
    static void Press(wxDialog& dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(click);
    }

    GuiFolders m_folders;
    MessageBoxRecorder boxes;
    ErrorLogSwitch m_log{false};
    std::string m_out;
    std::vector<std::string> opened;
    int optionDialogs = 0;
    int resultDialogs = 0;
    int startChecked = 0;
    int mode = -1;
    bool treeEnabled = false;
    std::string startRange;
    std::string startFormat;
    std::string browsed;
    std::string saveDialog;
    bool allShown = false;

private:
    DialogRunnerHook m_oldDialogs;
    ShellOpenHook m_oldShell;
};

TEST_F(ExportDialog, ExportToHtmlWritesTheReportAndOpensItsIndexPage) {
    RunCommand(g_pMainFrame, ID_EXPORT_HTML);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_EQ(optionDialogs, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(treeEnabled);
    EXPECT_EQ(startRange, "100");
    EXPECT_EQ(startFormat, "html index");
    EXPECT_EQ(startChecked, 4);
    EXPECT_TRUE(allShown);
    EXPECT_EQ(resultDialogs, 1);
    const std::string index = m_out + "/index.html";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], index);
    ASSERT_TRUE(PathExists(index));
    EXPECT_EQ(Utf16ToUtf8(CQuillaryDataManager::GetInstance().m_strExportPath.str()), m_out);
    const CQLProject& project = CQuillaryDataManager::GetInstance().m_arrProjects[0];
    EXPECT_TRUE(project.m_bExportKeywordResults);
    EXPECT_TRUE(project.m_bExportCompetitorResults);
    EXPECT_EQ(HtmlTexts(index, "//title"), std::vector<std::string>{"Report for Shoes \"&\" more"});
    // The keyword list, the page's first table, has a row per keyword linking to its section.
    EXPECT_EQ(HtmlTexts(index, "(//table)[1]//td/p/a[starts-with(@href, '#')]"),
              (std::vector<std::string>{"blue shoes", "red shoes"}));
}

// Export to CSV: "All" rows, Browse's save dialog for CSV files, and the location as typed kept.
TEST_F(ExportDialog, ExportToCsvWritesTheTypedFileAndBrowseOffersCsvFiles) {
    RunCommand(g_pMainFrame, ID_EXPORT_CSV);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(startRange, "All");
    const std::string csv = m_out + ".csv";
    EXPECT_EQ(saveDialog, "CSV Files (*.csv)|*.csv|All Files|* save, overwrite prompt");
    EXPECT_EQ(browsed, csv);
    EXPECT_EQ(resultDialogs, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], csv);
    EXPECT_NE(ReadFileBytes(csv).find("red shoes"), std::string::npos);
    EXPECT_EQ(Utf16ToUtf8(CQuillaryDataManager::GetInstance().m_strExportPath.str()), csv);
}

// A list's Export to HTML from its menu: the dialog in its list mode, without the tree, and one
// page of the list's rows.
TEST_F(ExportDialog, ListExportToHtmlWritesTheListPage) {
    auto* frame = new wxFrame(g_pMainFrame, wxID_ANY, L"list");
    auto* list = new CTListCtrl(frame, 500);
    list->Model().InitColumns(g_KeywordAdColumns);
    list->Model().InsertItem(0, u"shoeshop.example");
    list->Model().SetItemText(0, 1, u"Shoe <b>Sale</b>");
    frame->Show();
    ASSERT_TRUE(RunUntilShownOnScreen(frame));
    RunCommand(list, ID_LIST_EXPORT_HTML);
    frame->Destroy();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_EQ(mode, 2);
    EXPECT_FALSE(treeEnabled);
    EXPECT_EQ(startRange, "All");
    EXPECT_EQ(resultDialogs, 1);
    const std::string index = m_out + "/index.html";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], index);
    const std::string page = ReadFileBytes(index);
    EXPECT_NE(page.find("shoeshop.example"), std::string::npos) << page;
    // Page data is shown as text.
    EXPECT_NE(page.find("Shoe &lt;b&gt;Sale&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(Utf16ToUtf8(CQuillaryDataManager::GetInstance().m_strExportPath.str()), m_out);
}

} // namespace
