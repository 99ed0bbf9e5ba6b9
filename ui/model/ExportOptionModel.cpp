#include "ui/model/ExportOptionModel.h"

#include <algorithm>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/IntParse.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportOutputFolderNameMacroManager.h"
#include "lib/src/Tovan/ReportTemplate.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/AtomicFile.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "report/MainFrameLink.h"
#include "report/ReportStringIds.h"
#include "res/StringTable.h"

namespace {

constexpr unsigned kNoLocation = 152;
constexpr unsigned kSummary = 153;
constexpr unsigned kNothingChecked = 154;
// The message of a number field that holds no integer.
constexpr unsigned kEnterInteger = 61712;

uint32_t KindOf(uint32_t data) { return data >> 28; }
int ProjectIdOf(uint32_t data) { return static_cast<int>(data & 0x0FFFFFFF); }

// A sorted combo box's order: case-insensitive, then by code unit.
bool ComboLess(const CString& a, const CString& b) {
    const int c = a.CompareNoCase(b);
    return c != 0 ? c < 0 : a < b;
}

// The first item that begins with text (case-insensitive), as a combo box selects by prefix.
int FindPrefix(const std::vector<CString>& items, const CString& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Left(text.GetLength()).CompareNoCase(text) == 0)
            return static_cast<int>(i);
    return -1;
}

// An integer field: blanks around an optional sign and digits, nothing else.
bool ParseInteger(const CString& text, int& value) {
    CString trimmed = text;
    trimmed.Trim();
    const std::u16string_view s = trimmed.str();
    const size_t start = !s.empty() && (s[0] == u'+' || s[0] == u'-') ? 1 : 0;
    if (s.size() == start || !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(start), s.end(),
                                          [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool digits = false;
    value = ParseSaturating<int>(s, digits);
    return digits;
}

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

} // namespace

int CExportContentTree::InsertItem(const CString& text, int parent, uint32_t data) {
    const int index = GetCount();
    Item item;
    item.text = text;
    item.parent = parent;
    item.data = data;
    m_items.push_back(std::move(item));
    if (parent == kRoot)
        m_roots.push_back(index);
    else
        m_items.at(static_cast<size_t>(parent)).children.push_back(index);
    // A new unchecked child leaves its parents partly checked.
    UpdateParents(index);
    return index;
}

const std::vector<int>& CExportContentTree::GetChildren(int item) const {
    return item == kRoot ? m_roots : m_items.at(static_cast<size_t>(item)).children;
}

int CExportContentTree::GetCheckState(int item) const {
    if (GetCheck(item))
        return 1;
    for (int child : GetChildren(item))
        if (GetCheckState(child) != 0)
            return 2;
    return 0;
}

void CExportContentTree::SetCheck(int item, bool checked) {
    SetSubtree(item, checked);
    UpdateParents(item);
}

void CExportContentTree::SetSubtree(int item, bool checked) {
    m_items.at(static_cast<size_t>(item)).checked = checked;
    for (int child : GetChildren(item))
        SetSubtree(child, checked);
}

void CExportContentTree::UpdateParents(int item) {
    for (int parent = GetParent(item); parent != kRoot; parent = GetParent(parent)) {
        const std::vector<int>& children = GetChildren(parent);
        m_items[static_cast<size_t>(parent)].checked =
            std::all_of(children.begin(), children.end(), [this](int c) { return GetCheck(c); });
    }
}

int CExportContentTree::GetCheckedCount() const {
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.children.empty() && i.checked; }));
}

std::vector<int> CExportContentTree::Walk() const {
    std::vector<int> out;
    out.reserve(m_items.size());
    WalkFrom(m_roots, out);
    return out;
}

void CExportContentTree::WalkFrom(const std::vector<int>& items, std::vector<int>& out) const {
    for (int item : items) {
        out.push_back(item);
        WalkFrom(GetChildren(item), out);
    }
}

CString EnsureCsvExtension(const CString& path) {
    const CString name = path.Mid(GetFileNamePart(path));
    return name.IsEmpty() || name.Find(u'.') >= 0 ? path : path + u".csv";
}

