// Path helpers on Linux paths: '/' is the only separator. Paths are CString and reach the file
// system as UTF-8.
#pragma once

#include <cstdint>

#include "platform/String.h"

// folder + '/' + name without doubling or dropping the separator; an empty folder gives name,
// an empty name gives the folder with a final '/'.
CString PathJoin(const CString& folder, const CString& name);
// True when a '/'-separated component of name is "..": joined to any folder, such a name can
// climb out of it.
bool HasDotDotComponent(const CString& name);
// Position just after the last '/' that is followed by something other than the end or another
// '/'; 0 when there is none ("/a/dir/" gives the position of "dir/").
int GetFileNamePart(const CString& path);
// Cuts after the last '/' not followed by another '/'; the folder keeps its final '/'.
void SplitPath(const CString& path, CString& folder, CString& name);
// The path without its last '/' and what follows; "/x" gives "/" and "/" stays "/"; a path
// without a '/' is returned unchanged.
CString GetParentFolder(const CString& path);
// The text before the last '/' that is not the final character; empty when there is none.
CString GetPathFolder(const CString& path);
// Size in bytes; -1 (logged) when the file cannot be examined.
int64_t QueryFileSize(const CString& path);
bool IsDirectory(const CString& path);
