// A project's two statistics files: ostat.dat holds every keyword and competitor record in
// full, prjstat.dat one small summary of each with the byte offset of its full record, so the
// lists load quickly and one record is read back by offset when it is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/KeywordStatData.h"
#include "lib/src/Tovan/StringMap.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/String.h"

constexpr uint32_t kKeywordStatMagic = 0x4644534B; // "KSDF"
constexpr uint32_t kKeywordStatVersion = 2;
constexpr uint32_t kPrjStatMagic = 0x46445350; // "PSDF"
constexpr uint32_t kPrjStatVersion = 1;

class CPrjKeywordData {
public:
    int64_t m_nOffset = 0; // first byte of the keyword's record in ostat.dat, after its key
    int64_t m_nTotalResults = 0;
    int32_t m_nAdCount = 0;
    int32_t m_nMetricA = 0;
    float m_fMetricB = 0;
    float m_fMetricC = 0;
    int32_t m_nMetricD = 0;
    int32_t m_nMetricE = 0;
    float m_fMetricF = 0;
    float m_fMetricG = 0;

    static constexpr uint64_t kStoredBytes = 48;

    void Store(CArchiveWriter& ar) const;
    bool Load(CArchiveReader& ar);

    friend bool operator==(const CPrjKeywordData&, const CPrjKeywordData&) = default;
};

class CPrjDomainData {
public:
    int64_t m_nOffset = 0; // first byte of the competitor's record in ostat.dat, after its key
    int64_t m_nResultKeywords = 0;
    int32_t m_nAdKeywords = 0;
    float m_fAvgAdPosition = 0;
    float m_fAvgSearchPosition = 0;
    float m_fAdRank = 0;
    float m_fSearchRank = 0;
    float m_fSumMetricF = 0;
    float m_fSumMetricG = 0;
    float m_fSumMetricD = 0;
    float m_fSumMetricE = 0;

    static constexpr uint64_t kStoredBytes = 52;

    // On disk the Search Rank stands before the Ad Rank.
    void Store(CArchiveWriter& ar) const;
    bool Load(CArchiveReader& ar);

    friend bool operator==(const CPrjDomainData&, const CPrjDomainData&) = default;
};

class CPrjStatData {
public:
    int32_t m_nVersion = 0;
    CStringMap<CPrjKeywordData> m_mapKeywords;
    CStringMap<CPrjDomainData> m_mapDomains;
    int64_t m_tLastUpdate = 0; // seconds since 1970 UTC; 0 = never analysed

    // Both maps emptied and the update time 0, as a project that was never analysed.
    void Clear() {
        m_mapKeywords.RemoveAll();
        m_mapDomains.RemoveAll();
        m_tLastUpdate = 0;
    }
};

// Writes ostat.dat and refills the summary's two maps while writing (its time is set to 0).
// The keyword map of stat is reordered by the rank lookups.
bool SaveKeywordStatFile(CKeywordStatData& stat, const CString& path, CPrjStatData& prj);
bool LoadKeywordStatFile(CKeywordStatData& stat, const CString& path);
bool SavePrjStatFile(const CPrjStatData& prj, const CString& path);
bool LoadPrjStatFile(CPrjStatData& prj, const CString& path);

// How many bytes of ostat.dat a record may take: from its offset up to the next record's
// offset that the summary gives, or (kToFileEnd) up to the file's end; 0 when not known.
// An extent only spares the reader from guessing: one that is wrong costs time, never the
// record, since a record that does not load from its extent is read as if none were known.
constexpr uint64_t kToFileEnd = UINT64_MAX;

class CRecordExtents {
public:
    void Build(const CPrjStatData& prj);
    void Clear() { m_offsets.clear(); }
    uint64_t ExtentOf(int64_t offset) const;

private:
    std::vector<int64_t> m_offsets; // every record's offset, ascending
};

// One record read at a stored offset, without reading the rest of ostat.dat.
bool ReadKeywordRecordAt(const CString& path, int64_t offset, CKeywordResultData& data, uint64_t extent = 0);
bool ReadDomainRecordAt(const CString& path, int64_t offset, CDomainResultData& data, uint64_t extent = 0);

// ostat.dat held open for many records read by offset, as an export reads thousands of them.
// Each read is bounded by the file's size at that moment and fails on a record that does not
// load, like ReadKeywordRecordAt.
class CStatRecordReader {
public:
    CStatRecordReader() = default;
    ~CStatRecordReader();
    CStatRecordReader(const CStatRecordReader&) = delete;
    CStatRecordReader& operator=(const CStatRecordReader&) = delete;

    bool Open(const CString& path);
    // False when the close fails; an unopened reader closes successfully.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool Read(int64_t offset, CKeywordResultData& data, uint64_t extent = 0) {
        return ReadRecord(offset, data, extent);
    }
    bool Read(int64_t offset, CDomainResultData& data, uint64_t extent = 0) { return ReadRecord(offset, data, extent); }

private:
    template <class RECORD>
    bool ReadRecord(int64_t offset, RECORD& record, uint64_t extent);
    // Reads the bytes from offset + have up to offset + window into the buffer.
    bool ReadMore(int64_t offset, size_t& have, uint64_t window);

    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
};

// Saving the pair at the end of an analysis: each file is written and synced beside its final
// name, and only when both are complete are they put in place, ostat.dat first. The summary's
// offsets point into the ostat.dat written with it, so the two must never be mixed: the renames
// go through fixed ".next" names that RecoverStatFilePair completes or discards after a crash.
class CStatFilePair {
public:
    // ostat.dat's content; refills prj's maps as SaveKeywordStatFile does. A summary written
    // before it no longer matches, so it must be written again before Commit.
    bool WriteKeywordStat(CKeywordStatData& stat, const CString& ostatPath, CPrjStatData& prj);
    bool WritePrjStat(const CPrjStatData& prj, const CString& prjstatPath);
    // Puts both in place when both were written; otherwise leaves the old pair as it was.
    bool Commit();

private:
    CAtomicFile m_ostat;
    CAtomicFile m_prjstat;
    CString m_strOstatPath;
    CString m_strPrjstatPath;
    bool m_bOstatWritten = false;
    bool m_bPrjstatWritten = false;
};

// Finishes a pair whose commit was interrupted, or drops a half-made one, and removes the
// temporary files that saves of either file (or of its ".next" name) left when they were cut
// short, never one that a save of this process is writing; call before reading the pair. False
// when a pending file could not be put in place.
bool RecoverStatFilePair(const CString& ostatPath, const CString& prjstatPath);
