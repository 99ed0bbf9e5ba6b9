// The program's own variants of a few wx controls, so windows name these instead of wx's.
#pragma once

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/ribbon/bar.h>
#include <wx/weakref.h>

#include "platform/String.h"

// The main window's ribbon: exactly wx's.
class CTRibbonBar : public wxRibbonBar {
public:
    using wxRibbonBar::wxRibbonBar;
    bool Realize() override { return wxRibbonBar::Realize(); }
};

// Keeps the keyboard focus where it was for the life of a call: wxNotebook on GTK gives the
// focus to each page it selects, also when the program selects it.
class CKeepFocus {
public:
    CKeepFocus() : m_focus(wxWindow::FindFocus()) {}
    ~CKeepFocus() {
        if (m_focus && wxWindow::FindFocus() != m_focus.get())
            m_focus->SetFocus();
    }
    CKeepFocus(const CKeepFocus&) = delete;
    CKeepFocus& operator=(const CKeepFocus&) = delete;

private:
    wxWeakRef<wxWindow> m_focus;
};

// A notebook whose index-taking calls test the index first (wx asserts on a bad one) and log.
// SelectTab leaves the focus where it is.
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
