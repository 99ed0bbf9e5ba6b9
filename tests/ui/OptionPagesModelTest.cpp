#include <gtest/gtest.h>

#include "engine/OptionData.h"
#include "support/MessageBoxAnswers.h"
#include "ui/model/OptionPagesModel.h"

namespace {

COptionGeneralFields Valid() {
    COptionGeneralFields f;
    f.depthIndex = 4;
    f.connections = u"5";
    f.delayFrom = u"40";
    f.delayTo = u"60";
    return f;
}

TEST(OptionPagesModel, NumberFieldsAreRangeCheckedAndTheDelaysNotCompared) {
    struct Case {
        const char* name;
        const char16_t* connections;
        const char16_t* from;
        const char16_t* to;
        bool taken;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {"0 connections", u"0", u"40", u"60", false, "Enter an integer between 1 and 20.", IDC_OPT_CONNECTIONS},
        {"21 connections", u"21", u"40", u"60", false, "Enter an integer between 1 and 20.", IDC_OPT_CONNECTIONS},
        {"a delay of 9", u"5", u"9", u"60", false, "Enter an integer between 10 and 3600.", IDC_OPT_DELAY_FROM},
        {"a delay of 3601", u"5", u"40", u"3601", false, "Enter an integer between 10 and 3600.", IDC_OPT_DELAY_TO},
        {"empty", u"", u"40", u"60", false, "Enter a positive integer.", IDC_OPT_CONNECTIONS},
        {"not a number", u"5", u"4x", u"60", false, "Enter a positive integer.", IDC_OPT_DELAY_FROM},
        {"20 and 3600", u"20", u"3600", u"3600", true, nullptr, 0},
        {"from 100 to 50", u"5", u"100", u"50", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptionGeneralModel page;
        COptionGeneralFields f = Valid();
        f.connections = c.connections;
        f.delayFrom = c.from;
        f.delayTo = c.to;
        MessageBoxAnswers answers;
        COptionFailure failure;
        EXPECT_EQ(page.FromFields(f, failure), c.taken);
        if (c.message) {
            EXPECT_EQ(answers.texts, std::vector<std::string>{c.message});
            EXPECT_EQ(failure.focusId, c.focus);
            EXPECT_EQ(page.m_nConnections, 5u) << "nothing changes on a refusal";
        } else {
            EXPECT_TRUE(answers.texts.empty());
        }
    }
}

TEST(OptionPagesModel, AnUnlistedDepthOpensUnselectedAndIsKept) {
    COptionGeneralModel page;
    page.m_nSearchDepth = 150;
    COptionGeneralFields f = page.ToFields();
    EXPECT_EQ(f.depthIndex, -1);
    COptionFailure failure;
    ASSERT_TRUE(page.FromFields(f, failure));
    EXPECT_EQ(page.m_nSearchDepth, 150u);
    f.depthIndex = 13;
    ASSERT_TRUE(page.FromFields(f, failure));
    EXPECT_EQ(page.m_nSearchDepth, 1000u);
    EXPECT_EQ(COptionGeneralModel::GetDepthChoices().size(), 14u);
}

TEST(OptionPagesModel, SleepFieldsAreShownAndReadOnlyWhileSleepIsOn) {
    COptionGeneralModel page;
    page.m_nSleepMinutes = 7;
    page.m_nSleepEvery = 70;
    COptionGeneralFields f = page.ToFields();
    EXPECT_FALSE(f.sleep);
    EXPECT_TRUE(f.sleepMinutes.IsEmpty());
    EXPECT_TRUE(f.sleepEvery.IsEmpty());
    COptionFailure failure;
    f.sleepMinutes = u"garbage";
    ASSERT_TRUE(page.FromFields(f, failure)) << "off: not read";
    EXPECT_EQ(page.m_nSleepMinutes, 7u);

    f.sleep = true;
    f.sleepMinutes.Empty();
    f.sleepEvery.Empty();
    MessageBoxAnswers answers;
    EXPECT_FALSE(page.FromFields(f, failure));
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Enter a positive integer."});
    EXPECT_EQ(failure.focusId, IDC_OPT_SLEEP_MINUTES);
    f.sleepMinutes = u"601";
    f.sleepEvery = u"5";
    EXPECT_FALSE(page.FromFields(f, failure));
    f.sleepMinutes = u"600";
    f.sleepEvery = u"1000";
    ASSERT_TRUE(page.FromFields(f, failure));
    EXPECT_EQ(page.m_nSleep, 1u);
    EXPECT_EQ(page.m_nSleepMinutes, 600u);
    EXPECT_EQ(page.ToFields().sleepEvery, CString(u"1000"));
}

TEST(OptionPagesModel, ArrowsStepTheirFieldWithinItsRange) {
    EXPECT_EQ(COptionGeneralModel::StepField(IDC_OPT_CONNECTIONS, u"20", 1), CString(u"20"));
    EXPECT_EQ(COptionGeneralModel::StepField(IDC_OPT_CONNECTIONS, u"5", -1), CString(u"4"));
    EXPECT_EQ(COptionGeneralModel::StepField(IDC_OPT_DELAY_FROM, u"10", -1), CString(u"10"));
    EXPECT_EQ(COptionGeneralModel::StepField(IDC_OPT_SLEEP_EVERY, u"", 1), CString(u"1"));
}

TEST(OptionPagesModel, ProxyPortServerAndTheUntickedAuthenticationBox) {
    COptionProxyModel page;
    page.m_strUser = u"stored";
    page.m_strPassword = u"secret";
    COptionProxyFields f = page.ToFields();
    EXPECT_FALSE(f.auth) << "unticked at every opening";
    EXPECT_TRUE(f.user.IsEmpty());
    EXPECT_TRUE(f.password.IsEmpty());
    EXPECT_EQ(f.port, CString(u"8080"));

    COptionFailure failure;
    {
        MessageBoxAnswers answers;
        f.port = u"65536";
        EXPECT_FALSE(page.FromFields(f, failure));
        EXPECT_EQ(answers.texts, std::vector<std::string>{"Enter an integer between 0 and 65535."});
        EXPECT_EQ(failure.focusId, IDC_PROXY_PORT);
    }
    f.port = u"0";
    f.server = u"  proxy.example.org  ";
    f.user = u"typed";
    ASSERT_TRUE(page.FromFields(f, failure));
    EXPECT_EQ(page.m_nPort, 0u);
    EXPECT_EQ(page.m_strServer, CString(u"proxy.example.org"));
    EXPECT_EQ(page.m_strUser, CString(u"stored")) << "the unticked box keeps the user";
    EXPECT_EQ(page.m_strPassword, CString(u"secret"));

    f.auth = true;
    f.user = u" someone ";
    f.password = u" pass word ";
    ASSERT_TRUE(page.FromFields(f, failure));
    EXPECT_EQ(page.m_strUser, CString(u"someone"));
    EXPECT_EQ(page.m_strPassword, CString(u" pass word ")) << "the password as typed";
}

TEST(OptionPagesModel, PagesCopyTheElevenSettingsAndLeaveTheRest) {
    COptionData options;
    options.m_nSearchDepth = 200;
    options.m_nThreadLimitCount = 7;
    options.m_nTimeoutLen = 99;
    options.m_Proxy.m_strServer = u"p";
    COptionDlgModel dlg;
    dlg.DataToPages(options);
    EXPECT_EQ(dlg.m_general.m_nSearchDepth, 200u);
    dlg.m_general.m_nConnections = 3;
    dlg.m_proxy.m_nPort = 3128;
    COptionData out = options;
    out.m_nTimeoutLen = 42;
    dlg.PagesToData(out);
    EXPECT_EQ(out.m_nThreadLimitCount, 3);
    EXPECT_EQ(out.m_Proxy.m_nPort, 3128);
    EXPECT_EQ(out.m_Proxy.m_strServer, CString(u"p"));
    EXPECT_EQ(out.m_nTimeoutLen, 42) << "not on any page";
    EXPECT_EQ(GetOptionsHelpUrl(), CString(u"https://www.example.com/varnolt/using-varnolt.html#configure"));
}

} // namespace
