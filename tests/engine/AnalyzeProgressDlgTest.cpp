#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/AnalyzeProgressDlg.h"
#include "support/StopNotifyRecorder.h"

namespace {

TEST(AnalyzeProgressDlg, RangeAndPositionScaleIntoTheBar) {
    struct Case {
        int64_t upper, pos;
        int32_t shift, barMax, barPos;
    };
    const Case cases[] = {
        {101, 37, 0, 101, 37},
        {int64_t{1} << 30, int64_t{1} << 30, 0, 1 << 30, 1 << 30},
        {(int64_t{1} << 30) + 1, (int64_t{1} << 30) + 1, 20, 1024, 1024},
        {1'342'177'280, 671'088'640, 20, 1280, 640},
        {101, 500, 0, 101, 101}, // above the upper bound: the upper bound
        {101, -5, 0, 101, 0},    // negative: 0
        {0, 0, 0, 1, 0},         // the bar's maximum is at least 1
        {INT64_MAX, INT64_MAX, 20, INT32_MAX, INT32_MAX},
    };
    CAnalyzeProgressDlg dlg;
    dlg.CreateModeless();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.upper << ", position " << c.pos);
        dlg.SetRange64(c.upper);
        dlg.SetPos64(c.pos);
        EXPECT_EQ(dlg.m_nRangeLower, 0);
        EXPECT_EQ(dlg.m_nRangeUpper, c.upper);
        EXPECT_EQ(dlg.m_nRangeShift, c.shift);
        EXPECT_EQ(dlg.GetBarMax(), c.barMax);
        EXPECT_EQ(dlg.GetBarPos(), c.barPos);
    }
}

TEST(AnalyzeProgressDlg, EveryCancelPostsAStopNotification) {
    CStopNotifyRecorder mainWindow;
    CAnalyzeProgressDlg dlg;
    EXPECT_EQ(dlg.m_bCancel, 0);
    dlg.m_pDisabledWnd = &mainWindow;
    dlg.CreateModeless();
    dlg.OnCancel();
    dlg.OnCancel();
    EXPECT_EQ(dlg.m_bCancel, 1);
    const std::vector<std::pair<int, int64_t>> twoStops = {{MFN_STOP_ANALYSIS, 0}, {MFN_STOP_ANALYSIS, 0}};
    EXPECT_EQ(mainWindow.m_posted, twoStops);
    EXPECT_TRUE(dlg.IsWindowOpen()) << "the window stays open until the run ends";
    // The close box is Cancel and nothing else: the main window stays disabled during the run.
    dlg.OnClose();
    EXPECT_EQ(mainWindow.m_posted.size(), 3u);
    EXPECT_TRUE(mainWindow.m_enables.empty());
}

TEST(AnalyzeProgressDlg, FlagLastsUntilTheNextWindowAndClosingEnablesTheMainWindow) {
    CStopNotifyRecorder mainWindow;
    CAnalyzeProgressDlg dlg;
    dlg.CreateModeless();
    dlg.m_pDisabledWnd = &mainWindow;
    dlg.OnCancel();
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.IsWindowOpen());
    EXPECT_EQ(mainWindow.m_enables, std::vector<bool>{true});
    EXPECT_EQ(dlg.m_bCancel, 1) << "kept after the window is gone";
    dlg.CreateModeless();
    EXPECT_EQ(dlg.m_bCancel, 0);
    // Without a window the bar is not touched, but the range is still remembered.
    dlg.DestroyWindow();
    dlg.SetRange64(50);
    dlg.SetPos64(10);
    EXPECT_EQ(dlg.m_nRangeUpper, 50);
    dlg.CreateModeless();
    EXPECT_EQ(dlg.GetBarPos(), 0);
}

TEST(AnalyzeProgressDlg, CancelWithoutARememberedWindowOnlySetsTheFlag) {
    CAnalyzeProgressDlg dlg;
    dlg.CreateModeless();
    dlg.OnCancel();
    EXPECT_EQ(dlg.m_bCancel, 1);
    dlg.DestroyWindow();
}

} // namespace
