// Copying a file over another, as the reports copy their template's style sheets, scripts and
// images into the output folder.
#pragma once

#include "platform/String.h"

// Copies source over destination (created or replaced; an existing one is made owner-writable
// first, see MakeOwnerWritable) through a temporary file renamed into place
// (CAtomicFile::OpenReplacing), so a failed copy leaves the destination as it was. Only a
// regular file is copied and only a regular file is replaced: a FIFO or device source fails at
// once instead of blocking or reading forever, and a destination that is the source itself (the
// same file under any name) fails without touching it. Every read, write and the close are
// checked; false on any failure.
bool CopyRegularFile(const CString& source, const CString& destination);

// Gives the owner write permission on an existing regular file, so that a read-only file left
// by an earlier export is replaced. Anything else (a missing file, a folder, a device, a
// symbolic link) is left as it is; the outcome is not reported.
void MakeOwnerWritable(const CString& path);
