// CStringMap: the string-keyed hash map whose iteration order is part of the statistics file
// formats. The order rules are exact: buckets ascending, each chain from its head, and every
// insertion, successful lookup and growth re-link puts the entry at its chain head.
// A large map also keeps a lookup index beside its chains (open addressing on the stored hash):
// it answers whether a key is present without walking a chain, and plays no part in the order.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "platform/String.h"

struct CPositionTag;
using POSITION = CPositionTag*;

template <class VALUE, class ARG_VALUE = const VALUE&>
class CStringMap {
public:
    struct CAssoc {
        CAssoc* pNext;
        uint32_t nHashValue;
        CString key;
        VALUE value;
    };

    CStringMap() = default;
    ~CStringMap() { RemoveAll(); }
    CStringMap(const CStringMap&) = delete;
    CStringMap& operator=(const CStringMap&) = delete;
    CStringMap(CStringMap&& other) noexcept { Swap(other); }
    CStringMap& operator=(CStringMap&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            m_nHashTableSize = 17;
            Swap(other);
        }
        return *this;
    }

    // h = h * 33 + c over the key's units, modulo 2^32. Four units are folded at a time
    // (33^4 = 1185921), which gives the same value with a shorter chain of multiplications.
    static uint32_t HashKey(std::u16string_view key) {
        uint32_t h = 0;
        const char16_t* p = key.data();
        for (size_t blocks = key.size() / 4; blocks > 0; --blocks, p += 4)
            h = h * 1185921u + p[0] * 35937u + p[1] * 1089u + p[2] * 33u + p[3];
        for (size_t rest = key.size() % 4; rest > 0; --rest, ++p)
            h = h * 33 + *p;
        return h;
    }

    // Sets the bucket count of an empty map; with allocateNow the table exists at once,
    // otherwise the first insertion allocates it.
    void InitHashTable(uint32_t hashSize, bool allocateNow = true) {
        assert(m_nCount == 0);
        m_pHashTable.reset();
        m_nHashTableSize = hashSize;
        if (allocateNow)
            AllocTable();
    }

    // The table size an emptied map of that size reaches after that many insertions of new
    // keys: it grows before an insertion that finds more than eight entries per bucket.
    static uint32_t TableSizeAfter(uint32_t size, uint64_t insertions) {
        for (uint64_t count = 1; count < insertions; ++count)
            if (static_cast<uint64_t>(size) * 8 < count)
                size = NextTableSize(size);
        return size;
    }

    // Finds the key and moves its entry to the head of its chain.
    CAssoc* GetAssocAt(std::u16string_view key, uint32_t& nHash) {
        nHash = HashKey(key);
        return GetAssocAtHash(key, nHash);
    }

    // The same with the key's hash already known (every entry keeps its own), which saves
    // hashing the key again when one map's keys are looked up in another.
    CAssoc* GetAssocAtHash(std::u16string_view key, uint32_t nHash) {
        assert(nHash == HashKey(key));
        if (!m_pHashTable)
            return nullptr;
        if (m_pIndex) {
            // The chain is walked only for a key the index holds, to move its entry to the head,
            // and compared by address alone.
            CAssoc* const found = IndexFind(key, nHash);
            if (!found)
                return nullptr;
            CAssoc** at = &m_pHashTable[nHash % m_nHashTableSize];
            while (*at != found)
                at = &(*at)->pNext;
            if (at != &m_pHashTable[nHash % m_nHashTableSize]) {
                *at = found->pNext;
                found->pNext = m_pHashTable[nHash % m_nHashTableSize];
                m_pHashTable[nHash % m_nHashTableSize] = found;
                ++m_nOrderVersion;
            }
            return found;
        }
        CAssoc** link = &m_pHashTable[nHash % m_nHashTableSize];
        CAssoc* const head = *link;
        for (CAssoc* p = head; p; link = &p->pNext, p = p->pNext) {
            if (p->nHashValue == nHash && p->key.str() == key) {
                if (p != head) {
                    *link = p->pNext;
                    p->pNext = head;
                    m_pHashTable[nHash % m_nHashTableSize] = p;
                    ++m_nOrderVersion;
                }
                return p;
            }
        }
        return nullptr;
    }

    bool Lookup(std::u16string_view key, VALUE& rValue) {
        uint32_t nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (!p)
            return false;
        rValue = p->value;
        return true;
    }

    // A missing key gets a default-constructed value.
    VALUE& operator[](std::u16string_view key) {
        return FindOrAdd(key, [key] { return CString(key); });
    }

    // The same, with the key's text moved into the entry when the key is new, as a load does
    // with each key it has just read.
    VALUE& FindOrInsert(CString&& key) {
        return FindOrAdd(key.str(), [&key] { return std::move(key); });
    }

    void SetAt(std::u16string_view key, ARG_VALUE newValue) { (*this)[key] = newValue; }

