#include "ui/model/AppLook.h"

namespace {

CAppLookStyle Office(EOfficeStyle style) {
    CAppLookStyle look;
    look.art = ERibbonArt::Office;
    look.office = style;
    look.secondary = 0xFFDF72; // the highlight of hovered and pressed buttons
    look.tertiary = 0x000000;
    switch (style) {
        case EOfficeStyle::Blue: look.primary = 0xC2D8F1; break;
        case EOfficeStyle::Black: look.primary = 0x5A5A5A; break;
        case EOfficeStyle::Silver: look.primary = 0xD3D7E0; break;
        case EOfficeStyle::Aqua: look.primary = 0xAEDCE6; break;
    }
    return look;
}

} // namespace

unsigned ReadAppLook(std::optional<long> stored) {
    if (!stored || *stored < 0 || *stored > 0xFFFFFFFFL)
        return ID_VIEW_APPLOOK_OFF_2007_BLUE;
    return static_cast<unsigned>(*stored);
}

CAppLookStyle ResolveAppLook(unsigned id, EOfficeStyle current) {
    CAppLookStyle look;
    switch (id) {
        case ID_VIEW_APPLOOK_WIN_2000: look.art = ERibbonArt::Plain; return look;
        case ID_VIEW_APPLOOK_OFF_XP: look.art = ERibbonArt::Aui; return look;
        case ID_VIEW_APPLOOK_WIN_XP: look.art = ERibbonArt::Native; return look;
        case ID_VIEW_APPLOOK_OFF_2003:
            look = Office(EOfficeStyle::Blue);
            look.art = ERibbonArt::Native;
            look.primary = 0xC3DAF9;
            return look;
        case ID_VIEW_APPLOOK_VS_2005:
            look = Office(EOfficeStyle::Silver);
            look.art = ERibbonArt::Aui;
            look.primary = 0xD4D0C8;
            return look;
        case ID_VIEW_APPLOOK_OFF_2007_BLUE: return Office(EOfficeStyle::Blue);
        case ID_VIEW_APPLOOK_OFF_2007_BLACK: return Office(EOfficeStyle::Black);
        case ID_VIEW_APPLOOK_OFF_2007_SILVER: return Office(EOfficeStyle::Silver);
        case ID_VIEW_APPLOOK_OFF_2007_AQUA: return Office(EOfficeStyle::Aqua);
        default: return Office(current);
    }
}
