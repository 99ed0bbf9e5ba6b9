#include "ui/model/BrowseRecords.h"

bool IsKnownNotifyCode(int32_t code) {
    switch (code) {
        case MFN_PROJECT_SELECTED:
        case MFN_SWITCH_PROJECT:
        case MFN_MAIN_TAB_CHANGED:
        case MFN_MAIN_LIST_ACTIVATE:
        case MFN_SUB_LIST_ACTIVATE:
        case MFN_MAIN_LIST_SELCHANGE:
        case MFN_STOP_ANALYSIS: return true;
        default: return false;
    }
}
