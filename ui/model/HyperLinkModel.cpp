#include "ui/model/HyperLinkModel.h"

#include <sys/stat.h>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"

namespace {

// A target with a URL scheme ("https:", "mailto:") goes to the desktop as it is; anything else
// names a local file.
bool HasUrlScheme(const CString& target) {
    const int colon = target.Find(u':');
    if (colon < 2) // a scheme has two letters at least
        return false;
    for (int i = 0; i < colon; ++i) {
        const char16_t c = target[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

} // namespace

int OpenHyperlinkTarget(const CString& target) {
    if (!HasUrlScheme(target)) {
        struct stat st;
        if (target.IsEmpty() || ::stat(NativePath(target).c_str(), &st) != 0)
            return 2;
    }
    return ShellOpenTarget(ToUtf8String(target)) ? 33 : 31;
}

CString GetHyperlinkErrorText(int code) {
    const char16_t* reason = nullptr;
    switch (code) {
        case 0: reason = u"The operating system is out\nof memory or resources."; break;
        case 2: reason = u"The specified file was not found."; break;
        case 3: reason = u"The specified path was not found."; break;
        case 5: reason = u"The operating system denied\naccess to the specified file."; break;
        case 8: reason = u"There was not enough memory to complete the operation."; break;
        case 11: reason = u"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
        case 26: reason = u"A sharing violation occurred. "; break;
        case 27: reason = u"The filename association is\nincomplete or invalid."; break;
        case 28: reason = u"The DDE transaction could not\nbe completed because the request timed out."; break;
        case 29: reason = u"The DDE transaction failed."; break;
        case 30:
            reason =
                u"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
            break;
        case 31: reason = u"There is no application associated\nwith the given filename extension."; break;
        case 32: reason = u"The specified dynamic-link library was not found."; break;
        default: break;
    }
    const CString text = reason ? CString(reason) : FormatString(u"Unknown Error (%d) occurred.", code);
    return CString(u"Unable to open hyperlink:\n\n") + text;
}

uint32_t GetHyperlinkColour(bool visited, bool dark) {
    if (dark)
        return visited ? 0xC58AF9 : 0x8AB4F8;
    return visited ? 0x551A8B : 0x0000EE;
}
