// Binary archive forms of the data files: little-endian integers, the Unicode string form
// (FF FE FF + length + UTF-16LE, the reader also takes the 8-bit form as Windows-1252) and the
// 12-byte time form. Every read is bounded by the bytes left: a stored count or length that
// cannot fit is a malformed file, never an allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/String.h"

class CArchiveWriter {
public:
    void WriteU8(uint8_t v) { m_bytes.push_back(v); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU64(uint64_t v);
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(const void* data, size_t size);
    void WriteString(const CString& text);
    // Time: 0x8000000A marker, then the 64-bit seconds.
    void WriteTime(int64_t seconds);

    uint64_t GetPosition() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    void Reserve(size_t n) { m_bytes.reserve(n); }

private:
    std::vector<uint8_t> m_bytes;
};

class CArchiveReader {
public:
    CArchiveReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit CArchiveReader(const std::vector<uint8_t>& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    bool ReadU8(uint8_t& v);
    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    bool ReadI32(int32_t& v);
    bool ReadU64(uint64_t& v);
    bool ReadI64(int64_t& v);
    bool ReadFloat(float& v);
    bool ReadDouble(double& v);
    bool ReadBytes(void* out, size_t size);
    bool ReadString(CString& text);
    // Steps over a string as ReadString reads it, without converting it.
    bool SkipString();
    bool ReadTime(int64_t& seconds);

    // True when count items of at least minItemBytes each can still be read; use it before
    // sizing any container from a stored count.
    bool CanHold(uint64_t count, uint64_t minItemBytes) const;

    bool Seek(uint64_t position);
    uint64_t GetPosition() const { return m_pos; }
    uint64_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    bool Take(size_t n, const uint8_t*& p);
    bool ReadStringBytes(const uint8_t*& p, uint64_t& len, bool& unicode);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Reads a whole file into bytes; false when it cannot be opened or read, or is larger than maxBytes.
bool ReadWholeFile(const CString& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = UINT64_C(1) << 32);

// A whole file's bytes in a block kept from one read to the next: a file no larger than the
// block reuses it, and the block is never zero-filled before the file's bytes go over it, as
// start-up reads hundreds of summaries in a row.
class CFileBytes {
public:
    // False when the file cannot be opened or read whole, or is larger than maxBytes; the bytes
    // are then empty.
    bool Read(const CString& path, uint64_t maxBytes = UINT64_C(1) << 32);
    // Gives the block back to the system.
    void Release();
    const uint8_t* Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_capacity; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_capacity = 0;
    size_t m_size = 0;
};
