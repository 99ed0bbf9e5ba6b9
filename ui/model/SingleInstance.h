// Where one run keeps its single-instance lock and the "raise" file a second start leaves for
// it. Both are named after the data folder, so runs on different data folders (tests, the demo)
// never see each other.
#pragma once

#include <string>

struct CInstancePaths {
    std::string folder;    // ends in '/'
    std::string lockName;  // file name inside folder
    std::string raiseFile; // full path
};

// $XDG_RUNTIME_DIR/varnolt/ when XDG_RUNTIME_DIR is an absolute folder, else the data folder.
// The folder is created (0700) when missing.
CInstancePaths GetInstancePaths(const std::string& dataFolder);
