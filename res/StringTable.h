// The program's string table: every message and caption is looked up by its number, so the
// same text reaches the windows, the engine's progress lines and the reports.
#pragma once

#include "platform/String.h"

// The text of string `nId`, or empty text when the table has none.
CString LoadResString(unsigned int nId);
