#include "ui/ControlVariants.h"

#include "lib/src/Tovan/Log.h"
#include "ui/WxText.h"

namespace {
bool ValidTab(const wxNotebook& book, int item, const char* what) {
    if (item >= 0 && static_cast<size_t>(item) < book.GetPageCount())
        return true;
    LogError("%s: no tab %d of %d", what, item, static_cast<int>(book.GetPageCount()));
    return false;
}
} // namespace

bool CTTabCtrl::SetItemText(int item, const CString& text) {
    if (!ValidTab(*this, item, "CTTabCtrl::SetItemText"))
        return false;
    return SetPageText(static_cast<size_t>(item), ToWx(text));
}

bool CTTabCtrl::SelectTab(int item) {
    if (!ValidTab(*this, item, "CTTabCtrl::SelectTab"))
        return false;
    CKeepFocus keep;
    SetSelection(static_cast<size_t>(item));
    return true;
}

bool CTTabCtrl::RemoveTab(int item) {
    if (!ValidTab(*this, item, "CTTabCtrl::RemoveTab"))
        return false;
    return RemovePage(static_cast<size_t>(item));
}
