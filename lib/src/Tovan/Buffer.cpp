#include "lib/src/Tovan/Buffer.h"

#include <new>

#include "lib/src/Tovan/Log.h"

CBuffer::~CBuffer() = default;

void CBuffer::Free() {
    m_pData.reset();
    m_nSize = 0;
}

bool CBuffer::Alloc(int size) {
    Free();
    if (size <= 0) {
        VARNOLT_LOG_ERROR(FormatStringA("invalid buffer size %d", size));
        return false;
    }
    m_pData.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!m_pData) {
        VARNOLT_LOG_ERROR(FormatStringA("cannot allocate %d bytes", size));
        return false;
    }
    m_nSize = size;
    return true;
}
