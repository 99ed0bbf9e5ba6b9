// Menus of the program's commands. wx takes menu ids only below 0x7FFF (it asserts from there
// up), yet many of our command numbers lie above that. Such a command gets a wx id of its own
// for its menu item, and the item's choice and state reach the window as the command's number,
// so event tables, ribbon buttons and the string table keep the program's numbers.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class wxMenu;
class wxMenuItem;
class wxWindow;

// The id wx sees for command's menu item: the command itself when wx takes it, otherwise an id
// reserved for it once, the same for the whole run.
int MenuIdForCommand(int command);
// The command a menu item's id stands for (the id itself for a command wx takes as it is).
int CommandForMenuId(int menuId);

wxMenuItem* AppendCommand(wxMenu& menu, int command, const wxString& text, wxItemKind kind = wxITEM_NORMAL);

// Call before popping menu up from owner: the items of renumbered commands take their enabled
// and checked state from owner's update handlers of the command, and a chosen one reaches owner
// as wxEVT_MENU with the command's number.
void RouteCommandMenu(wxWindow& owner, wxMenu& menu);
