// The export dialog without its window: where and what to export (location, row range, the
// content tree of sections per project, template, page extension, index page), its checks on
// OK and the export flags it sets in every project. The wx dialog shows this state and forwards
// its controls' events here. Modes: 0 an HTML report, 1 one CSV file, 2 one list as HTML.
#pragma once

#include <functional>

#include <cstdint>
#include <vector>

#include "platform/String.h"

// Control ids of the dialog.
constexpr int IDC_EXPORT_LOCATION = 1017;
constexpr int IDC_EXPORT_BROWSE = 1018;
constexpr int IDC_RANGE_ALL = 1019;
constexpr int IDC_RANGE_FIRST = 1020;
constexpr int IDC_RANGE_COUNT = 1021;
constexpr int IDC_RANGE_SPIN = 1022;
constexpr int IDC_CONTENT_TREE = 1023;
constexpr int IDC_CHECK_ALL = 1024;
constexpr int IDC_CLEAR_ALL = 1025;
constexpr int IDC_CHECK_KEYWORDS = 1026;
constexpr int IDC_CHECK_COMPETITORS = 1027;
constexpr int IDC_CHECK_ADWORDS = 1028;
constexpr int IDC_CHECK_RESULTS = 1029;
constexpr int IDC_EXPAND_ALL = 1030;
constexpr int IDC_COLLAPSE_ALL = 1031;
constexpr int IDC_TOGGLE_ALL = 1032;
constexpr int IDC_CHECK_SUMMARY = 1033;
constexpr int IDC_TEMPLATE = 1165;
constexpr int IDC_EXTENSION = 1167;
constexpr int IDC_DEFAULT_PAGE = 1168;

// The ten buttons beside the tree, in the order the dialog disables them.
inline constexpr int kContentTreeButtons[] = {
    IDC_CHECK_ALL,     IDC_CLEAR_ALL,     IDC_TOGGLE_ALL,    IDC_CHECK_KEYWORDS, IDC_CHECK_COMPETITORS,
    IDC_CHECK_SUMMARY, IDC_CHECK_ADWORDS, IDC_CHECK_RESULTS, IDC_EXPAND_ALL,     IDC_COLLAPSE_ALL};

// Kinds of the content tree's items (the high four bits of an item's data).
enum EExportItemKind : uint32_t {
    eExportProject = 0,
    eExportKeywordGroup = 1,
    eExportCompetitorGroup = 2,
    eExportKeywordAds = 5,
    eExportKeywordResults = 6,
    eExportCompetitorAds = 7,
    eExportCompetitorResults = 8,
    eExportKeywordSummary = 9,
    eExportCompetitorSummary = 10,
};

constexpr uint32_t MakeExportItemData(uint32_t kind, int projectId) {
    return kind << 28 | (static_cast<uint32_t>(projectId) & 0x0FFFFFFF);
}

// A check-box tree whose boxes keep in step: checking an item sets everything below it, and an
// item above is checked exactly while all its children are.
class CExportContentTree {
public:
    static constexpr int kRoot = -1;

    void DeleteAllItems() { m_items.clear(); }
    int InsertItem(const CString& text, int parent, uint32_t data);
    int GetCount() const { return static_cast<int>(m_items.size()); }

    const CString& GetItemText(int item) const { return m_items.at(static_cast<size_t>(item)).text; }
    uint32_t GetItemData(int item) const { return m_items.at(static_cast<size_t>(item)).data; }
    int GetParent(int item) const { return m_items.at(static_cast<size_t>(item)).parent; }
    const std::vector<int>& GetChildren(int item) const;
    bool HasChildren(int item) const { return !GetChildren(item).empty(); }

    bool GetCheck(int item) const { return m_items.at(static_cast<size_t>(item)).checked; }
    // 0 unchecked, 1 checked, 2 some below it checked: what a three-state box shows.
    int GetCheckState(int item) const;
    void SetCheck(int item, bool checked);
    // Checked leaves; an item above counts only through them.
    int GetCheckedCount() const;

    bool IsExpanded(int item) const { return m_items.at(static_cast<size_t>(item)).expanded; }
    void Expand(int item, bool expand) { m_items.at(static_cast<size_t>(item)).expanded = expand; }

    // Every item, children before siblings.
    std::vector<int> Walk() const;

private:
    struct Item {
        CString text;
        int parent = kRoot;
        std::vector<int> children;
        uint32_t data = 0;
        bool checked = false;
        bool expanded = false;
    };
    void SetSubtree(int item, bool checked);
    void UpdateParents(int item);
    void WalkFrom(const std::vector<int>& items, std::vector<int>& out) const;

    std::vector<Item> m_items;
    std::vector<int> m_roots;
};

// What Browse needs of the desktop.
class IExportBrowser {
public:
    virtual ~IExportBrowser() = default;
    // The folder picker starting at folder; OK replaces it.
    virtual bool BrowseForFolder(CString& folder) = 0;
    // A save dialog for a CSV file starting in folder with name typed (either may be empty),
    // with an overwrite prompt for the name as typed.
    virtual bool BrowseForCsvFile(const CString& folder, const CString& name, CString& path) = 0;
};

// A chosen CSV file name without an extension gets ".csv", as the save dialog's default
// extension gives it.
CString EnsureCsvExtension(const CString& path);

// The save dialog of a CSV file: starts in folder with name typed (either may be empty) and
// asks itself before replacing the name as typed; false on Cancel.
using CsvSaveDialog = std::function<bool(const CString& folder, const CString& name, CString& path)>;

// A CSV save dialog as the user meets it: a name without an extension gets ".csv", and when that
// names an existing file the user is asked before it is replaced, since the dialog asked only
// about the name as typed; No goes back to the dialog with that name. False on Cancel.
bool ChooseCsvFile(const CsvSaveDialog& dialog, const CString& folder, CString& path);

class CExportOptionModel {
public:
    // documentsFolder: the user's documents folder (not created), empty when there is none.
    CExportOptionModel(int mode, const CString& documentsFolder);

    // The values the export commands read.
    int m_nExportMode;
    CString m_strExportLocation;
    CString m_strTemplateName;
    CString m_strExtension;
    int m_nRangeMode = 0; // 0 "All", 1 "From 1 to "
    int m_nMaxItems = 100;
    CString m_strDefaultPage;

    // What the controls show; the window reads and writes these.
    CString m_strLocationText;
    CString m_strCountText;
    int m_nRadio = 0;
    std::vector<CString> m_arrTemplates; // sorted
    std::vector<CString> m_arrExtensions;
    std::vector<CString> m_arrDefaultPages;
    CString m_strTemplateText;
    CString m_strExtensionText;
    CString m_strDefaultPageText;
    bool m_bCombosEnabled = true;
    bool m_bTreeEnabled = true; // the tree and its ten buttons
    bool m_bCountEnabled = true;
    CExportContentTree m_tree;
    static constexpr int kSpinMin = 1;
    static constexpr int kSpinMax = 100000000;

    void OnInitDialog();
    void FillContentTree();
    void FillTemplateCombo();
    // One of the ten buttons beside the tree.
    void OnTreeButton(int id);
    void OnRadio(int index);
    // True when the location changed.
    bool OnBrowse(IExportBrowser& browser);
    // OK: true when the dialog may close; a failed check has shown its message and names the
    // control to focus in m_nFocusControl.
    bool OnOK();
    bool DoDataExchange(bool save);
    void SaveExportFlags();
    void SaveTreeChecks(const std::vector<int>& items);

    int m_nFocusControl = 0;

private:
    bool Fail(unsigned messageId, int control);
};
