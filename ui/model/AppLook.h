// The application looks: the ids of the Style menu (and of older looks a stored profile may
// hold) and what each does to the ribbon. Only the ribbon is tinted; the rest of the window
// keeps the desktop theme.
#pragma once

#include <cstdint>
#include <optional>

constexpr unsigned ID_VIEW_APPLOOK_WIN_2000 = 210;
constexpr unsigned ID_VIEW_APPLOOK_OFF_XP = 211;
constexpr unsigned ID_VIEW_APPLOOK_WIN_XP = 212;
constexpr unsigned ID_VIEW_APPLOOK_OFF_2003 = 213;
constexpr unsigned ID_VIEW_APPLOOK_VS_2005 = 214;
constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;

// The look a start uses: the stored one, blue when none is stored.
unsigned ReadAppLook(std::optional<long> stored);

enum class ERibbonArt { Plain, Aui, Native, Office };
enum class EOfficeStyle { Blue, Black, Silver, Aqua };

struct CAppLookStyle {
    ERibbonArt art = ERibbonArt::Office;
    EOfficeStyle office = EOfficeStyle::Blue; // meaningful for ERibbonArt::Office
    // Ribbon colour scheme as 0xRRGGBB; none keeps the art provider's system colours.
    std::optional<uint32_t> primary, secondary, tertiary;
};

// What look id does to the ribbon. An id outside 210-218 keeps the Office art in the style it
// had (current), as a stored value of a newer program would.
CAppLookStyle ResolveAppLook(unsigned id, EOfficeStyle current);
// The Style menu's items are 215-218; the one equal to the current look is marked, and none is
// marked while the look is any other value.
inline bool IsAppLookMarked(unsigned item, unsigned current) { return item == current; }
