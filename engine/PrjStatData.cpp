#include "engine/PrjStatData.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "engine/StatArchive.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Thread.h"
#include "platform/Utf.h"

namespace {

// Records are gathered in memory and handed to the file in large pieces by a writer thread, so
// formatting the next piece overlaps writing the last. The offsets are the bytes handed over
// plus those still gathered, so they are true file positions.
class CStatFileSink {
public:
    explicit CStatFileSink(CAtomicFile& file) : m_file(file) { m_ar.Reserve(kChunk + kChunk / 4); }
    ~CStatFileSink() { StopWriter(); }
    CStatFileSink(const CStatFileSink&) = delete;
    CStatFileSink& operator=(const CStatFileSink&) = delete;

    CArchiveWriter& Archive() { return m_ar; }
    int64_t Position() const { return static_cast<int64_t>(m_nHanded + m_ar.GetPosition()); }

    bool Spill() { return m_ar.Bytes().size() < kChunk ? !Failed() : Hand(); }
    // Hands over the rest and waits until everything is written.
    bool Flush() {
        Hand();
        StopWriter();
        return !m_bFailed;
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    static constexpr size_t kMaxQueued = 2;

    bool Failed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bFailed;
    }

    bool Hand() {
        std::vector<uint8_t>& bytes = m_ar.Bytes();
        if (bytes.empty())
            return !Failed();
        if (!m_writer.joinable() && !m_bWriteHere) {
            std::string why;
            m_bWriteHere = !TryStartThread(
                m_writer, [this] { WriteQueued(); }, why);
            if (m_bWriteHere)
                VARNOLT_LOG_ERROR(FormatStringA("no writer thread (%s); the statistics are written on this one", why));
        }
        if (m_bWriteHere)
            return WriteHere(bytes);
        std::vector<uint8_t> next;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_queue.size() < kMaxQueued || m_bFailed; });
            if (m_bFailed)
                return false;
            m_nHanded += bytes.size();
            m_queue.push_back(std::move(bytes));
            if (!m_spare.empty()) {
                next = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        m_cv.notify_all();
        next.clear();
        next.reserve(kChunk + kChunk / 4);
        bytes = std::move(next);
        return true;
    }

    // Without a writer thread: the piece goes to the file at once, on the caller's thread.
    bool WriteHere(std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFailed = m_bFailed || !m_file.Write(bytes.data(), bytes.size());
        m_nHanded += bytes.size();
        bytes.clear();
        return !m_bFailed;
    }

    void WriteQueued() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return !m_queue.empty() || m_bStop; });
            if (m_queue.empty())
                return;
            std::vector<uint8_t> chunk = std::move(m_queue.front());
            m_queue.pop_front();
            const bool failed = m_bFailed;
            lock.unlock();
            const bool ok = failed || m_file.Write(chunk.data(), chunk.size());
            lock.lock();
            m_bFailed = m_bFailed || !ok;
            m_spare.push_back(std::move(chunk));
            m_cv.notify_all();
        }
    }

    void StopWriter() {
        if (!m_writer.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_cv.notify_all();
        m_writer.join();
    }

    CAtomicFile& m_file;
    CArchiveWriter m_ar;
    uint64_t m_nHanded = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::vector<uint8_t>> m_spare;
    bool m_bFailed = false;
    bool m_bStop = false;
    bool m_bWriteHere = false; // the writer thread could not be started
    std::thread m_writer;
};

