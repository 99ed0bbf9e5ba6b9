// The project tree, the two views and the host of the browse controller as plain objects: lists
// are real list models, selection changes of the main lists send code 103 as the window does,
// and the tree's code 1 waits in a queue until Pump, as a posted event waits for the event loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "ui/model/BrowseController.h"
#include "ui/model/PrjDataListModel.h"

class FakeListView : public IListView {
public:
    CListCtrlModel* list = nullptr;
    std::function<void()> onSelection;
    int vert = 0;
    int redrawOffs = 0;
    // As the window does: rows that went away toggle nothing.
    void OnSelectionChanged() override {
        if (onSelection && !list->IsDeletingRows())
            onSelection();
    }
    int GetVertScroll() const override { return vert; }
    void SetScroll(int, int v) override { vert = v; }
    void SetRedraw(bool on) override { redrawOffs += on ? 0 : 1; }
};

// Two lists whose columns follow the mode as the views' do.
class FakeListPair {
public:
    FakeListPair() {
        for (int i = 0; i < 2; ++i) {
            lists[i].SetView(&views[i]);
            views[i].list = &lists[i];
        }
    }
    // The views' SetLocation: tabs and columns rebuilt when the mode changed, rows emptied.
    bool Show(int32_t mode) {
        if (mode != shownMode) {
            tab = -1;
            CViewListSetup setup;
            if (!GetViewListSetup(mode, setup))
                return false;
            for (int i = 0; i < 2; ++i) {
                lists[i].InitColumns(setup.columns[i]);
                lists[i].m_nTitleKind = setup.titleKind[i];
                base[i] = setup.tabText[i];
            }
            tab = 0;
        }
        ResetListPair(lists[0], lists[1]);
        shownMode = mode;
        return true;
    }
    void SetTabTexts() {
        tabTexts.clear();
        if (tab >= 0)
            for (int i = 0; i < 2; ++i)
                tabTexts.push_back(FormatTabCaption(base[i], lists[i].GetItemCount()));
    }
    CListCtrlModel* Get(int index) { return index == 0 || index == 1 ? &lists[index] : nullptr; }
    void Select(int t) {
        if (tab >= 0 && (t == 0 || t == 1))
            tab = t;
    }

    CListCtrlModel lists[2];
    FakeListView views[2];
    unsigned base[2] = {0, 0};
    int tab = -1;
    int32_t shownMode = 0;
    std::vector<CString> tabTexts;
};

class FakeBrowseTree : public IBrowseTree {
public:
    explicit FakeBrowseTree(CQuillaryDataManager& data) : m_data(data) {}
    const CBrowseLocation& GetLocation() const override { return location; }
    int GetSelectedProjectIndex() const override {
        return selectedId ? m_data.FindProjectById(static_cast<int>(selectedId)) : -1;
    }
    bool SelectProjectById(uint32_t id) override {
        if (m_data.FindProjectById(static_cast<int>(id)) < 0)
            return false;
        if (id != selectedId) {
            selectedId = id;
            location.nMode = eBrowseProject;
            location.nProjectId = id;
            posted.push_back(controller ? controller->GetProjectSelectedArg() : 0);
        }
        return true;
    }
    void FillProjectTree() override {
        ++fills;
        selectedId = 0;
        location = CBrowseLocation();
    }

    CBrowseLocation location;
    uint32_t selectedId = 0;
    std::vector<long> posted; // code 1 arguments waiting for the event loop
    int fills = 0;
    CBrowseController* controller = nullptr;

private:
    CQuillaryDataManager& m_data;
};

