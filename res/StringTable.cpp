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
    {141, u"Check keyword %s"},
    {176, u"Start searching"},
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
