#include "ui/MenuCommands.h"

#include <map>

#include <wx/menu.h>
#include <wx/window.h>
#include <wx/windowid.h>

namespace {

// wx's menu items assert on ids from SHRT_MAX up.
constexpr int kFirstRenumbered = 0x7FFF;

// Filled on the UI thread only, as menus are made.
std::map<int, int>& CommandToMenu() {
    static std::map<int, int> map;
    return map;
}
std::map<int, int>& MenuToCommand() {
    static std::map<int, int> map;
    return map;
}

} // namespace

int MenuIdForCommand(int command) {
    if (command < kFirstRenumbered)
        return command;
    auto [it, added] = CommandToMenu().emplace(command, 0);
    if (added) {
        it->second = wxIdManager::ReserveId();
        MenuToCommand()[it->second] = command;
    }
    return it->second;
}

int CommandForMenuId(int menuId) {
    const auto it = MenuToCommand().find(menuId);
    return it == MenuToCommand().end() ? menuId : it->second;
}

wxMenuItem* AppendCommand(wxMenu& menu, int command, const wxString& text, wxItemKind kind) {
    return menu.Append(MenuIdForCommand(command), text, wxString(), kind);
}

void RouteCommandMenu(wxWindow& owner, wxMenu& menu) {
    // wx asks for the state by the item's id, which no handler knows: ask by the command.
    for (wxMenuItem* item : menu.GetMenuItems()) {
        const int command = CommandForMenuId(item->GetId());
        if (command == item->GetId())
            continue;
        wxUpdateUIEvent state(command);
        state.SetEventObject(&owner);
        owner.ProcessWindowEvent(state);
        if (state.GetSetEnabled())
            item->Enable(state.GetEnabled());
        if (state.GetSetChecked() && item->IsCheckable())
            item->Check(state.GetChecked());
    }
    menu.Bind(wxEVT_MENU, [&owner](wxCommandEvent& event) {
        const int command = CommandForMenuId(event.GetId());
        if (command == event.GetId()) {
            event.Skip();
            return;
        }
        wxCommandEvent chosen(wxEVT_MENU, command);
        chosen.SetInt(event.GetInt());
        chosen.SetEventObject(&owner);
        owner.ProcessWindowEvent(chosen);
    });
}
