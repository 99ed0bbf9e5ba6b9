#include "ui/model/SheetKeys.h"

ESheetEnterAction GetSheetEnterAction(bool wizard, EEnterFocus focus) {
    if (focus != EEnterFocus::Other)
        return ESheetEnterAction::PassOn;
    return wizard ? ESheetEnterAction::PressFinish : ESheetEnterAction::PressOk;
}
