// The project sheet without its windows: the two pages' data, the copies between a project and
// the pages, the keyword list's parsing and text, the paste filter, the General page's choices
// over the region tables, and the check on OK or Finish with its duplicate keywords.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"

class CQLProject;
class CQuillaryDataManager;

// Control ids of the pages, for the focus after a refused check.
constexpr int IDC_PROJECT_NAME = 1004;
constexpr int IDC_GOOGLE_DOMAIN = 1005;
constexpr int IDC_LANGUAGE = 1006;
constexpr int IDC_COUNTRY = 1007;
constexpr int IDC_REGION = 1008;
constexpr int IDC_CITY = 1009;
constexpr int IDC_KEYWORDS = 1006;
constexpr int IDC_KEYWORD_TOOL = 1007;
constexpr int IDC_LINE_COUNT = 1015;
constexpr int ID_DUP_REMOVE = 1025;
constexpr int ID_WIZFINISH = 12325;

// One keyword that another project with the same search setting already holds.
struct CDupKeywordItem {
    CString m_strKeyword;
    int32_t m_nProjectIndex = -1;
    bool m_bChecked = false;
};

// One entry of a choice: its text and its data (a table index, or index + 1 for domains).
struct CComboItem {
    CString text;
    intptr_t data = 0;
};

// The General page: the members and the selected indexes of its five choices (-1 for none).
class CProjectGeneralModel {
public:
    explicit CProjectGeneralModel(const CQuillaryDataManager& data) : m_data(data) {}

    std::vector<CComboItem> GetDomainItems() const;
    std::vector<CComboItem> GetLanguageItems() const;
    std::vector<CComboItem> GetCountryItems() const;
    // The regions of the selected country and the cities of the selected region; empty when the
    // selection has none (the choice and its label are then hidden).
    std::vector<CComboItem> GetRegionItems() const;
    std::vector<CComboItem> GetCityItems() const;
    // The region label: the selected country's own caption for its regions.
    CString GetRegionLabel() const;

    // The page's opening: every choice selected from the members.
    void InitSelection();
    // A new country fills the regions with the first selected, then the cities likewise.
    void OnCountrySelChange(int country);
    void OnRegionSelChange(int region);

    // Reads the choices and the typed name back into the members. False with the message shown
    // and m_nFocusId set when the name is blank or a choice the data needs has no selection.
    bool ReadSelection(const CString& typedName);

    CString m_strName;
    CString m_strGoogleDomain;
    CString m_strLanguage;
    CString m_strCountry = u"US";
    CString m_strRegion;
    CString m_strCity;

    int m_nDomain = -1;
    int m_nLanguage = -1;
    int m_nCountry = -1;
    int m_nRegion = -1;
    int m_nCity = -1;
    int m_nFocusId = 0;

private:
    void SelectFirstRegion();
    void SelectFirstCity();
    const CQuillaryDataManager& m_data;
};

// The Keywords page.
class CProjectKeywordsModel {
public:
    // Each keyword followed by CR LF, the last one too.
    static CString KeywordsToText(const CStringArray& keywords);
    // m_strKeywords into m_arrKeywords: lines trimmed, empty ones skipped, repeats dropped
    // (case-sensitive), then sorted without regard to ASCII case. None left shows "Please input
    // keywords" and fails.
    bool ParseKeywords();
    // The line-count label for a control holding that many lines.
    static CString FormatLineCount(int lines);
    // Where the preset keyword is in the text: the first plain occurrence, in code points, as
    // the edit control counts; -1 when it is absent or empty.
    int FindPresetKeyword(int& length) const;

    CString m_strPresetKeyword;
    CString m_strKeywords;
    CStringArray m_arrKeywords;
};

// What a paste into the keyword list inserts: text without a tab as it is; with a tab, after
// asking, every line cut at its first tab (line breaks kept), or the text unchanged on No.
CString FilterPastedKeywords(const CString& text);

// How the sheet asks about duplicate keywords: the dialog's result (ID_DUP_REMOVE, IDOK for
// No, IDCANCEL) with the items' check states read back after Remove and No.
class IDupKeywordsPrompt {
public:
    virtual ~IDupKeywordsPrompt() = default;
    virtual int Run(std::vector<CDupKeywordItem>& items) = 0;
};

// The windows' side of the check on OK: reading each page's controls when it has a window, and
// what the Remove and Cancel branches do to the pages.
class IProjectSheetPages {
public:
    virtual ~IProjectSheetPages() = default;
    // False when that page's controls did not pass their check (its message was shown). A page
    // without a window returns true and keeps its members.
    virtual bool ReadGeneralPage() = 0;
    virtual bool ReadKeywordsPage() = 0;
    // Brings up the Keywords page with the focus on the keyword edit.
    virtual void ActivateKeywordsPage() = 0;
    // Shows the page's keyword text and line count again, where the page has its controls.
    virtual void ShowKeywords() = 0;
};

class CProjectSheetModel {
public:
    explicit CProjectSheetModel(const CQuillaryDataManager& data) : m_data(data), m_general(data) {}

    void ProjectToPages(const CQLProject& project);
    void PagesToProject(CQLProject& project) const;

    // The check on OK or Finish: both pages, then the duplicates of other projects with the
    // same search setting. False keeps the sheet open.
    bool ValidateProject(IProjectSheetPages& pages, IDupKeywordsPrompt& prompt);
    // The keywords that another project with the same setting holds, in the page's order.
    std::vector<CDupKeywordItem> FindDuplicateKeywords() const;

    int32_t m_nProjectIndex = -1;
    CString m_strPresetKeyword;
    bool m_bGeneralCreated = false;
    bool m_bKeywordsCreated = false;

    CProjectGeneralModel& General() { return m_general; }
    CProjectKeywordsModel& Keywords() { return m_keywords; }

private:
    const CQuillaryDataManager& m_data;
    CProjectGeneralModel m_general;
    CProjectKeywordsModel m_keywords;
};

// The duplicate-keywords dialog's rows: keyword and the other project's name, in ascending
// order of the keyword as the sorted list shows them, each row's data its item's index.
struct CDupKeywordRow {
    CString keyword;
    CString project;
    int item = 0;
};
std::vector<CDupKeywordRow> BuildDupKeywordRows(const std::vector<CDupKeywordItem>& items,
                                                const CQuillaryDataManager& data);

// The order of the sorted lists of the dialogs: text without regard to case, stable.
bool ListTextLess(const CString& a, const CString& b);
