#include "ui/Art.h"

#include <string>

#include "VarnoltIconSvg.h"

namespace {

const char* Svg(EArt art) {
    switch (art) {
        case EArt::AppMenu:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect x="2" y="2" width="28" height="28" rx="6" fill="#2f6fb3"/><rect x="8" y="9" width="16" height="3" rx="1" fill="#fff"/><rect x="8" y="15" width="16" height="3" rx="1" fill="#fff"/><rect x="8" y="21" width="16" height="3" rx="1" fill="#fff"/></svg>)";
        case EArt::Back:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="13" fill="#3a8f3a"/><path d="M18 8 L10 16 L18 24" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
        case EArt::Next:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="13" fill="#3a8f3a"/><path d="M14 8 L22 16 L14 24" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
        case EArt::StartSearch:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="13" cy="13" r="8" fill="#e8f1fb" stroke="#2f6fb3" stroke-width="3"/><line x1="19" y1="19" x2="28" y2="28" stroke="#2f6fb3" stroke-width="4" stroke-linecap="round"/></svg>)";
        case EArt::New:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M6 3 H20 L26 9 V29 H6 Z" fill="#fff" stroke="#6b7a8c" stroke-width="2"/><circle cx="22" cy="22" r="7" fill="#3a8f3a"/><path d="M22 18 V26 M18 22 H26" stroke="#fff" stroke-width="2.5"/></svg>)";
        case EArt::Edit:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M6 3 H20 L26 9 V29 H6 Z" fill="#fff" stroke="#6b7a8c" stroke-width="2"/><path d="M10 24 L12 18 L24 6 L28 10 L16 22 Z" fill="#e0a030" stroke="#8a5a10" stroke-width="1.5"/></svg>)";
        case EArt::Delete:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M9 9 H23 L21 29 H11 Z" fill="#d9534f"/><rect x="6" y="5" width="20" height="3" rx="1" fill="#a33b38"/><rect x="13" y="2" width="6" height="3" fill="#a33b38"/></svg>)";
        case EArt::Export:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect x="3" y="10" width="20" height="19" rx="2" fill="#fff" stroke="#6b7a8c" stroke-width="2"/><path d="M14 18 L27 5 M19 4 H28 V13" fill="none" stroke="#2f6fb3" stroke-width="3" stroke-linecap="round"/></svg>)";
        case EArt::Option:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="10" fill="none" stroke="#6b7a8c" stroke-width="6" stroke-dasharray="4 3.85"/><circle cx="16" cy="16" r="8" fill="#8b9aac"/><circle cx="16" cy="16" r="3.5" fill="#fff"/></svg>)";
        case EArt::Help:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="13" fill="#2f6fb3"/><path d="M11.5 12.5 A4.5 4.5 0 1 1 18 16.5 C16.5 17.3 16 18 16 20" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round"/><circle cx="16" cy="24.5" r="2" fill="#fff"/></svg>)";
        case EArt::Style:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="11" cy="12" r="7" fill="#2f6fb3"/><circle cx="21" cy="12" r="7" fill="#c0c6d0"/><circle cx="16" cy="21" r="7" fill="#3aa6b9"/></svg>)";
        case EArt::About:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="13" fill="#2f6fb3"/><rect x="14" y="13" width="4" height="11" fill="#fff"/><circle cx="16" cy="9" r="2.3" fill="#fff"/></svg>)";
        case EArt::ProjectsPane:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M3 7 H13 L16 10 H29 V27 H3 Z" fill="#e0b050" stroke="#9a7020" stroke-width="2"/></svg>)";
        case EArt::LowerPane:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect x="3" y="4" width="26" height="24" rx="2" fill="#fff" stroke="#6b7a8c" stroke-width="2"/><rect x="3" y="17" width="26" height="11" fill="#c2d8f1" stroke="#6b7a8c" stroke-width="2"/></svg>)";
        case EArt::ProjectItem:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect x="2" y="1.5" width="12" height="13" rx="1.5" fill="#fff" stroke="#6b7a8c"/><rect x="4.5" y="4" width="7" height="1.5" fill="#2f6fb3"/><rect x="4.5" y="7" width="7" height="1.5" fill="#8b9aac"/><rect x="4.5" y="10" width="5" height="1.5" fill="#8b9aac"/></svg>)";
        case EArt::ProjectItemSelected:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect x="2" y="1.5" width="12" height="13" rx="1.5" fill="#e8f1fb" stroke="#2f6fb3"/><rect x="4.5" y="4" width="7" height="1.5" fill="#2f6fb3"/><rect x="4.5" y="7" width="7" height="1.5" fill="#2f6fb3"/><rect x="4.5" y="10" width="5" height="1.5" fill="#2f6fb3"/><circle cx="12" cy="12" r="3.5" fill="#3a8f3a" stroke="#fff"/></svg>)";
    }
    return "";
}

} // namespace

wxBitmapBundle GetArt(EArt art, int size) { return wxBitmapBundle::FromSVG(Svg(art), wxSize(size, size)); }

wxBitmapBundle GetProgramIcon(int size) { return wxBitmapBundle::FromSVG(kVarnoltIconSvg, wxSize(size, size)); }

wxIconBundle GetProgramIcons() {
    wxIconBundle icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icons.AddIcon(GetProgramIcon(size).GetIcon(wxSize(size, size)));
    return icons;
}
