// The "Analyzing" window: shows the progress state of g_AnalyzeProgressDlg while a run lasts.
// Cancel, Escape and the close box all act as the state's Cancel; OK and Enter do nothing; F1
// opens the help book as in the other help-aware dialogs.
#pragma once

#include "engine/AnalyzeProgressDlg.h"
#include "ui/HtmlHelpDialog.h"

class wxGauge;
class wxStaticText;

class CAnalyzeProgressWnd : public CHtmlHelpDialog {
public:
    explicit CAnalyzeProgressWnd(wxWindow* parent);
    // Brings the window up to the state.
    void ShowState();

private:
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* m_stcStatus = nullptr;
    wxGauge* m_ctlProgress = nullptr;
};

// Creates, updates and destroys the window as the state's window comes and goes; installed once
// by the main window, whose child it is.
class CAnalyzeProgressWndView : public IProgressWindowView {
public:
    explicit CAnalyzeProgressWndView(wxWindow* parent) : m_pParent(parent) {}
    ~CAnalyzeProgressWndView() override;
    void OnWindowCreated() override;
    void OnWindowDestroyed() override;
    void OnStateChanged() override;
    CAnalyzeProgressWnd* GetWindow() const { return m_pWnd; }

private:
    wxWindow* m_pParent;
    CAnalyzeProgressWnd* m_pWnd = nullptr;
};
