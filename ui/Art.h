// The program's pictures, drawn as SVG so that they stay crisp at any scale.
#pragma once

#include <cstdint>

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/iconbndl.h>

enum class EArt {
    AppMenu,
    Back,
    Next,
    StartSearch,
    New,
    Edit,
    Delete,
    Export,
    Option,
    Help,
    Style,
    About,
    ProjectsPane,
    LowerPane,
    // The project tree's items: image 0, and image 1 for the selected item.
    ProjectItem,
    ProjectItemSelected,
};

// A colour given as 0xRRGGBB.
inline wxColour RgbColour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A bundle whose logical size is size x size pixels.
wxBitmapBundle GetArt(EArt art, int size);
// The program icon at the sizes the desktop asks for (the same picture as the installed icons).
wxIconBundle GetProgramIcons();
wxBitmapBundle GetProgramIcon(int size);
