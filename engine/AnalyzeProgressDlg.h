// The "Analyzing" window's state: status text, bar range and position, and the cancel flag the
// workers poll. The window itself belongs to the user interface, which shows these values; the
// engine and the tests drive the same object without any window.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/String.h"

// WM_MAINFRAME_NOTIFY code: the progress window's Cancel was pressed.
constexpr int MFN_STOP_ANALYSIS = 200;

// The window the progress window keeps disabled while a run lasts and tells of a Cancel: the
// main window, or a test's recorder.
class IStopNotifyTarget {
public:
    virtual ~IStopNotifyTarget() = default;
    virtual void EnableWindow(bool enable) = 0;
    // Queued for the target's own thread, as a posted message is; never handled inside the call.
    virtual void PostNotify(int code, int64_t lParam) = 0;
};

// The window that shows the state, told on the user-interface thread when it changes.
class IProgressWindowView {
public:
    virtual ~IProgressWindowView() = default;
    virtual void OnWindowCreated() = 0;
    virtual void OnWindowDestroyed() = 0;
    virtual void OnStateChanged() = 0;
};

class CAnalyzeProgressDlg {
public:
    // Opens the window afresh (an open one is closed first) with the cancel flag cleared.
    void CreateModeless();
    // Closes the window; the remembered main window is enabled again.
    void DestroyWindow();
    bool IsWindowOpen() const { return m_bWindow; }

    // The bar takes a 32-bit range: above 2^30 range and positions lose their lowest 20 bits.
    void SetRange64(int64_t upper);
    void SetPos64(int64_t pos);
    // The Cancel button: the flag is set and every press tells the remembered window.
    void OnCancel();
    // The close box acts as Cancel and nothing else.
    void OnClose() { OnCancel(); }
    void OnDestroy();

    // What the bar shows while the window is open.
    int32_t GetBarMax() const { return m_nBarMax; }
    int32_t GetBarPos() const { return m_nBarPos; }

    CString m_strStatus;
    int32_t m_nRangeShift = 0;
    int64_t m_nRangeLower = 0;
    int64_t m_nRangeUpper = 0;
    // Written on the user-interface thread only, read by the workers without a lock.
    std::atomic<int32_t> m_bCancel{0};
    IStopNotifyTarget* m_pDisabledWnd = nullptr; // not owned
    IProgressWindowView* m_pView = nullptr;      // not owned; none without windows

private:
    bool m_bWindow = false;
    int32_t m_nBarMax = 0;
    int32_t m_nBarPos = 0;
};

extern CAnalyzeProgressDlg g_AnalyzeProgressDlg;