bool ChooseCsvFile(const CsvSaveDialog& dialog, const CString& folder, CString& path) {
    CString startFolder = folder;
    CString startName;
    for (;;) {
        CString chosen;
        if (!dialog(startFolder, startName, chosen))
            return false;
        const CString candidate = EnsureCsvExtension(chosen);
        const CString name = candidate.Mid(GetFileNamePart(candidate));
        if (candidate != chosen && PathExists(NativePath(candidate))) {
            const CString question = u"A file named \"" + name + u"\" already exists. Do you want to replace it?";
            if (ShowMessageBox(question, LoadResString(ReportString::kAppTitle),
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
                startFolder = GetParentFolder(candidate);
                startName = name;
                continue;
            }
        }
        path = candidate;
        return true;
    }
}

CExportOptionModel::CExportOptionModel(int mode, const CString& documentsFolder)
    : m_nExportMode(mode), m_strExportLocation(documentsFolder) {}

void CExportOptionModel::OnInitDialog() {
    DoDataExchange(false);
    m_bCombosEnabled = m_nExportMode != 1;
    m_bTreeEnabled = m_nExportMode != 2;
    FillContentTree();
    FillTemplateCombo();
    m_arrExtensions = {u"asp", u"htm", u"html", u"jsp", u"php", u"xhtml"};
    m_arrDefaultPages = {u"index", u"default"};
    std::sort(m_arrExtensions.begin(), m_arrExtensions.end(), ComboLess);
    std::sort(m_arrDefaultPages.begin(), m_arrDefaultPages.end(), ComboLess);
    const int html = FindPrefix(m_arrExtensions, u"html");
    const int index = FindPrefix(m_arrDefaultPages, u"index");
    if (html >= 0)
        m_strExtensionText = m_arrExtensions[static_cast<size_t>(html)];
    if (index >= 0)
        m_strDefaultPageText = m_arrDefaultPages[static_cast<size_t>(index)];
    m_bCountEnabled = m_nRadio != 0;
}

void CExportOptionModel::FillContentTree() {
    m_tree.DeleteAllItems();
    int shownId = 0;
    const IMainFrameLink* frame = GetMainFrameLink();
    const bool shown = frame && frame->GetCurrentProjectId(shownId);
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i) {
        const CQLProject& project = projects[i];
        const int id = project.GetId();
        const bool start = shown && id == shownId;
        const int item =
            m_tree.InsertItem(project.m_strName, CExportContentTree::kRoot, MakeExportItemData(eExportProject, id));
        struct Leaf {
            unsigned textId;
            EExportItemKind kind;
            bool checked;
        };
        const struct {
            unsigned textId;
            EExportItemKind kind;
            Leaf leaves[3];
        } groups[] = {
            {ReportString::kKeywords,
             eExportKeywordGroup,
             {{kSummary, eExportKeywordSummary, start},
              {ReportString::kAdWords, eExportKeywordAds, start},
              {ReportString::kSearchResult, eExportKeywordResults, false}}},
            {ReportString::kCompetitors,
             eExportCompetitorGroup,
             {{kSummary, eExportCompetitorSummary, start},
              {ReportString::kAdWords, eExportCompetitorAds, start},
              {ReportString::kSearchResult, eExportCompetitorResults, false}}},
        };
        for (const auto& group : groups) {
            const int groupItem =
                m_tree.InsertItem(LoadResString(group.textId), item, MakeExportItemData(group.kind, id));
            for (const Leaf& leaf : group.leaves) {
                const int leafItem =
                    m_tree.InsertItem(LoadResString(leaf.textId), groupItem, MakeExportItemData(leaf.kind, id));
                if (leaf.checked)
                    m_tree.SetCheck(leafItem, true);
            }
        }
    }
    OnTreeButton(IDC_EXPAND_ALL);
}

void CExportOptionModel::FillTemplateCombo() {
    m_arrTemplates.clear();
    const CReportTemplateManager& manager = CReportTemplateManager::GetInstance();
    for (int i = 0; i < manager.GetCount(); ++i)
        if (const CReportTemplate* t = manager.GetTemplate(i))
            m_arrTemplates.push_back(FromUtf8String(t->GetName()));
    std::sort(m_arrTemplates.begin(), m_arrTemplates.end(), ComboLess);
    m_strTemplateText = m_arrTemplates.empty() ? CString() : m_arrTemplates.front();
}

void CExportOptionModel::OnTreeButton(int id) {
    auto checkKinds = [this](std::initializer_list<uint32_t> kinds) {
        for (int item : m_tree.Walk())
            if (std::find(kinds.begin(), kinds.end(), KindOf(m_tree.GetItemData(item))) != kinds.end())
                m_tree.SetCheck(item, true);
    };
    switch (id) {
        case IDC_CHECK_ALL:
        case IDC_CLEAR_ALL:
            for (int item : m_tree.Walk())
                m_tree.SetCheck(item, id == IDC_CHECK_ALL);
            break;
        case IDC_TOGGLE_ALL:
            for (int item : m_tree.Walk())
                if (!m_tree.HasChildren(item))
                    m_tree.SetCheck(item, !m_tree.GetCheck(item));
            break;
        case IDC_CHECK_KEYWORDS:
            checkKinds({eExportKeywordGroup, eExportKeywordSummary, eExportKeywordAds, eExportKeywordResults});
            break;
        case IDC_CHECK_COMPETITORS:
            checkKinds(
                {eExportCompetitorGroup, eExportCompetitorSummary, eExportCompetitorAds, eExportCompetitorResults});
            break;
        case IDC_CHECK_SUMMARY: checkKinds({eExportKeywordSummary, eExportCompetitorSummary}); break;
        case IDC_CHECK_ADWORDS: checkKinds({eExportKeywordAds, eExportCompetitorAds}); break;
        case IDC_CHECK_RESULTS: checkKinds({eExportKeywordResults, eExportCompetitorResults}); break;
        case IDC_EXPAND_ALL:
        case IDC_COLLAPSE_ALL:
            for (int item : m_tree.Walk())
                m_tree.Expand(item, id == IDC_EXPAND_ALL);
            break;
        default: break;
    }
}