private:
    template <class MAKE_KEY>
    VALUE& FindOrAdd(std::u16string_view key, MAKE_KEY makeKey) {
        uint32_t nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p)
            return p->value;
        if (!m_pHashTable)
            AllocTable();
        else if (static_cast<uint64_t>(m_nHashTableSize) * 8 < static_cast<uint64_t>(m_nCount))
            Rehash();
        p = NewAssoc(makeKey());
        p->nHashValue = nHash;
        CAssoc*& bucket = m_pHashTable[nHash % m_nHashTableSize];
        p->pNext = bucket;
        bucket = p;
        ++m_nOrderVersion;
        IndexAdd(p);
        return p->value;
    }

public:
    bool RemoveKey(std::u16string_view key) {
        if (!m_pHashTable)
            return false;
        const uint32_t nHash = HashKey(key);
        CAssoc** link = &m_pHashTable[nHash % m_nHashTableSize];
        for (CAssoc* p = *link; p; link = &p->pNext, p = p->pNext) {
            if (p->nHashValue == nHash && p->key.str() == key) {
                *link = p->pNext;
                IndexRemove(p);
                FreeAssoc(p);
                ++m_nOrderVersion;
                return true;
            }
        }
        return false;
    }

    // The table size stays as it is, so the next insertion allocates a table of that size.
    void RemoveAll() {
        if (m_pHashTable) {
            for (uint32_t i = 0; i < m_nHashTableSize; ++i) {
                for (CAssoc* p = m_pHashTable[i]; p;) {
                    CAssoc* next = p->pNext;
                    p->~CAssoc();
                    p = next;
                }
            }
        }
        m_pHashTable.reset();
        m_pIndex.reset();
        m_nIndexSize = 0;
        m_nCount = 0;
        m_pFreeList = nullptr;
        while (m_pBlocks) {
            Block* next = m_pBlocks->pNext;
            ::operator delete(m_pBlocks, std::align_val_t(alignof(Block)));
            m_pBlocks = next;
        }
        ++m_nOrderVersion;
    }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    uint32_t GetHashTableSize() const { return m_nHashTableSize; }
    int GetBlockSize() const { return m_nBlockSize; }

    POSITION GetStartPosition() const {
        if (m_nCount == 0)
            return nullptr;
        m_nWalkVersion = m_nOrderVersion;
        return BeforeStart();
    }

    // Returns the entry at pos and advances pos to the following entry (null after the last).
    // Looking keys up in the same map during a walk moves entries and reorders the walk.
    CAssoc* GetNextAssoc(POSITION& rNextPosition) const {
#ifndef NDEBUG
        assert(m_nWalkVersion == m_nOrderVersion && "map reordered during a walk over it");
#endif
        CAssoc* p = reinterpret_cast<CAssoc*>(rNextPosition);
        if (rNextPosition == BeforeStart()) {
            p = nullptr;
            for (uint32_t b = 0; b < m_nHashTableSize && !p; ++b)
                p = m_pHashTable[b];
        }
        assert(p);
        CAssoc* next = p->pNext;
        if (!next) {
            for (uint32_t b = p->nHashValue % m_nHashTableSize + 1; b < m_nHashTableSize && !next; ++b)
                next = m_pHashTable[b];
        }
        rNextPosition = reinterpret_cast<POSITION>(next);
        return p;
    }

    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, VALUE& rValue) const {
        CAssoc* p = GetNextAssoc(rNextPosition);
        rKey = p->key;
        rValue = p->value;
    }