bool WriteKeywordStat(CStatFileSink& sink, CKeywordStatData& stat, CPrjStatData& prj) {
    CArchiveWriter& ar = sink.Archive();
    ar.WriteU32(kKeywordStatMagic);
    ar.WriteU32(kKeywordStatVersion);
    ar.WriteString(stat.m_strInfo1);
    ar.WriteString(stat.m_strInfo2);
    ar.WriteString(stat.m_strInfo3);
    ar.WriteString(stat.m_strInfo4);
    ar.WriteString(stat.m_strInfo5);

    ar.WriteU32(static_cast<uint32_t>(stat.m_mapKeywords.GetCount()));
    for (POSITION pos = stat.m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = stat.m_mapKeywords.GetNextAssoc(pos);
        const CKeywordResultData& data = p->value;
        ar.WriteString(p->key);
        CPrjKeywordData& e = prj.m_mapKeywords[p->key];
        e.m_nOffset = sink.Position();
        e.m_nTotalResults = data.m_nTotalResults;
        e.m_nAdCount = data.m_arrAds.GetSize();
        e.m_nMetricA = data.m_nMetricA;
        e.m_fMetricB = data.m_fMetricB;
        e.m_fMetricC = data.m_fMetricC;
        e.m_nMetricD = data.m_nMetricD;
        e.m_nMetricE = data.m_nMetricE;
        e.m_fMetricF = data.m_fMetricF;
        e.m_fMetricG = data.m_fMetricG;
        data.Store(ar);
        if (!sink.Spill())
            return false;
    }

    ar.WriteU32(static_cast<uint32_t>(stat.m_mapDomains.GetCount()));
    for (POSITION pos = stat.m_mapDomains.GetStartPosition(); pos;) {
        const auto* p = stat.m_mapDomains.GetNextAssoc(pos);
        const CDomainResultData& data = p->value;
        ar.WriteString(p->key);
        CPrjDomainData& d = prj.m_mapDomains[p->key];
        d.m_nOffset = sink.Position();
        d.m_nResultKeywords = data.m_mapResults.GetCount();
        d.m_nAdKeywords = data.m_mapAds.GetCount();
        d.m_fAvgAdPosition = CalcAvgAdPosition(data.m_mapAds);
        d.m_fAvgSearchPosition = CalcAvgSearchPosition(data.m_mapResults);
        d.m_fAdRank = CalcAdRank(stat, data.m_mapAds);
        d.m_fSearchRank = CalcSearchRank(stat, data.m_mapResults);
        d.m_fSumMetricF = data.m_fSumMetricF;
        d.m_fSumMetricG = data.m_fSumMetricG;
        d.m_fSumMetricD = data.m_fSumMetricD;
        d.m_fSumMetricE = data.m_fSumMetricE;
        data.Store(ar);
        if (!sink.Spill())
            return false;
    }
    return sink.Flush();
}

template <class SUMMARY>
bool WriteSummaries(CStatFileSink& sink, const CStringMap<SUMMARY>& map) {
    CArchiveWriter& ar = sink.Archive();
    ar.WriteU32(static_cast<uint32_t>(map.GetCount()));
    for (POSITION pos = map.GetStartPosition(); pos;) {
        const auto* p = map.GetNextAssoc(pos);
        ar.WriteString(p->key);
        p->value.Store(ar);
        if (!sink.Spill())
            return false;
    }
    return true;
}

bool WritePrjStat(CStatFileSink& sink, const CPrjStatData& prj) {
    CArchiveWriter& ar = sink.Archive();
    ar.WriteU32(kPrjStatMagic);
    ar.WriteU32(kPrjStatVersion);
    ar.WriteTime(prj.m_tLastUpdate);
    return WriteSummaries(sink, prj.m_mapKeywords) && WriteSummaries(sink, prj.m_mapDomains) && sink.Flush();
}

bool WrongMagic(CArchiveReader& ar, uint32_t expected, const CString& path) {
    uint32_t magic = 0;
    if (!ar.ReadU32(magic))
        return true;
    if (magic != expected) {
        LogError("Statistics file \"%s\" has the wrong magic 0x%08X", path, magic);
        return true;
    }
    return false;
}

// Empty for an empty path: a project without a folder has no pending files either, and ".next"
// alone would name a file in the working folder.
CString PendingName(const CString& path) { return path.IsEmpty() ? CString() : path + u".next"; }

// Finishes the renames of a committed pair, or drops an uncommitted ostat.dat.next.
bool RecoverPendingPair(const CString& ostatPath, const CString& prjstatPath) {
    const std::string ostat = NativePath(ostatPath), prjstat = NativePath(prjstatPath);
    const std::string ostatNext = NativePath(PendingName(ostatPath)),
                      prjstatNext = NativePath(PendingName(prjstatPath));
    if (!PathExists(prjstatNext)) {
        if (PathExists(ostatNext) && ::unlink(ostatNext.c_str()) != 0)
            return false;
        return true;
    }
    if (PathExists(ostatNext)) {
        if (::rename(ostatNext.c_str(), ostat.c_str()) != 0)
            return false;
        // ostat.dat must be in place before prjstat.dat.next goes, or a crash could strand it.
        if (!SyncFolder(ostat))
            return false;
    }
    if (::rename(prjstatNext.c_str(), prjstat.c_str()) != 0)
        return false;
    return SyncFolder(prjstat);
}

} // namespace

void CPrjKeywordData::Store(CArchiveWriter& ar) const {
    ar.WriteI64(m_nOffset);
    ar.WriteI64(m_nTotalResults);
    ar.WriteI32(m_nAdCount);
    StoreMetrics(ar, *this);
}

