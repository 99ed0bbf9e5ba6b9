// CBuffer: an owned block of bytes, left uninitialised by allocation.
#pragma once

#include <memory>

class CBuffer {
public:
    CBuffer() = default;
    virtual ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // Frees the current bytes and allocates exactly size bytes. A size of 0 or less (or an
    // allocation the system refuses) leaves the buffer empty and writes an error log line.
    bool Alloc(int size);
    void Free();

    char* GetData() { return m_pData.get(); }
    const char* GetData() const { return m_pData.get(); }
    int GetSize() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }

private:
    std::unique_ptr<char[]> m_pData;
    int m_nSize = 0;
};