private:
    struct Block {
        Block* pNext;
    };
    struct FreeSlot {
        FreeSlot* pNext;
    };
    static constexpr size_t kSlotSize = sizeof(CAssoc) > sizeof(FreeSlot) ? sizeof(CAssoc) : sizeof(FreeSlot);
    static constexpr size_t kSlotAlign = alignof(CAssoc) > alignof(Block) ? alignof(CAssoc) : alignof(Block);
    static constexpr size_t kHeaderSize = (sizeof(Block) + kSlotAlign - 1) / kSlotAlign * kSlotAlign;

    static POSITION BeforeStart() { return reinterpret_cast<POSITION>(~uintptr_t(0)); }

    // The index: a power-of-two table at most half full, each slot an entry's stored hash and
    // the entry (null when free). Small maps have none; their chains are short.
    struct IndexSlot {
        uint32_t nHash;
        CAssoc* p;
    };
    static constexpr int kIndexFrom = 64;

    size_t IndexHome(uint32_t nHash) const {
        // Fibonacci hashing spreads the stored hash, whose low bits vary little between keys.
        return static_cast<size_t>((static_cast<uint64_t>(nHash) * 0x9E3779B97F4A7C15u) >> 32) & (m_nIndexSize - 1);
    }

    CAssoc* IndexFind(std::u16string_view key, uint32_t nHash) const {
        for (size_t i = IndexHome(nHash);; i = (i + 1) & (m_nIndexSize - 1)) {
            const IndexSlot& slot = m_pIndex[i];
            if (!slot.p || (slot.nHash == nHash && slot.p->key.str() == key))
                return slot.p;
        }
    }

    void IndexPlace(CAssoc* p) {
        size_t i = IndexHome(p->nHashValue);
        while (m_pIndex[i].p)
            i = (i + 1) & (m_nIndexSize - 1);
        m_pIndex[i] = IndexSlot{p->nHashValue, p};
    }

    // Called once p is counted and linked.
    void IndexAdd(CAssoc* p) {
        if (m_pIndex && static_cast<size_t>(m_nCount) * 2 <= m_nIndexSize) {
            IndexPlace(p);
            return;
        }
        if (!m_pIndex && m_nCount < kIndexFrom)
            return;
        // (Re)built from the chains, p among them, at least three times the entries.
        size_t size = 16;
        while (size < static_cast<size_t>(m_nCount) * 3)
            size *= 2;
        m_pIndex.reset(new IndexSlot[size]());
        m_nIndexSize = size;
        for (uint32_t b = 0; b < m_nHashTableSize; ++b)
            for (CAssoc* q = m_pHashTable[b]; q; q = q->pNext)
                IndexPlace(q);
    }

    // Linear probing with the later slots of the run shifted back over the gap.
    void IndexRemove(CAssoc* p) {
        if (!m_pIndex)
            return;
        size_t i = IndexHome(p->nHashValue);
        while (m_pIndex[i].p != p)
            i = (i + 1) & (m_nIndexSize - 1);
        for (size_t j = (i + 1) & (m_nIndexSize - 1); m_pIndex[j].p; j = (j + 1) & (m_nIndexSize - 1)) {
            const size_t home = IndexHome(m_pIndex[j].nHash);
            // The slot at j may fill the gap at i unless its home lies in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                m_pIndex[i] = m_pIndex[j];
                i = j;
            }
        }
        m_pIndex[i] = IndexSlot{0, nullptr};
    }

    void AllocTable() {
        m_pHashTable.reset(new CAssoc*[m_nHashTableSize]);
        std::memset(m_pHashTable.get(), 0, sizeof(CAssoc*) * m_nHashTableSize);
    }

    static uint32_t NextTableSize(uint32_t size) {
        static const uint32_t kSteps[][2] = {{37, 79},       {79, 163},      {163, 331},    {331, 683},
                                             {683, 1409},    {1409, 3001},   {3001, 6007},  {6007, 12007},
                                             {12007, 24001}, {24001, 48017}, {90522, 90523}};
        for (const auto& step : kSteps)
            if (size <= step[0])
                return step[1];
        return size;
    }

    void Rehash() {
        const uint32_t newSize = NextTableSize(m_nHashTableSize);
        if (newSize == m_nHashTableSize)
            return;
        std::unique_ptr<CAssoc*[]> table(new CAssoc*[newSize]);
        std::memset(table.get(), 0, sizeof(CAssoc*) * newSize);
        for (uint32_t i = 0; i < m_nHashTableSize; ++i) {
            for (CAssoc* p = m_pHashTable[i]; p;) {
                CAssoc* next = p->pNext;
                CAssoc*& bucket = table[p->nHashValue % newSize];
                p->pNext = bucket;
                bucket = p;
                p = next;
            }
        }
        m_pHashTable = std::move(table);
        m_nHashTableSize = newSize;
        ++m_nOrderVersion;
    }

    CAssoc* NewAssoc(CString key) {
        if (!m_pFreeList) {
            m_nBlockSize = m_nCount < 32 ? 10 : m_nCount < 96 ? 32 : m_nCount < 288 ? 96 : m_nCount < 864 ? 288 : 864;
            auto* raw = static_cast<unsigned char*>(::operator new(
                kHeaderSize + kSlotSize * static_cast<size_t>(m_nBlockSize), std::align_val_t(alignof(Block))));
            Block* block = new (raw) Block{m_pBlocks};
            m_pBlocks = block;
            // Pushed last to first so that the block's first entry is handed out first.
            for (int i = m_nBlockSize - 1; i >= 0; --i)
                m_pFreeList = new (raw + kHeaderSize + kSlotSize * static_cast<size_t>(i)) FreeSlot{m_pFreeList};
        }
        FreeSlot* slot = m_pFreeList;
        m_pFreeList = slot->pNext;
        slot->~FreeSlot();
        CAssoc* p = new (static_cast<void*>(slot)) CAssoc{nullptr, 0, std::move(key), VALUE()};
        ++m_nCount;
        return p;
    }

    void FreeAssoc(CAssoc* p) {
        p->~CAssoc();
        m_pFreeList = new (static_cast<void*>(p)) FreeSlot{m_pFreeList};
        --m_nCount;
        if (m_nCount == 0)
            RemoveAll();
    }

    void Swap(CStringMap& other) noexcept {
        std::swap(m_pHashTable, other.m_pHashTable);
        std::swap(m_nHashTableSize, other.m_nHashTableSize);
        std::swap(m_nCount, other.m_nCount);
        std::swap(m_pFreeList, other.m_pFreeList);
        std::swap(m_pBlocks, other.m_pBlocks);
        std::swap(m_nBlockSize, other.m_nBlockSize);
        std::swap(m_pIndex, other.m_pIndex);
        std::swap(m_nIndexSize, other.m_nIndexSize);
        ++m_nOrderVersion;
        ++other.m_nOrderVersion;
    }

    std::unique_ptr<CAssoc*[]> m_pHashTable;
    uint32_t m_nHashTableSize = 17;
    int m_nCount = 0;
    FreeSlot* m_pFreeList = nullptr;
    Block* m_pBlocks = nullptr;
    int m_nBlockSize = 10;
    std::unique_ptr<IndexSlot[]> m_pIndex;
    size_t m_nIndexSize = 0;
    // Present in every build so the layout does not depend on NDEBUG; only debug builds check it.
    uint64_t m_nOrderVersion = 0;
    mutable uint64_t m_nWalkVersion = 0;
};
