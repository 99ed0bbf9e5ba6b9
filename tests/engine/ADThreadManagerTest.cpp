#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ADThreadManager.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "support/StopNotifyRecorder.h"

namespace {

class ADThreadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }
    void TearDown() override {
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
        g_AnalyzeProgressDlg.DestroyWindow();
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }

    CADThread& AddWorker(int32_t state) {
        m_engine.m_arrThreads.push_back(std::make_unique<CADThread>());
        m_engine.m_arrThreads.back()->m_nState = state;
        return *m_engine.m_arrThreads.back();
    }
    static CStringArray Keywords(std::initializer_list<const char16_t*> texts) {
        CStringArray list;
        for (const char16_t* t : texts)
            list.Add(t);
        return list;
    }

    CADThreadManager m_engine;
};

TEST_F(ADThreadManagerTest, ANewEngineAndANewItemStartEmpty) {
    EXPECT_EQ(m_engine.m_nResultsPerPage, 100);
    EXPECT_FALSE(m_engine.m_bStop);
    EXPECT_TRUE(m_engine.m_bProgressChanged);
    EXPECT_EQ(m_engine.m_nProgressPos, 0);
    CKeywordItem item;
    EXPECT_TRUE(item.m_strKeyword.IsEmpty());
    EXPECT_EQ(item.m_nPage, -1);
    EXPECT_EQ(item.m_nProjectIndex, -1);
    CADThread worker;
    EXPECT_TRUE(worker.m_strKeyword.IsEmpty());
    EXPECT_EQ(worker.m_nPage, -1);
    EXPECT_EQ(worker.m_nProjectIndex, -1);
    EXPECT_EQ(worker.m_nState, CADThread::StateNotStarted);
    EXPECT_EQ(g_pADThreadManager, &CADThreadManager::GetInstance());
}

TEST_F(ADThreadManagerTest, ResultsPerPageFollowSearchDepthWithinTenToHundred) {
    struct Case {
        int depth, perPage;
    };
    const Case cases[] = {{5, 10}, {1000, 100}, {30, 30}, {10, 10}, {100, 100}, {0, 10}, {-1, 100}, {INT32_MIN, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SetSearchDepth(c.depth);
        m_engine.ResetAnalysis();
        EXPECT_EQ(m_engine.m_nResultsPerPage, c.perPage);
    }
}

TEST_F(ADThreadManagerTest, ResetEmptiesTheQueueAndTheProgress) {
    m_engine.AddKeyword(u"old", 0, 3);
    m_engine.m_nDone = 4;
    m_engine.SetProgress(u"Check keyword old", 5);
    m_engine.RefreshProgressUI();
    m_engine.ResetAnalysis();
    EXPECT_TRUE(m_engine.m_arrQueue.IsEmpty());
    EXPECT_EQ(m_engine.m_nDone, 0);
    EXPECT_EQ(m_engine.m_nProgressPos, 0);
    EXPECT_TRUE(m_engine.m_strProgressText.IsEmpty());
    EXPECT_TRUE(m_engine.m_bProgressChanged);
}

TEST_F(ADThreadManagerTest, QueueIsTakenFromItsEnd) {
    m_engine.ResetAnalysis();
    m_engine.AddProjectKeywords(Keywords({u"a1", u"a2", u"a3"}), 0);
    m_engine.AddProjectKeywords(Keywords({u"b1", u"b2", u"b3"}), 1);
    ASSERT_EQ(m_engine.m_arrQueue.GetSize(), 6);
    for (const CKeywordItem& item : m_engine.m_arrQueue)
        EXPECT_EQ(item.m_nPage, 1);

    CADThread& worker = AddWorker(CADThread::StateIdle);
    CKeywordItem item;
    ASSERT_TRUE(m_engine.GetNextKeyword(item, &worker));
    EXPECT_EQ(item.m_strKeyword, u"b3") << "the last keyword of the second project comes first";
    EXPECT_EQ(item.m_nProjectIndex, 1);
    EXPECT_EQ(worker.m_nState, CADThread::StateWorking);

    // A next page queued by the page handler is the next item taken.
    m_engine.AddKeyword(u"b3", 1, 2);
    ASSERT_TRUE(m_engine.GetNextKeyword(item, &worker));
    EXPECT_EQ(item.m_strKeyword, u"b3");
    EXPECT_EQ(item.m_nPage, 2);

    const char16_t* rest[] = {u"b2", u"b1", u"a3", u"a2", u"a1"};
    for (const char16_t* expected : rest) {
        ASSERT_TRUE(m_engine.GetNextKeyword(item, &worker));
        EXPECT_EQ(item.m_strKeyword, expected);
    }
    EXPECT_TRUE(m_engine.m_arrQueue.IsEmpty());
}

TEST_F(ADThreadManagerTest, StopOrCancelHandsOutNothing) {
    m_engine.AddKeyword(u"k", 0, 1);
    CKeywordItem item;
    m_engine.RequestStop();
    EXPECT_FALSE(m_engine.GetNextKeyword(item, nullptr));
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1);

    m_engine.m_bStop = false;
    g_AnalyzeProgressDlg.m_bCancel = 1;
    EXPECT_FALSE(m_engine.GetNextKeyword(item, nullptr));
    EXPECT_TRUE(m_engine.m_bStop) << "the cancel flag sets the stop flag";
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1);
}

