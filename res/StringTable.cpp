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
    {130, u"Description"},
    {131, u"Is Top Spots"},
    {133, u"Ad Rank"},
    {140, u"Check online database"},
    {141, u"Check keyword %s"},
    {145, u"Failed in opening %s"},
    {147, u"Last updated"},
    {151, u"Report for %s"},
    {160, u"Failed in creating %s"},
    {161, u"%s report"},
    {176, u"Start searching"},
    {193, u"Installation is corrupted. \n Please download the latest version and reinstall."},
    {57344, u"Varnolt"},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.nId < b.nId; }),
              "string table entries must stay sorted by id");

} // namespace

CString LoadResString(unsigned int nId)
{
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), nId,
                               [](const StringEntry& e, unsigned int id) { return e.nId < id; });
    if (it == std::end(kStrings) || it->nId != nId)
        return CString();
    return CString(it->pszText);
}
