// The program's pictures, drawn as SVG so that they stay crisp at any scale.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

enum class EArt {
    AppMenu, Back, Next, StartSearch, New, Edit, Delete, Export, Option, Help, Style, About,
    ProjectsPane, LowerPane,
};

// A bundle whose logical size is size x size pixels.
wxBitmapBundle GetArt(EArt art, int size);
// The program icon at the sizes the desktop asks for (the same picture as the installed icons).
wxIconBundle GetProgramIcons();
wxBitmapBundle GetProgramIcon(int size);
