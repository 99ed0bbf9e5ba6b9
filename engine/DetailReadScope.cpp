#include "engine/DetailReadScope.h"

namespace {

// Per thread: a scope serves the loads of the thread that opened it and of no other.
thread_local CDetailReadScope* g_pActiveScope = nullptr;

} // namespace

CDetailReadScope::CDetailReadScope() : m_pPrevious(g_pActiveScope) { g_pActiveScope = this; }

CDetailReadScope::~CDetailReadScope() { g_pActiveScope = m_pPrevious; }

template <class RECORD>
bool CDetailReadScope::Read(const CString& path, int64_t offset, RECORD& record, uint64_t extent) {
    if (!m_reader.IsOpen() || m_strPath != path) {
        m_strPath.Empty();
        if (!m_reader.Open(path))
            return false;
        m_strPath = path;
    }
    return m_reader.Read(offset, record, extent);
}

bool ReadKeywordDetailRecord(const CString& path, int64_t offset, CKeywordResultData& data, uint64_t extent) {
    return g_pActiveScope ? g_pActiveScope->Read(path, offset, data, extent)
                          : ReadKeywordRecordAt(path, offset, data, extent);
}

bool ReadDomainDetailRecord(const CString& path, int64_t offset, CDomainResultData& data, uint64_t extent) {
    return g_pActiveScope ? g_pActiveScope->Read(path, offset, data, extent)
                          : ReadDomainRecordAt(path, offset, data, extent);
}
