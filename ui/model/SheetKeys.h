// What Enter does in a property sheet or wizard: it presses OK (Finish in a wizard, from any
// page) so that the pages' checks run, unless the focused control takes Enter itself. A focused
// button is pressed by Enter, so Enter on Cancel or Back never confirms.
#pragma once

enum class EEnterFocus { Other, Button, TextWantsEnter };
enum class ESheetEnterAction { PassOn, PressOk, PressFinish };

ESheetEnterAction GetSheetEnterAction(bool wizard, EEnterFocus focus);
