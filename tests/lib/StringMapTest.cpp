#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <set>
#include <vector>

#include "lib/src/Tovan/StringMap.h"

namespace {

using IntMap = CStringMap<int, int>;

std::vector<CString> Walk(const IntMap& map) {
    std::vector<CString> keys;
    POSITION pos = map.GetStartPosition();
    while (pos)
        keys.push_back(map.GetNextAssoc(pos)->key);
    return keys;
}

CString Key(int i) { return CString::FromAscii("kw" + std::to_string(i)); }

// Keys that fall into the same bucket of a table of the given size.
std::vector<CString> KeysInOneBucket(int count, uint32_t tableSize) {
    std::vector<CString> keys;
    const uint32_t bucket = IntMap::HashKey(Key(0)) % tableSize;
    for (int i = 0; static_cast<int>(keys.size()) < count; ++i)
        if (IntMap::HashKey(Key(i)) % tableSize == bucket)
            keys.push_back(Key(i));
    return keys;
}

} // namespace

TEST(StringMap, EmptyMapHasNoStartPosition) {
    IntMap map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
}

TEST(StringMap, HashIsTimes33OverUtf16Units) {
    EXPECT_EQ(IntMap::HashKey(u""), 0u);
    EXPECT_EQ(IntMap::HashKey(u"a"), 97u);
    EXPECT_EQ(IntMap::HashKey(u"ab"), 97u * 33 + 98);
    EXPECT_EQ(IntMap::HashKey(u"\U0001F600"), 0xD83Du * 33 + 0xDE00u);
    // Wraps in 32 bits.
    uint32_t h = 0;
    for (int i = 0; i < 20; ++i)
        h = h * 33 + u'z';
    EXPECT_EQ(IntMap::HashKey(u"zzzzzzzzzzzzzzzzzzzz"), h);
    // Every length, with units that overflow each step, against one unit at a time.
    std::u16string key;
    for (int n = 0; n < 14; ++n) {
        SCOPED_TRACE(n);
        uint32_t expected = 0;
        for (char16_t c : key)
            expected = expected * 33 + c;
        EXPECT_EQ(IntMap::HashKey(key), expected);
        key += static_cast<char16_t>(0xFFFF - n * 4099);
    }
}

TEST(StringMap, KeysAreCaseSensitive) {
    IntMap map;
    map[u"Shoes"] = 1;
    map[u"shoes"] = 2;
    EXPECT_EQ(map.GetCount(), 2);
    int v = 0;
    ASSERT_TRUE(map.Lookup(u"Shoes", v));
    EXPECT_EQ(v, 1);
}

TEST(StringMap, ThreeKeysInOneBucketIterateNewestFirstAndLookupMovesToHead) {
    auto keys = KeysInOneBucket(3, 17);
    IntMap map;
    for (const auto& k : keys)
        map[k] = 0;
    EXPECT_EQ(Walk(map), (std::vector<CString>{keys[2], keys[1], keys[0]}));
    int v;
    ASSERT_TRUE(map.Lookup(keys[0], v));
    EXPECT_EQ(Walk(map), (std::vector<CString>{keys[0], keys[2], keys[1]}));
    map[keys[1]] = 5; // operator[] on a present key moves it too
    EXPECT_EQ(Walk(map), (std::vector<CString>{keys[1], keys[0], keys[2]}));
}

TEST(StringMap, BucketsIterateInAscendingOrder) {
    IntMap map;
    map[u"b"] = 0; // 98 % 17 = 13
    map[u"a"] = 0; // 97 % 17 = 12
    map[u"c"] = 0; // 99 % 17 = 14
    EXPECT_EQ(Walk(map), (std::vector<CString>{u"a", u"b", u"c"}));
}

TEST(StringMap, DefaultMapGrowsAtThe138thInsertion) {
    IntMap map;
    for (int i = 0; i < 137; ++i)
        map[Key(i)] = i;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    map[Key(137)] = 137;
    EXPECT_EQ(map.GetHashTableSize(), 79u);
    EXPECT_EQ(map.GetCount(), 138);
}

TEST(StringMap, PresetSizeAllocatesAtFirstInsertionAndGrowsPast88216) {
    IntMap map;
    map.InitHashTable(11027, false);
    for (int i = 0; i < 88217; ++i)
        map[Key(i)] = i;
    EXPECT_EQ(map.GetHashTableSize(), 11027u);
    map[Key(88217)] = 0;
    EXPECT_EQ(map.GetHashTableSize(), 24001u);
}