TEST_F(ADThreadManagerTest, EmptyQueueStopsTheRunOnceNoWorkerIsBusy) {
    using S = CADThread::EState;
    struct Case {
        const char* name;
        std::vector<S> states;
        bool stops;
    };
    const Case cases[] = {
        {"no workers", {}, true},
        {"all idle", {S::StateIdle, S::StateIdle}, true},
        {"one still working", {S::StateIdle, S::StateWorking}, false},
        {"an ended worker counts as idle", {S::StateIdle, S::StateEnded}, true},
        {"every worker ended", {S::StateEnded, S::StateEnded}, true},
        {"one not started", {S::StateNotStarted, S::StateIdle}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.m_arrThreads.clear();
        m_engine.m_bStop = false;
        for (S s : c.states)
            AddWorker(s);
        CKeywordItem item;
        EXPECT_FALSE(m_engine.GetNextKeyword(item, nullptr));
        EXPECT_EQ(m_engine.m_bStop.load(), c.stops);
    }
}

TEST_F(ADThreadManagerTest, ProgressReachesTheWindowOnlyWhenChanged) {
    CStopNotifyRecorder mainWindow;
    m_engine.ResetAnalysis();
    m_engine.AddProjectKeywords(Keywords({u"a", u"b", u"c"}), 0);
    m_engine.ShowProgressDialog(&mainWindow);
    EXPECT_TRUE(g_AnalyzeProgressDlg.IsWindowOpen());
    EXPECT_EQ(g_AnalyzeProgressDlg.m_pDisabledWnd, &mainWindow);
    EXPECT_EQ(mainWindow.m_enables, std::vector<bool>{false});
    EXPECT_EQ(g_AnalyzeProgressDlg.m_nRangeUpper, 4) << "queued keywords + 1";
    EXPECT_EQ(g_AnalyzeProgressDlg.m_bCancel, 0);

    m_engine.SetProgress(u"Start searching", 1);
    m_engine.RefreshProgressUI();
    EXPECT_EQ(g_AnalyzeProgressDlg.m_strStatus, u"Start searching");
    EXPECT_EQ(g_AnalyzeProgressDlg.GetBarPos(), 1);
    EXPECT_FALSE(m_engine.m_bProgressChanged);

    // The same values again change nothing; the window's text is left as it is.
    m_engine.SetProgress(u"Start searching", 1);
    EXPECT_FALSE(m_engine.m_bProgressChanged);
    g_AnalyzeProgressDlg.m_strStatus = u"untouched";
    m_engine.RefreshProgressUI();
    EXPECT_EQ(g_AnalyzeProgressDlg.m_strStatus, u"untouched");

    m_engine.SetProgress(u"Start searching", 3);
    EXPECT_TRUE(m_engine.m_bProgressChanged);
    m_engine.RefreshProgressUI();
    EXPECT_EQ(g_AnalyzeProgressDlg.GetBarPos(), 3);
    EXPECT_EQ(g_AnalyzeProgressDlg.m_strStatus, u"Start searching");

    g_AnalyzeProgressDlg.DestroyWindow();
    EXPECT_EQ(mainWindow.m_enables, (std::vector<bool>{false, true})) << "enabled again when the run ends";
    g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
}

} // namespace
