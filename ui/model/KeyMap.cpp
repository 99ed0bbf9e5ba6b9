#include "ui/model/KeyMap.h"

EFrameAction MapFrameKey(EFrameKey key, bool ctrl, bool shift, bool alt) {
    switch (key) {
        case EFrameKey::Tab:
            if (ctrl)
                return EFrameAction::SwitchMainTab;
            if (shift)
                return EFrameAction::SwitchLowerTab;
            return EFrameAction::None;
        case EFrameKey::Left: return alt && !ctrl ? EFrameAction::Back : EFrameAction::None;
        case EFrameKey::Right: return alt && !ctrl ? EFrameAction::Next : EFrameAction::None;
        case EFrameKey::F6:
            if (ctrl || alt)
                return EFrameAction::None;
            return shift ? EFrameAction::PreviousPane : EFrameAction::NextPane;
        case EFrameKey::F: return alt && !ctrl && !shift ? EFrameAction::AppMenu : EFrameAction::None;
        default: return EFrameAction::None;
    }
}

bool IsContextMenuKey(EFrameKey key, bool ctrl, bool shift, bool alt) {
    if (ctrl || alt)
        return false;
    return (key == EFrameKey::Menu && !shift) || (key == EFrameKey::F10 && shift);
}