TEST(StringMap, GrowthFollowsThePrimeSeries) {
    IntMap map;
    std::vector<uint32_t> sizes{17};
    for (int i = 0; i < 800000; ++i) {
        map[Key(i)] = i;
        if (map.GetHashTableSize() != sizes.back())
            sizes.push_back(map.GetHashTableSize());
    }
    EXPECT_EQ(sizes, (std::vector<uint32_t>{17, 79, 163, 331, 683, 1409, 3001, 6007, 12007, 24001, 48017, 90523}));
}

TEST(StringMap, RemovingTheLastEntryEmptiesTheMapButKeepsTheTableSize) {
    IntMap map;
    for (int i = 0; i < 138; ++i)
        map[Key(i)] = i;
    ASSERT_EQ(map.GetHashTableSize(), 79u);
    for (int i = 0; i < 138; ++i)
        ASSERT_TRUE(map.RemoveKey(Key(i)));
    EXPECT_FALSE(map.RemoveKey(Key(0)));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetHashTableSize(), 79u);
    map[u"x"] = 1;
    EXPECT_EQ(map.GetHashTableSize(), 79u);
    EXPECT_EQ(Walk(map), (std::vector<CString>{u"x"}));
}

TEST(StringMap, RemovedEntryIsReusedFirst) {
    IntMap map;
    map[u"a"] = 1;
    map[u"b"] = 2;
    uint32_t h;
    auto* b = map.GetAssocAt(u"b", h);
    ASSERT_TRUE(map.RemoveKey(u"b"));
    map[u"c"] = 3;
    EXPECT_EQ(map.GetAssocAt(u"c", h), b);
}

TEST(StringMap, BlockSizesFollowTheCount) {
    struct Case {
        int inserted;
        int blockSize;
    };
    // Blocks are taken at counts 0, 10, 20, 30 (10 each), 40 and 72 (32 each), 104 and 200 (96),
    // 296 and 584 (288), 872 (864).
    const Case cases[] = {{1, 10},   {40, 10},   {41, 32},   {104, 32}, {105, 96},
                          {296, 96}, {297, 288}, {872, 288}, {873, 864}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inserted);
        IntMap map;
        for (int i = 0; i < c.inserted; ++i)
            map[Key(i)] = i;
        EXPECT_EQ(map.GetBlockSize(), c.blockSize);
    }
}

// A plain model of the order rules, to check the real map against under random operations.
class OrderModel {
public:
    void Insert(const CString& key) {
        if (Find(key))
            return;
        if (m_size * 8 < static_cast<uint32_t>(m_count))
            Grow();
        m_buckets[IntMap::HashKey(key) % m_size].push_front(key);
        ++m_count;
    }
    bool Find(const CString& key) {
        auto& chain = m_buckets[IntMap::HashKey(key) % m_size];
        auto it = std::find(chain.begin(), chain.end(), key);
        if (it == chain.end())
            return false;
        chain.splice(chain.begin(), chain, it);
        return true;
    }
    void Remove(const CString& key) {
        auto& chain = m_buckets[IntMap::HashKey(key) % m_size];
        auto it = std::find(chain.begin(), chain.end(), key);
        if (it != chain.end()) {
            chain.erase(it);
            --m_count;
        }
    }
    std::vector<CString> Order() const {
        std::vector<CString> out;
        for (const auto& chain : m_buckets)
            out.insert(out.end(), chain.begin(), chain.end());
        return out;
    }

private:
    void Grow() {
        uint32_t next = m_size <= 37 ? 79 : m_size <= 79 ? 163 : m_size <= 163 ? 331 : m_size <= 331 ? 683 : 1409;
        std::vector<std::list<CString>> buckets(next);
        for (const auto& chain : m_buckets)
            for (const auto& k : chain)
                buckets[IntMap::HashKey(k) % next].push_front(k);
        m_buckets.swap(buckets);
        m_size = next;
    }
    uint32_t m_size = 17;
    int m_count = 0;
    std::vector<std::list<CString>> m_buckets = std::vector<std::list<CString>>(17);
};

