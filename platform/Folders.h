// Where the program finds its installed data and keeps the user's data.
//
// Program folder (regiondata.bin, template/, the help book), first match wins:
//   1. $VARNOLT_PROGRAM_DIR when set and not empty (tests, running from anywhere);
//   2. <folder of the executable>/data/ when that is a folder (the build tree: CMake links the
//      repository's data/ beside the build outputs);
//   3. <folder of the executable>/../share/varnolt/ when that is a folder (installed under any
//      prefix, whatever the build was configured with);
//   4. <configured install prefix>/share/varnolt/.
// Data folder: $XDG_DATA_HOME/Varnolt/ (an absolute XDG_DATA_HOME only, as XDG asks), else
// ~/.local/share/Varnolt/; created with its parents at mode 0700 because it holds the
// configuration and the projects' statistics.
#pragma once

#include <string>

// Every folder path returned here ends in '/'.
std::string GetExecutableFolder();
std::string GetProgramDataFolder();
// Steps 2 to 4 above for an executable in exeFolder (ending in '/').
std::string FindProgramDataFolder(const std::string& exeFolder);

// The base folder (XDG_DATA_HOME or ~/.local/share) without "Varnolt"; empty when neither the
// environment nor the password database names a home folder.
std::string GetXdgDataHome();

enum class DataFolderStatus { Ok, NoBase, CreateFailed };

// Fills path with the data folder (ending in '/') and creates it when missing. On CreateFailed,
// error holds the errno of the failing mkdir.
DataFolderStatus GetXdgDataFolder(std::string& path, int& error);

// Creates path and its missing parents with the given mode; true when path is a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode, int& error);
