// Conversions between the program's UTF-16 text and wxString (UTF-32 on this build), surrogate
// pairs included.
#pragma once

#include <wx/string.h>

#include "lib/src/Tovan/Utf8.h"
#include "platform/String.h"

inline wxString ToWx(const CString& text) { return wxString::FromUTF8(ToUtf8String(text)); }
inline CString FromWx(const wxString& text) { return FromUtf8String(std::string(text.utf8_str())); }
// A string-table text for a window.
wxString ResText(unsigned id);
