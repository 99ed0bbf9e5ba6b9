// The caption of an exported list: the project selected in the tree and what the list shows.
#pragma once

#include <vector>

#include "platform/String.h"
#include "ui/model/BrowseRecords.h"

// kind is the list's EListTitleKind; selectedIndex the tree's selected project (an index into
// projectNames). A bad selection is logged and gives empty text, as does an unknown kind.
CString BuildListTitle(int kind, int selectedIndex, const std::vector<CString>& projectNames,
                       const CBrowseLocation& location);
