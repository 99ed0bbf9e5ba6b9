// The hyperlink's behaviour without its window: opening its target and the message of a failed
// open, and its colours.
#pragma once

#include <cstdint>

#include "platform/String.h"

// Opens target with the desktop. 33 on success; 2 when it names a local file that does not
// exist; 31 when no program could be started for it. Failures after the opener started are not
// seen here.
int OpenHyperlinkTarget(const CString& target);
// "Unable to open hyperlink:\n\n" and the reason for code.
CString GetHyperlinkErrorText(int code);

// Link colours as 0xRRGGBB; on a dark theme lighter shades keep the text readable.
uint32_t GetHyperlinkColour(bool visited, bool dark);