bool CPrjKeywordData::Load(CArchiveReader& ar) {
    return ar.ReadI64(m_nOffset) && ar.ReadI64(m_nTotalResults) && ar.ReadI32(m_nAdCount) && LoadMetrics(ar, *this);
}

void CPrjDomainData::Store(CArchiveWriter& ar) const {
    ar.WriteI64(m_nOffset);
    ar.WriteI64(m_nResultKeywords);
    ar.WriteI32(m_nAdKeywords);
    ar.WriteFloat(m_fAvgAdPosition);
    ar.WriteFloat(m_fAvgSearchPosition);
    ar.WriteFloat(m_fSearchRank);
    ar.WriteFloat(m_fAdRank);
    ar.WriteFloat(m_fSumMetricF);
    ar.WriteFloat(m_fSumMetricG);
    ar.WriteFloat(m_fSumMetricD);
    ar.WriteFloat(m_fSumMetricE);
}

bool CPrjDomainData::Load(CArchiveReader& ar) {
    return ar.ReadI64(m_nOffset) && ar.ReadI64(m_nResultKeywords) && ar.ReadI32(m_nAdKeywords) &&
           ar.ReadFloat(m_fAvgAdPosition) && ar.ReadFloat(m_fAvgSearchPosition) && ar.ReadFloat(m_fSearchRank) &&
           ar.ReadFloat(m_fAdRank) && ar.ReadFloat(m_fSumMetricF) && ar.ReadFloat(m_fSumMetricG) &&
           ar.ReadFloat(m_fSumMetricD) && ar.ReadFloat(m_fSumMetricE);
}

bool SaveKeywordStatFile(CKeywordStatData& stat, const CString& path, CPrjStatData& prj) {
    prj.Clear();
    CAtomicFile file;
    if (!file.Open(path))
        return false;
    bool ok;
    {
        CStatFileSink sink(file); // its writer thread is done with the file when it goes
        ok = WriteKeywordStat(sink, stat, prj);
    }
    return ok && file.Close();
}

bool SavePrjStatFile(const CPrjStatData& prj, const CString& path) {
    CAtomicFile file;
    if (!file.Open(path))
        return false;
    bool ok;
    {
        CStatFileSink sink(file);
        ok = WritePrjStat(sink, prj);
    }
    return ok && file.Close();
}

bool LoadKeywordStatFile(CKeywordStatData& stat, const CString& path) {
    stat.Clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    CArchiveReader ar(bytes);
    if (WrongMagic(ar, kKeywordStatMagic, path))
        return false;
    stat.Clear();
    uint32_t version = 0;
    if (!ar.ReadU32(version))
        return false;
    stat.m_nVersion = static_cast<int32_t>(version);
    if (!(ar.ReadString(stat.m_strInfo1) && ar.ReadString(stat.m_strInfo2) && ar.ReadString(stat.m_strInfo3) &&
          ar.ReadString(stat.m_strInfo4) && ar.ReadString(stat.m_strInfo5)))
        return false;
    return LoadMapEntries(ar, stat.m_mapKeywords, CKeywordResultData::kMinStoredBytes) &&
           LoadMapEntries(ar, stat.m_mapDomains, CDomainResultData::kMinStoredBytes);
}

namespace {

bool LoadPrjStat(CPrjStatData& prj, const CString& path, const CFileBytes& bytes) {
    CArchiveReader ar(bytes.Data(), bytes.Size());
    if (WrongMagic(ar, kPrjStatMagic, path))
        return false;
    uint32_t version = 0;
    if (!ar.ReadU32(version))
        return false;
    prj.m_nVersion = static_cast<int32_t>(version);
    if (!ar.ReadTime(prj.m_tLastUpdate))
        return false;
    return LoadMapEntries(ar, prj.m_mapKeywords, CPrjKeywordData::kStoredBytes) &&
           LoadMapEntries(ar, prj.m_mapDomains, CPrjDomainData::kStoredBytes);
}

// A thread keeps at most this much between two summaries it reads.
constexpr size_t kKeptSummaryBytes = size_t{8} << 20;

} // namespace

bool LoadPrjStatFile(CPrjStatData& prj, const CString& path) {
    prj.Clear();
    // Start-up reads every project's summary, several threads side by side: each thread reads
    // them one after another into the same block.
    thread_local CFileBytes bytes;
    if (!bytes.Read(path))
        return false;
    const bool ok = LoadPrjStat(prj, path, bytes);
    if (bytes.Capacity() > kKeptSummaryBytes)
        bytes.Release();
    return ok;
}

