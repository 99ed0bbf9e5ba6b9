// Folder helpers: creating, listing and deleting folders, the program and data folders, and
// opening a document or URL with the desktop.
#pragma once

#include <vector>

#include "platform/String.h"

// Creates path and every missing parent; true when it is a folder afterwards (also when it
// already was, or path is empty).
bool CreateDirectoryTree(const CString& path);
// Lists the entries (hidden ones too, not "." and "..") matching the pattern's name part, as
// the pattern's folder joined with each name, sorted by name. '*' matches any run, '?' one
// character, and "*.*" every name. False (logged) when nothing matches or the folder cannot be
// read; a read error part way keeps the entries found so far.
bool ListFolder(const CString& pattern, std::vector<CString>& out);
// Creates parent/<safe name>, or parent/<safe name>N with the first N from 1 whose path no
// entry of any kind takes; returns its path, or the empty text when it cannot be created. An
// empty parent (no data folder) creates nothing: the name alone would land in the working folder.
CString CreateUniqueFolder(const CString& parent, const CString& name);
// Deletes the folder's files whose names end in "dat" (case-sensitive), then the folder when it
// is empty. False only for an empty path or a folder that cannot be listed.
bool DeleteDataFolder(const CString& folder);
// The absolute path of an existing entry with symbolic links and ".." resolved (no final '/');
// empty when it cannot be resolved.
CString ResolvePath(const CString& path);
// True when path names an existing entry strictly inside folder, with symbolic links and ".."
// resolved in both; false when either cannot be resolved.
bool IsInsideFolder(const CString& path, const CString& folder);
// Where regiondata.bin and template/ live; ends in '/'.
CString GetProgramFolder();
// The per-user data folder, created 0700 when missing; ends in '/'. Empty (logged) when it
// cannot be created; the program folder when no home folder is known. When problem is given,
// it receives a readable text naming the folder and the error, or is emptied on success.
CString GetDataFolder(CString* problem = nullptr);
// Opens target with the desktop's associated program; the outcome is not reported.
bool ShellOpen(const CString& target);
