#include "engine/AnalyzeProgressDlg.h"

#include <algorithm>

CAnalyzeProgressDlg g_AnalyzeProgressDlg;

namespace {
constexpr int64_t kLargestUnshiftedRange = int64_t{1} << 30;
constexpr int32_t kLargeRangeShift = 20;
} // namespace

void CAnalyzeProgressDlg::CreateModeless() {
    if (m_bWindow)
        DestroyWindow();
    m_bWindow = true;
    m_nBarMax = 0;
    m_nBarPos = 0;
    m_bCancel = 0;
    if (m_pView)
        m_pView->OnWindowCreated();
}

void CAnalyzeProgressDlg::DestroyWindow() {
    if (!m_bWindow)
        return;
    m_bWindow = false;
    if (m_pView)
        m_pView->OnWindowDestroyed();
    OnDestroy();
}

void CAnalyzeProgressDlg::OnDestroy() {
    if (m_pDisabledWnd)
        m_pDisabledWnd->EnableWindow(true);
}

void CAnalyzeProgressDlg::SetRange64(int64_t upper) {
    m_nRangeLower = 0;
    m_nRangeUpper = upper;
    m_nRangeShift = upper > kLargestUnshiftedRange ? kLargeRangeShift : 0;
    if (m_bWindow)
        m_nBarMax = static_cast<int32_t>(std::clamp<int64_t>(upper >> m_nRangeShift, 1, INT32_MAX));
    if (m_bWindow && m_pView)
        m_pView->OnStateChanged();
}

void CAnalyzeProgressDlg::SetPos64(int64_t pos) {
    pos = std::min(pos, m_nRangeUpper);
    pos = (pos - m_nRangeLower) >> m_nRangeShift;
    if (m_bWindow)
        m_nBarPos = static_cast<int32_t>(std::clamp<int64_t>(pos, 0, INT32_MAX));
    // The status text is set just before the position, so this shows both.
    if (m_bWindow && m_pView)
        m_pView->OnStateChanged();
}

void CAnalyzeProgressDlg::OnCancel() {
    m_bCancel = 1;
    if (m_pDisabledWnd)
        m_pDisabledWnd->PostNotify(MFN_STOP_ANALYSIS, 0);
}