CStatRecordReader::~CStatRecordReader() { Close(); }

bool CStatRecordReader::Open(const CString& path) {
    Close();
    m_fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

bool CStatRecordReader::Close() {
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool CStatRecordReader::ReadMore(int64_t offset, size_t& have, uint64_t window) {
    // The buffer is kept from read to read; only the bytes read for this record count.
    if (m_buffer.size() < window)
        m_buffer.resize(static_cast<size_t>(window));
    while (have < window) {
        const ssize_t n = ::pread(m_fd, m_buffer.data() + have, static_cast<size_t>(window) - have,
                                  offset + static_cast<off_t>(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// A keyword's record loads the same whatever a failed try left in it (its arrays are sized and
// filled again), so from its extent it is decoded once. A competitor's record keeps the table
// sizes its maps grew to in a failed try, and those set the order of its entries: it is decoded
// once too, but with its tables sized as the tries of the growing windows would have left them.
template <class RECORD>
constexpr bool kDecodedOnceFromItsExtent = std::is_same_v<RECORD, CKeywordResultData>;

constexpr uint64_t kFirstWindow = 8 * 1024;

// A competitor's record whose bytes are all in data, decoded once with its maps' tables at the
// sizes the failed tries of the growing windows would have left them at, which gives the
// entries in the order those tries give them. False, with the record's table sizes as they
// were, when the bytes do not hold the record as stored.
bool DecodeAsAfterTries(CDomainResultData& record, const uint8_t* data, size_t size, uint64_t remain) {
    CDomainResultData::CStoredLayout layout;
    if (!CDomainResultData::ScanLayout(data, size, layout))
        return false;
    const uint32_t adsBefore = record.m_mapAds.GetHashTableSize();
    const uint32_t resultsBefore = record.m_mapResults.GetHashTableSize();
    uint32_t ads = adsBefore, results = resultsBefore;
    for (uint64_t window = std::min(remain, kFirstWindow); window < layout.end; window = std::min(remain, window * 4))
        CDomainResultData::SizesAfterFailedLoad(layout, window, ads, results);
    auto setSizes = [&](uint32_t adsSize, uint32_t resultsSize) {
        record.m_mapAds.RemoveAll();
        record.m_mapAds.InitHashTable(adsSize, false);
        record.m_mapResults.RemoveAll();
        record.m_mapResults.InitHashTable(resultsSize, false);
    };
    setSizes(ads, results);
    CArchiveReader ar(data, size);
    // A key stored twice would be one entry fewer than the tries counted on.
    if (record.Load(ar) && static_cast<uint32_t>(record.m_mapAds.GetCount()) == layout.ads &&
        static_cast<uint32_t>(record.m_mapResults.GetCount()) == layout.results)
        return true;
    setSizes(adsBefore, resultsBefore);
    return false;
}

} // namespace

// Decodes from offset a window of the file large enough for one record: start small and widen
// only while the record runs past the window. The bytes are read once, all of the extent at
// the start when it is known. A read costs about the record's size and never allocates more
// than the file holds behind the offset.
template <class RECORD>
bool CStatRecordReader::ReadRecord(int64_t offset, RECORD& record, uint64_t extent) {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || offset < 0 || offset > st.st_size)
        return false;
    const uint64_t remain = static_cast<uint64_t>(st.st_size - offset);
    size_t have = 0;
    auto decode = [&](uint64_t window) {
        CArchiveReader ar(m_buffer.data(), static_cast<size_t>(window));
        return record.Load(ar);
    };
    if (extent > 0) {
        const uint64_t window = std::min(extent, remain);
        if (!ReadMore(offset, have, window))
            return false;
        if constexpr (kDecodedOnceFromItsExtent<RECORD>) {
            if (decode(window))
                return true;
            if (window == remain)
                return false;
        } else {
            if (DecodeAsAfterTries(record, m_buffer.data(), static_cast<size_t>(window), remain))
                return true;
        }
    }
    for (uint64_t window = std::min(remain, kFirstWindow);; window = std::min(remain, window * 4)) {
        if (!ReadMore(offset, have, window))
            return false;
        if (decode(window))
            return true;
        if (window == remain)
            return false;
    }
}

template bool CStatRecordReader::ReadRecord(int64_t, CKeywordResultData&, uint64_t);
template bool CStatRecordReader::ReadRecord(int64_t, CDomainResultData&, uint64_t);

void CRecordExtents::Build(const CPrjStatData& prj) {
    m_offsets.clear();
    m_offsets.reserve(static_cast<size_t>(prj.m_mapKeywords.GetCount() + prj.m_mapDomains.GetCount()));
    for (POSITION pos = prj.m_mapKeywords.GetStartPosition(); pos;)
        m_offsets.push_back(prj.m_mapKeywords.GetNextAssoc(pos)->value.m_nOffset);
    for (POSITION pos = prj.m_mapDomains.GetStartPosition(); pos;)
        m_offsets.push_back(prj.m_mapDomains.GetNextAssoc(pos)->value.m_nOffset);
    std::sort(m_offsets.begin(), m_offsets.end());
}

uint64_t CRecordExtents::ExtentOf(int64_t offset) const {
    auto at = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
    if (at == m_offsets.end() || *at != offset)
        return 0;
    auto next = std::upper_bound(at, m_offsets.end(), offset);
    return next == m_offsets.end() ? kToFileEnd : static_cast<uint64_t>(*next - offset);
}

namespace {

template <class RECORD>
bool ReadRecordAt(const CString& path, int64_t offset, RECORD& record, uint64_t extent) {
    CStatRecordReader reader;
    if (!reader.Open(path))
        return false;
    const bool ok = reader.Read(offset, record, extent);
    return reader.Close() && ok;
}

} // namespace

bool ReadKeywordRecordAt(const CString& path, int64_t offset, CKeywordResultData& data, uint64_t extent) {
    return ReadRecordAt(path, offset, data, extent);
}

bool ReadDomainRecordAt(const CString& path, int64_t offset, CDomainResultData& data, uint64_t extent) {
    return ReadRecordAt(path, offset, data, extent);
}

bool CStatFilePair::WriteKeywordStat(CKeywordStatData& stat, const CString& ostatPath, CPrjStatData& prj) {
    m_bOstatWritten = false;
    // A summary written before this ostat.dat holds the offsets of the one it replaces.
    m_bPrjstatWritten = false;
    m_prjstat.Abandon();
    m_strOstatPath = ostatPath;
    prj.Clear();
    if (!m_ostat.Open(PendingName(ostatPath)))
        return false;
    bool ok;
    {
        CStatFileSink sink(m_ostat);
        ok = ::WriteKeywordStat(sink, stat, prj);
    }
    m_bOstatWritten = ok && m_ostat.Finish();
    if (!m_bOstatWritten)
        m_ostat.Abandon();
    return m_bOstatWritten;
}

bool CStatFilePair::WritePrjStat(const CPrjStatData& prj, const CString& prjstatPath) {
    m_bPrjstatWritten = false;
    m_strPrjstatPath = prjstatPath;
    if (!m_prjstat.Open(PendingName(prjstatPath)))
        return false;
    bool ok;
    {
        CStatFileSink sink(m_prjstat);
        ok = ::WritePrjStat(sink, prj);
    }
    m_bPrjstatWritten = ok && m_prjstat.Finish();
    if (!m_bPrjstatWritten)
        m_prjstat.Abandon();
    return m_bPrjstatWritten;
}

bool CStatFilePair::Commit() {
    const bool ready = m_bOstatWritten && m_bPrjstatWritten;
    m_bOstatWritten = m_bPrjstatWritten = false;
    // An interrupted earlier commit is finished first, so its pending files cannot later be
    // taken for this one's.
    if (!ready || !RecoverStatFilePair(m_strOstatPath, m_strPrjstatPath)) {
        m_ostat.Abandon();
        m_prjstat.Abandon();
        return false;
    }
    // ostat.dat.next alone is a pair not yet committed; prjstat.dat.next appearing commits it.
    if (!m_ostat.Commit()) {
        m_prjstat.Abandon();
        return false;
    }
    if (!m_prjstat.Commit()) {
        ::unlink(NativePath(PendingName(m_strOstatPath)).c_str());
        return false;
    }
    return RecoverStatFilePair(m_strOstatPath, m_strPrjstatPath);
}

bool RecoverStatFilePair(const CString& ostatPath, const CString& prjstatPath) {
    // A project without a folder has no files; its pending names would point into the
    // working folder.
    if (ostatPath.IsEmpty() || prjstatPath.IsEmpty())
        return true;
    const bool ok = RecoverPendingPair(ostatPath, prjstatPath);
    // Saves cut short leave their temporary files (each up to the file's size); nothing else
    // would ever remove them.
    RemoveStaleTempFiles({ostatPath, prjstatPath, PendingName(ostatPath), PendingName(prjstatPath)});
    return ok;
}
