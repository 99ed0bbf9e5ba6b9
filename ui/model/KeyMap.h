// The main window's keys, taken in its char hook before any child (a notebook would swallow
// Ctrl+Tab), and the keys that open a context menu at the selection.
#pragma once

enum class EFrameKey { Tab, Left, Right, F6, F, Menu, F10, Other };

enum class EFrameAction {
    None,
    SwitchMainTab,  // the main view's other tab, focus moves there; consumed even without tabs
    SwitchLowerTab, // the lower pane's other tab, focus stays
    Back,           // whether or not Back is enabled: the history tests itself
    Next,
    NextPane,
    PreviousPane,
    AppMenu,
};

EFrameAction MapFrameKey(EFrameKey key, bool ctrl, bool shift, bool alt);
// The Menu key, or Shift+F10, opens a list's or the tree's context menu at its selection.
bool IsContextMenuKey(EFrameKey key, bool ctrl, bool shift, bool alt);
