#include "ui/model/ListTitle.h"

#include "lib/src/Tovan/Log.h"
#include "report/ListColumns.h"
#include "res/StringTable.h"

CString BuildListTitle(int kind, int selectedIndex, const std::vector<CString>& projectNames,
                       const CBrowseLocation& location) {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(projectNames.size())) {
        LogError("GetListTitle: no project is selected in the tree (%d of %d)", selectedIndex,
                 static_cast<int>(projectNames.size()));
        return CString();
    }
    const CString p = projectNames[static_cast<size_t>(selectedIndex)] + u" - ";
    switch (kind) {
        case eListKeywords: return p + LoadResString(103);
        case eListCompetitors: return p + LoadResString(104);
        case eListKeywordAds: return p + LoadResString(113) + u": " + location.strKeyword + u" " + LoadResString(105);
        case eListKeywordResults:
            return p + LoadResString(113) + u": " + location.strKeyword + u" " + LoadResString(106);
        case eListCompetitorAds:
            return p + LoadResString(115) + u": " + location.strCompetitor + u" " + LoadResString(105);
        case eListCompetitorResults:
            return p + LoadResString(115) + u": " + location.strCompetitor + u" " + LoadResString(106);
        default: return CString();
    }
}
