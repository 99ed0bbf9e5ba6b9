// The captcha window without its window: the typed code and the check that Submit makes. The
// window of the user interface shows the request's picture, lets the user type, and calls
// OnSubmit or OnCancel; a refused code keeps it open with the focus on the edit field.
#pragma once

#include <memory>

#include "engine/CaptchaPrompt.h"
#include "platform/String.h"

class CInputValidateCodeDlg {
public:
    static constexpr const char16_t* kCaption = u"Input validattion code";
    static constexpr int IDC_EDIT_CODE = 1013;

    explicit CInputValidateCodeDlg(std::shared_ptr<CCaptchaRequest> request = nullptr)
        : m_pRequest(std::move(request)) {}

    // When saving: trims the typed code; blanks alone are refused with a message box, the
    // focus goes back to the edit field and the exchange fails.
    bool DoDataExchange(bool bSaveAndValidate);
    // Submit: true (the window closes) once the code passed the check and was handed on.
    bool OnSubmit();
    void OnCancel();

    CString m_strCode;
    int m_nFocusId = 0; // the control that should have the focus after a failed check

private:
    std::shared_ptr<CCaptchaRequest> m_pRequest;
};