TEST(StringMap, RandomOperationsKeepTheExactOrderAndVisitEveryKeyOnce) {
    std::mt19937 rng(2026);
    IntMap map;
    OrderModel model;
    std::uniform_int_distribution<int> keyDist(0, 3000);
    std::uniform_int_distribution<int> opDist(0, 9);
    for (int step = 0; step < 20000; ++step) {
        CString k = Key(keyDist(rng));
        int op = opDist(rng);
        if (op < 6) {
            map[k] = step;
            model.Insert(k);
        } else if (op < 9) {
            int v;
            ASSERT_EQ(map.Lookup(k, v), model.Find(k)) << "step " << step;
        } else {
            map.RemoveKey(k);
            model.Remove(k);
        }
        if (step % 997 == 0) {
            auto walked = Walk(map);
            ASSERT_EQ(walked, model.Order()) << "step " << step;
            std::set<CString> unique(walked.begin(), walked.end());
            ASSERT_EQ(static_cast<int>(unique.size()), map.GetCount());
        }
    }
    EXPECT_EQ(Walk(map), model.Order());
}

// Keys of one stored hash share their place in the lookup index of a large map; each is still
// found, removed and found again on its own.
TEST(StringMap, KeysOfOneHashAreFoundAndRemovedInAnyOrder) {
    IntMap map;
    for (int i = 0; i < 500; ++i)
        map[Key(i)] = i;
    // (a, b) with a * 33 + b = 400 * 33: 200 keys of one hash.
    std::vector<CString> same;
    for (int a = 100; a < 300; ++a) {
        const char16_t units[] = {static_cast<char16_t>(a), static_cast<char16_t>((400 - a) * 33)};
        same.push_back(CString(std::u16string(units, 2)));
        ASSERT_EQ(IntMap::HashKey(same.back()), 400u * 33);
        map[same.back()] = a;
    }
    for (size_t i = 0; i < same.size(); i += 3)
        EXPECT_TRUE(map.RemoveKey(same[i]));
    EXPECT_EQ(map.GetCount(), 500 + 200 - 67);
    for (size_t i = 0; i < same.size(); ++i) {
        SCOPED_TRACE(i);
        int v = -1;
        EXPECT_EQ(map.Lookup(same[i], v), i % 3 != 0);
        if (i % 3 != 0) {
            EXPECT_EQ(v, static_cast<int>(i) + 100);
        }
    }
    for (int i = 0; i < 500; ++i) {
        int v = -1;
        ASSERT_TRUE(map.Lookup(Key(i), v));
        EXPECT_EQ(v, i);
    }
    for (size_t i = 0; i < same.size(); i += 3)
        map[same[i]] = -2;
    EXPECT_EQ(map.GetCount(), 700);
    int v = 0;
    EXPECT_TRUE(map.Lookup(same[0], v));
    EXPECT_EQ(v, -2);
    EXPECT_FALSE(map.Lookup(u"absent", v));
}

// Taking the key over gives the entry and the order indexing with its text gives.
TEST(StringMap, FindOrInsertIsIndexingThatTakesTheNewKey) {
    IntMap taken, copied;
    for (int i = 0; i < 300; ++i) {
        CString key = Key(i % 250);
        copied[key] += i;
        taken.FindOrInsert(std::move(key)) += i;
    }
    EXPECT_EQ(Walk(taken), Walk(copied));
    int v = 0;
    ASSERT_TRUE(taken.Lookup(Key(7), v));
    EXPECT_EQ(v, 7 + 257);
    CString existing = Key(8);
    taken.FindOrInsert(std::move(existing)) = -1;
    ASSERT_TRUE(taken.Lookup(Key(8), v));
    EXPECT_EQ(v, -1);
    EXPECT_EQ(taken.GetCount(), 250);
}

TEST(StringMap, MovedMapKeepsItsEntries) {
    IntMap a;
    a[u"x"] = 1;
    IntMap b(std::move(a));
    int v = 0;
    EXPECT_TRUE(b.Lookup(u"x", v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(a.GetCount(), 0);
}

#ifndef NDEBUG
TEST(StringMapDeathTest, LookupInsideAWalkIsCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto keys = KeysInOneBucket(2, 17);
    IntMap map;
    map[keys[0]] = 0;
    map[keys[1]] = 0;
    EXPECT_DEATH(
        {
            POSITION pos = map.GetStartPosition();
            while (pos) {
                map.GetNextAssoc(pos);
                int v;
                map.Lookup(keys[0], v);
            }
        },
        "reordered");
}
#endif
