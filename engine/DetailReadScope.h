// A run of detail loads through one open ostat.dat. While a scope lives, the data manager's
// detail loads read through a file kept open instead of opening it for every record, as an
// export reads thousands of records in a row; a load from another project's file reopens it.
// Every read is bounded and checked as a single one is. A scope serves only the thread it
// lives on.
#pragma once

#include <cstdint>

#include "engine/PrjStatData.h"
#include "platform/String.h"

class CDetailReadScope {
public:
    CDetailReadScope();
    ~CDetailReadScope();
    CDetailReadScope(const CDetailReadScope&) = delete;
    CDetailReadScope& operator=(const CDetailReadScope&) = delete;

private:
    friend bool ReadKeywordDetailRecord(const CString& path, int64_t offset, CKeywordResultData& data, uint64_t extent);
    friend bool ReadDomainDetailRecord(const CString& path, int64_t offset, CDomainResultData& data, uint64_t extent);
    template <class RECORD>
    bool Read(const CString& path, int64_t offset, RECORD& record, uint64_t extent);

    CDetailReadScope* m_pPrevious;
    CStatRecordReader m_reader;
    CString m_strPath;
};

// One record of the file at path: through the live scope's open file, or with the file opened
// for this record alone when no scope lives. extent as for ReadKeywordRecordAt.
bool ReadKeywordDetailRecord(const CString& path, int64_t offset, CKeywordResultData& data, uint64_t extent = 0);
bool ReadDomainDetailRecord(const CString& path, int64_t offset, CDomainResultData& data, uint64_t extent = 0);
