// The program's own variants of a few wx controls, so windows name these instead of wx's.
#pragma once

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/ribbon/bar.h>

#include "platform/String.h"

// The main window's ribbon: exactly wx's.
class CTRibbonBar : public wxRibbonBar {
public:
    using wxRibbonBar::wxRibbonBar;
    bool Realize() override { return wxRibbonBar::Realize(); }
};

// A notebook whose index-taking calls test the index first (wx asserts on a bad one) and log.
class CTTabCtrl : public wxNotebook {
public:
    using wxNotebook::wxNotebook;
    bool SetItemText(int item, const CString& text);
    bool SelectTab(int item);
    // Takes the page off without destroying its window (the views own their lists).
    bool RemoveTab(int item);
};

// A push button whose clicks reach its parent's handlers.
class CTButton : public wxButton {
public:
    using wxButton::wxButton;
};
