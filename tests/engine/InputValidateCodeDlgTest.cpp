#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/CaptchaPrompt.h"
#include "engine/InputValidateCodeDlg.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"

namespace {

class InputValidateCodeDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = SetMessageBoxHook([this](const CString& text, const CString&, unsigned style) {
            m_messages.push_back(text);
            EXPECT_EQ(style & MB_TYPEMASK, MB_OK);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_old); }

    MessageBoxHook m_old;
    std::vector<CString> m_messages;
};

TEST_F(InputValidateCodeDlgTest, SubmitTrimsTheCodeAndRefusesBlanks) {
    struct Case {
        const char16_t* typed;
        bool accepted;
        const char16_t* sent;
    };
    const Case cases[] = {
        {u"x7kq", true, u"x7kq"},    {u"  x7kq\t", true, u"x7kq"}, {u"x7 kq", true, u"x7 kq"},
        {u"\r\n x\r\n", true, u"x"}, {u"", false, nullptr},        {u"   ", false, nullptr},
        {u"\t\r\n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        m_messages.clear();
        auto request = std::make_shared<CCaptchaRequest>("img");
        CInputValidateCodeDlg dlg(request);
        dlg.m_strCode = c.typed;
        EXPECT_EQ(dlg.OnSubmit(), c.accepted);
        CString sent;
        if (c.accepted) {
            EXPECT_EQ(request->GetAnswer(sent), CCaptchaRequest::EAnswer::Submitted);
            EXPECT_EQ(sent, CString(c.sent));
            EXPECT_TRUE(m_messages.empty());
        } else {
            EXPECT_EQ(request->GetAnswer(sent), CCaptchaRequest::EAnswer::None) << "the window stays open";
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0], CString(u"To continue analyzing, please input the characters you see."));
            EXPECT_EQ(dlg.m_nFocusId, CInputValidateCodeDlg::IDC_EDIT_CODE);
        }
    }
}

TEST_F(InputValidateCodeDlgTest, RefusedCodeCanBeCorrectedAndOnlyTheFirstAnswerCounts) {
    auto request = std::make_shared<CCaptchaRequest>("img");
    CInputValidateCodeDlg dlg(request);
    dlg.m_strCode = u"  ";
    EXPECT_FALSE(dlg.OnSubmit());
    dlg.m_strCode = u" ab ";
    EXPECT_TRUE(dlg.OnSubmit());
    dlg.OnCancel();
    CString sent;
    EXPECT_EQ(request->GetAnswer(sent), CCaptchaRequest::EAnswer::Submitted);
    EXPECT_EQ(sent, CString(u"ab"));
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(InputValidateCodeDlgTest, CancelAnswersWithoutAnyCheck) {
    auto request = std::make_shared<CCaptchaRequest>("img");
    CInputValidateCodeDlg dlg(request);
    dlg.OnCancel();
    CString sent;
    EXPECT_EQ(request->GetAnswer(sent), CCaptchaRequest::EAnswer::Cancelled);
    EXPECT_TRUE(m_messages.empty());
    // The caption keeps its spelling.
    EXPECT_EQ(CString(CInputValidateCodeDlg::kCaption), CString(u"Input validattion code"));
}

} // namespace
