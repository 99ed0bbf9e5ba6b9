#include "res/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    unsigned int nId;
    const char16_t* pszText;
};

// Sorted by id, so a lookup is a binary search.
constexpr StringEntry kStrings[] = {
    {101, u"Please input keywords"},
    {102, u"To continue analyzing, please input the characters you see."},
    {103, u"Keywords"},
    {104, u"Competitors"},
    {105, u"AdWords"},
    {106, u"Search Result"},
    {107, u"Project"},
    {111, u"Adword Count"},
    {113, u"Keyword"},
    {114, u"Search Result"},
    {115, u"Competitor"},
    {116, u"Average Position"},
    {117, u"Average Search Position"},
    {118, u"Page No"},
    {119, u"Position"},
    {120, u"Title"},
    {121, u"URL"},
    {125, u"Position"},
    {126, u"Title"},
    {127, u"Link"},
    {129, u"Please enter name for your project"},
    {130, u"Description"},
    {131, u"Is Top Spots"},
    {132, u"Please connect to Internet at first"},
    {133, u"Ad Rank"},
    {136, u" (%d)"},
    {137, u"Please click NEW button on toolbar to create project at first. "},
    {138, u"Project %s hasn't been anlayzed.\nPlease click ANALYZE button on toolbar to update data."},
    {139, u"%s lines"},
    {140, u"Check online database"},
    {141, u"Check keyword %s"},
    {143, u"Please select items which you want copy to clipboard"},
    {144, u"Please select fields which you want copy"},
    {145, u"Failed in opening %s"},
    {147, u"Last updated"},
    {148, u"Back"},
    {149, u"Next"},
    {150, u"Browse"},
    {151, u"Report for %s"},
    {152, u"Please input export location"},
    {153, u"Summary"},
    {154, u"Please select data to export"},
    {157, u"New Project"},
    {158, u"Are you sure to delete the selected project?"},
    {160, u"Failed in creating %s"},
    {161, u"%s report"},
    {165, u"Remove Keywords"},
    {166, u"Varnolt"},
    {167, u"Page %d"},
    {168, u"Varnolt"},
    {170, u"Ostrelle"},
    {171, u"Do you really want to delete selected keywords from current project?"},
    {172, u"Edit keyword"},
    {176, u"Start searching"},
    {193, u"Installation is corrupted. \n Please download the latest version and reinstall."},
    {196, u"There are horizontal tab in paste text. \n Do you want remove text after tab?"},
    {197, u"%s is created with success. \n Do you want analyze it now?"},
    {260, u"File"},
    {273, u"E&xit"},
    {274, u"&Home"},
    {280, u"Projects"},
    {281, u"New"},
    {282, u"Edit"},
    {283, u"Delete"},
    {286, u"Style"},
    {287, u"Modify Visual Style"},
    {288, u"Choose one of the Office 2007 themes"},
    {291, u"Start Search"},
    {293, u"Export"},
    {294, u"Tools"},
    {296, u"Option"},
    {297, u"Help"},
    {298, u"Projects"},
    {301, u"Please select projects to analyze."},
    {303, u"Project"},
    {305, u"Explorer"},
    {900, u"The data folder %s cannot be used (%s).\nVarnolt starts with its default settings and saves nothing until "
          u"the folder can be used."},
    {910, u"Last Updated"},
    {911, u"Region"},
    {912, u"Domain"},
    {913, u"Language"},
    {914, u"Field"},
    {57344, u"Varnolt"},
    {61712, u"Enter an integer."},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.nId < b.nId; }),
              "string table entries must stay sorted by id");

} // namespace

CString LoadResString(unsigned int nId) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), nId,
                               [](const StringEntry& e, unsigned int id) { return e.nId < id; });
    if (it == std::end(kStrings) || it->nId != nId)
        return CString();
    return CString(it->pszText);
}
