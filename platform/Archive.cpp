#include "platform/Archive.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"

namespace {
constexpr uint32_t kTimeMarker = 0x8000000A;
}

void CArchiveWriter::WriteU16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void CArchiveWriter::WriteU32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CArchiveWriter::WriteU64(uint64_t v) {
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CArchiveWriter::WriteFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void CArchiveWriter::WriteDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteU64(bits);
}

void CArchiveWriter::WriteBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void CArchiveWriter::WriteString(const CString& text) {
    const std::u16string& s = text.str();
    const uint64_t len = s.size();
    WriteU8(0xFF);
    WriteU16(0xFFFE);
    if (len < 0xFF) {
        WriteU8(static_cast<uint8_t>(len));
    } else if (len < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(len));
    } else if (len < 0xFFFFFFFF) {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(len));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(0xFFFFFFFF);
        WriteU64(len);
    }
    size_t at = m_bytes.size();
    m_bytes.resize(at + 2 * s.size());
    if constexpr (std::endian::native == std::endian::little) {
        // The statistics files are mostly text: copy the units in one go where the host is LE.
        if (!s.empty())
            std::memcpy(m_bytes.data() + at, s.data(), 2 * s.size());
    } else {
        for (char16_t c : s) {
            m_bytes[at++] = static_cast<uint8_t>(c);
            m_bytes[at++] = static_cast<uint8_t>(c >> 8);
        }
    }
}

void CArchiveWriter::WriteTime(int64_t seconds) {
    WriteU32(kTimeMarker);
    WriteI64(seconds);
}

bool CArchiveReader::Take(size_t n, const uint8_t*& p) {
    if (n > m_size - m_pos)
        return false;
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

bool CArchiveReader::ReadU8(uint8_t& v) {
    const uint8_t* p;
    if (!Take(1, p))
        return false;
    v = p[0];
    return true;
}

bool CArchiveReader::ReadU16(uint16_t& v) {
    const uint8_t* p;
    if (!Take(2, p))
        return false;
    v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool CArchiveReader::ReadU32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p))
        return false;
    v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
    return true;
}

bool CArchiveReader::ReadI32(int32_t& v) {
    uint32_t u;
    if (!ReadU32(u))
        return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool CArchiveReader::ReadU64(uint64_t& v) {
    const uint8_t* p;
    if (!Take(8, p))
        return false;
    v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return true;
}

bool CArchiveReader::ReadI64(int64_t& v) {
    uint64_t u;
    if (!ReadU64(u))
        return false;
    v = static_cast<int64_t>(u);
    return true;
}

bool CArchiveReader::ReadFloat(float& v) {
    uint32_t bits;
    if (!ReadU32(bits))
        return false;
    std::memcpy(&v, &bits, 4);
    return true;
}

bool CArchiveReader::ReadDouble(double& v) {
    uint64_t bits;
    if (!ReadU64(bits))
        return false;
    std::memcpy(&v, &bits, 8);
    return true;
}

bool CArchiveReader::ReadBytes(void* out, size_t size) {
    const uint8_t* p;
    if (!Take(size, p))
        return false;
    if (size > 0)
        std::memcpy(out, p, size);
    return true;
}

bool CArchiveReader::ReadStringBytes(const uint8_t*& p, uint64_t& len, bool& unicode) {
    // Length prefix: a byte below FF is the length of an 8-bit text; FF FFFE marks UTF-16 and
    // restarts the prefix; FF + 16-bit (below FFFF), then 32-bit, then 64-bit lengths follow.
    unicode = false;
    len = 0;
    uint8_t b;
    if (!ReadU8(b))
        return false;
    if (b < 0xFF) {
        len = b;
    } else {
        uint16_t w;
        if (!ReadU16(w))
            return false;
        if (w == 0xFFFE) {
            unicode = true;
            if (!ReadU8(b))
                return false;
            if (b < 0xFF) {
                len = b;
                goto haveLength;
            }
            if (!ReadU16(w))
                return false;
        }
        if (w < 0xFFFF) {
            len = w;
        } else {
            uint32_t d;
            if (!ReadU32(d))
                return false;
            if (d < 0xFFFFFFFF) {
                len = d;
            } else if (!ReadU64(len)) {
                return false;
            }
        }
    }
haveLength:
    const uint64_t bytes = unicode ? len * 2 : len;
    if (len > Remaining() || bytes > Remaining())
        return false;
    Take(static_cast<size_t>(bytes), p);
    return true;
}

bool CArchiveReader::SkipString() {
    const uint8_t* p;
    uint64_t len;
    bool unicode;
    return ReadStringBytes(p, len, unicode);
}

bool CArchiveReader::ReadString(CString& text) {
    const uint8_t* p;
    uint64_t len;
    bool unicode;
    if (!ReadStringBytes(p, len, unicode))
        return false;
    const uint64_t bytes = unicode ? len * 2 : len;
    if (unicode) {
        std::u16string s(static_cast<size_t>(len), u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            // Stored little-endian, as the units already are in memory.
            std::memcpy(s.data(), p, static_cast<size_t>(bytes));
        } else {
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        }
        text = CString(std::move(s));
    } else {
        text = CString(Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(len))));
    }
    return true;
}

bool CArchiveReader::ReadTime(int64_t& seconds) {
    uint32_t first;
    if (!ReadU32(first))
        return false;
    if (first == kTimeMarker)
        return ReadI64(seconds);
    // An older archive stored a 32-bit time, sign-extended.
    seconds = static_cast<int32_t>(first);
    return true;
}

bool CArchiveReader::CanHold(uint64_t count, uint64_t minItemBytes) const {
    if (minItemBytes == 0)
        minItemBytes = 1;
    return count <= Remaining() / minItemBytes;
}

bool CArchiveReader::Seek(uint64_t position) {
    if (position > m_size)
        return false;
    m_pos = static_cast<size_t>(position);
    return true;
}

bool ReadWholeFile(const CString& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(NativePath(path).c_str(), "rb"), std::fclose);
    if (!f)
        return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return false;
    long size = std::ftell(f.get());
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes || std::fseek(f.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

bool CFileBytes::Read(const CString& path, uint64_t maxBytes) {
    m_size = 0;
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)
        return false;
    const size_t size = static_cast<size_t>(st.st_size);
    if (size > m_capacity) {
        m_data.reset();
        m_capacity = 0;
        // Left uninitialised: the read fills all of it or the bytes are dropped.
        m_data.reset(new (std::nothrow) uint8_t[size]);
        if (!m_data)
            return false;
        m_capacity = size;
    }
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, m_data.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    m_size = size;
    return true;
}

void CFileBytes::Release() {
    m_data.reset();
    m_capacity = 0;
    m_size = 0;
}