void CExportOptionModel::OnRadio(int index) {
    m_nRadio = index == 0 ? 0 : 1;
    m_bCountEnabled = m_nRadio != 0;
}

bool CExportOptionModel::OnBrowse(IExportBrowser& browser) {
    CString location = CReportOutputFolderNameMacroManager::StripMacros(m_strLocationText);
    if (m_nExportMode == 1) {
        const CsvSaveDialog dialog = [&browser](const CString& folder, const CString& name, CString& path) {
            return browser.BrowseForCsvFile(folder, name, path);
        };
        if (!ChooseCsvFile(dialog, CString(), location))
            return false;
    } else if (!browser.BrowseForFolder(location)) {
        return false;
    }
    m_strExportLocation = location;
    m_strLocationText = location;
    return true;
}

bool CExportOptionModel::OnOK() { return DoDataExchange(true); }

bool CExportOptionModel::Fail(unsigned messageId, int control) {
    ShowMessageBox(LoadResString(messageId), LoadResString(ReportString::kAppTitle), MB_OK | MB_ICONWARNING);
    m_nFocusControl = control;
    return false;
}

bool CExportOptionModel::DoDataExchange(bool save) {
    m_nFocusControl = 0;
    if (!save) {
        m_strLocationText = m_strExportLocation;
        m_nRadio = m_nRangeMode;
        m_strCountText = FormatString(u"%d", m_nMaxItems);
        m_strTemplateText = m_strTemplateName;
        m_strExtensionText = m_strExtension;
        m_strDefaultPageText = m_strDefaultPage;
        return true;
    }
    m_strExportLocation = m_strLocationText;
    m_nRangeMode = m_nRadio;
    // With "All" chosen the count is not used, so whatever the edit holds cannot stop OK.
    if (m_nRangeMode != 0) {
        int count = 0;
        if (!ParseInteger(m_strCountText, count))
            return Fail(kEnterInteger, IDC_RANGE_COUNT);
        m_nMaxItems = count;
    }
    m_strTemplateName = m_strTemplateText;
    // The combos take any typed text; pages are named in lower case.
    m_strExtension = Lower(m_strExtensionText);

    m_strExportLocation.Trim();
    if (m_strExportLocation.IsEmpty())
        return Fail(kNoLocation, IDC_EXPORT_LOCATION);
    if (m_nRangeMode == 0)
        m_nMaxItems = 0;
    // A list export ignores the tree: it always exports the shown project's list.
    if (m_nExportMode != 2 && m_tree.GetCheckedCount() == 0)
        return Fail(kNothingChecked, IDC_CONTENT_TREE);
    SaveExportFlags();

    m_strDefaultPage = Lower(m_strDefaultPageText);
    return true;
}

void CExportOptionModel::SaveExportFlags() {
    CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i) {
        CQLProject& p = projects[i];
        p.m_bExportKeywordSummary = p.m_bExportKeywordAdWords = p.m_bExportKeywordResults = 0;
        p.m_bExportCompetitorSummary = p.m_bExportCompetitorAdWords = p.m_bExportCompetitorResults = 0;
    }
    SaveTreeChecks(m_tree.GetChildren(CExportContentTree::kRoot));
}

void CExportOptionModel::SaveTreeChecks(const std::vector<int>& items) {
    CQuillaryDataManager& dm = CQuillaryDataManager::GetInstance();
    for (int item : items) {
        SaveTreeChecks(m_tree.GetChildren(item));
        if (m_tree.HasChildren(item))
            continue;
        const uint32_t data = m_tree.GetItemData(item);
        const int index = dm.FindProjectById(ProjectIdOf(data));
        if (index < 0)
            continue;
        CQLProject& p = dm.m_arrProjects[index];
        const uint8_t checked = m_tree.GetCheck(item) ? 1 : 0;
        switch (KindOf(data)) {
            case eExportKeywordSummary: p.m_bExportKeywordSummary = checked; break;
            case eExportKeywordAds: p.m_bExportKeywordAdWords = checked; break;
            case eExportKeywordResults: p.m_bExportKeywordResults = checked; break;
            case eExportCompetitorSummary: p.m_bExportCompetitorSummary = checked; break;
            case eExportCompetitorAds: p.m_bExportCompetitorAdWords = checked; break;
            case eExportCompetitorResults: p.m_bExportCompetitorResults = checked; break;
            default: break;
        }
    }
}
