// Projects the window tests put in the main window's tree without the wizard.
#pragma once

#include <cstdint>

class CProjectView;

// A project that was never searched (one keyword, its folder made), added to the program's data
// and to tree; returns its id.
uint32_t AddUnanalysedProject(CProjectView& tree, const char16_t* name, const char16_t* keyword = u"never searched");
