#include "engine/InputValidateCodeDlg.h"

#include "platform/Hooks.h"
#include "res/StringTable.h"

namespace {
constexpr unsigned kIdsInputCode = 102;
constexpr unsigned kIdsAppTitle = 57344;
} // namespace

bool CInputValidateCodeDlg::DoDataExchange(bool bSaveAndValidate) {
    if (!bSaveAndValidate)
        return true;
    m_strCode.Trim();
    if (m_strCode.IsEmpty()) {
        ShowMessageBox(LoadResString(kIdsInputCode), LoadResString(kIdsAppTitle), MB_OK);
        m_nFocusId = IDC_EDIT_CODE;
        return false;
    }
    return true;
}

bool CInputValidateCodeDlg::OnSubmit() {
    if (!DoDataExchange(true))
        return false;
    if (m_pRequest)
        m_pRequest->Submit(m_strCode);
    return true;
}

void CInputValidateCodeDlg::OnCancel() {
    if (m_pRequest)
        m_pRequest->Cancel();
}