class FakeMainView : public IBrowseMainView {
public:
    void SetLocation(const CBrowseLocation& l) override {
        location = l;
        pair.Show(l.nMode);
    }
    void ShowControls() override { controlsShown = true; }
    void HideControls() override { controlsShown = false; }
    void SetTabTexts() override { pair.SetTabTexts(); }
    void SaveListStates(CBrowseHistoryItem& item) override {
        SaveMainListStates(item, pair.tab, pair.lists[0], pair.lists[1]);
    }
    void RestoreListStates(const CBrowseHistoryItem& item) override {
        pair.Select(item.nMainTab);
        RestoreListPair(item.arrMainLists, pair.lists[0], pair.lists[1]);
    }
    CListCtrlModel* GetList(int index) override { return pair.Get(index); }
    int GetActiveTab() const override { return pair.tab; }
    void SelectTab(int tab) override { pair.Select(tab); }
    void LayoutLists() override {}

    CBrowseLocation location;
    FakeListPair pair;
    bool controlsShown = false;
};

class FakeLowerView : public IBrowseLowerView {
public:
    void SetLocation(const CBrowseLocation& l) override {
        const CString text = GetLowerPaneCaption(l);
        if (text.IsEmpty())
            return;
        location = l;
        caption = text;
        pair.Show(l.nMode);
    }
    void SetTabTexts() override { pair.SetTabTexts(); }
    void SaveListStates(CBrowseHistoryItem& item) override {
        SaveLowerListStates(item, pair.tab, pair.lists[0], pair.lists[1]);
    }
    void RestoreListStates(const CBrowseHistoryItem& item) override {
        if (item.nLowerTab < 0)
            return;
        pair.Select(item.nLowerTab);
        RestoreListPair(item.arrLowerLists, pair.lists[0], pair.lists[1]);
    }
    CListCtrlModel* GetList(int index) override { return pair.Get(index); }
    int GetActiveTab() const override { return pair.tab; }
    void ShowPane() override { shown = true; }
    void HidePane() override { shown = false; }

    CBrowseLocation location;
    FakeListPair pair;
    CString caption;
    bool shown = false;
};

class FakeBrowseHost : public IBrowseHost {
public:
    void RequestStop() override { ++stops; }
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    int stops = 0;
    int busy = 0;
};

class FakeEditor : public IProjectEditor {
public:
    void EditProject(const CString& keyword) override { keywords.push_back(keyword); }
    std::vector<CString> keywords;
};

// A controller over the fakes, wired as the main window wires the real views.
struct BrowseFakes {
    explicit BrowseFakes(CQuillaryDataManager& data) : tree(data), controller(data, host) {
        controller.Attach(tree, mainView, lowerView);
        tree.controller = &controller;
        for (int i = 0; i < 2; ++i)
            mainView.pair.views[i].onSelection = [this] { controller.OnMainFrameNotify(MFN_MAIN_LIST_SELCHANGE, 0); };
    }
    // The event loop: delivers the tree's queued code 1.
    void Pump() {
        while (!tree.posted.empty()) {
            const long arg = tree.posted.front();
            tree.posted.erase(tree.posted.begin());
            controller.OnMainFrameNotify(MFN_PROJECT_SELECTED, arg);
        }
    }
    // A user's click on a tree item.
    void ClickProject(uint32_t id) {
        tree.SelectProjectById(id);
        Pump();
    }
    // A user's click on a main list row: the selection moves to that row alone.
    void ClickMainRow(int tab, const CString& text) {
        mainView.SelectTab(tab);
        CListCtrlModel& list = *mainView.GetList(tab);
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetSelected(r, list.GetItemText(r, 0) == text);
    }
    // A click on a link cell of a lower list.
    void ClickLowerCell(int tab, int row, int column) {
        lowerView.pair.Select(tab);
        CListCtrlModel& list = *lowerView.GetList(tab);
        list.m_nHitRow = row;
        list.m_nHitColumn = column;
        controller.OnMainFrameNotify(MFN_SUB_LIST_ACTIVATE, 0);
    }

    FakeBrowseTree tree;
    FakeMainView mainView;
    FakeLowerView lowerView;
    FakeBrowseHost host;
    CBrowseController controller;
};
