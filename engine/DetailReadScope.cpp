#include "engine/DetailReadScope.h"

namespace {

// Per thread: a scope serves the loads of the thread that opened it and of no other.
thread_local CDetailReadScope* g_pActiveScope = nullptr;

} // namespace

CDetailReadScope::CDetailReadScope() : m_pPrevious(g_pActiveScope) { g_pActiveScope = this; }

CDetailReadScope::~CDetailReadScope() { g_pActiveScope = m_pPrevious; }

template <class RECORD>
bool CDetailReadScope::Read(const CString& path, int64_t offset, RECORD& record) {
    if (!m_reader.IsOpen() || m_strPath != path) {
        m_strPath.Empty();
        if (!m_reader.Open(path))
            return false;
        m_strPath = path;
    }
    return m_reader.Read(offset, record);
}

bool ReadKeywordDetailRecord(const CString& path, int64_t offset, CKeywordResultData& data) {
    return g_pActiveScope ? g_pActiveScope->Read(path, offset, data) : ReadKeywordRecordAt(path, offset, data);
}

bool ReadDomainDetailRecord(const CString& path, int64_t offset, CDomainResultData& data) {
    return g_pActiveScope ? g_pActiveScope->Read(path, offset, data) : ReadDomainRecordAt(path, offset, data);
}
