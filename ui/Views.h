// How the main window reaches its views. The main project view and the lower pane grow into
// full views later; the window only needs these operations of them.
#pragma once

class wxWindow;

class IMainView {
public:
    virtual ~IMainView() = default;
    virtual wxWindow* GetWindow() = 0;
    // Hides the tabs and lists (no project shown).
    virtual void HideControls() = 0;
    // Shows the other of the two tabs and focuses its list; nothing while the tabs are hidden.
    virtual void SwitchTab() = 0;
};

class ILowerView {
public:
    virtual ~ILowerView() = default;
    virtual wxWindow* GetWindow() = 0;
    // Shows the other tab; the focus stays where it is.
    virtual void SwitchTab() = 0;
};
