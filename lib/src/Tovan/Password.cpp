#include "lib/src/Tovan/Password.h"

#include <algorithm>
#include <mutex>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TextUtil.h"

const char16_t kDefaultPasswordKey[] = u"q7Vn#2Lx";

namespace {

std::mutex g_keyLock;
CString& KeySetting() {
    static CString key(kDefaultPasswordKey);
    return key;
}

} // namespace

CString GetPasswordKey() {
    std::lock_guard<std::mutex> lock(g_keyLock);
    return KeySetting();
}

void SetPasswordKey(const CString& key) {
    std::lock_guard<std::mutex> lock(g_keyLock);
    KeySetting() = key;
}

CString EncryptPassword(const CString& text, const CString& key) {
    if (key.IsEmpty())
        return text;
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    const std::u16string& plain = text.str();
    const std::u16string& k = key.str();
    std::u16string out;
    out.reserve(plain.size() * 4);
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned unit = static_cast<unsigned>(plain[i] ^ k[i % k.size()]) & 0xFFFF;
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kDigits[(unit >> shift) & 0xF]);
    }
    return CString(std::move(out));
}

CString DecryptPassword(const CString& scrambled, const CString& key) {
    if (key.IsEmpty() || scrambled.IsEmpty())
        return scrambled;
    const std::u16string& s = scrambled.str();
    if (s.size() % 4 != 0) {
        // The value itself stays out of the log: it may be a password kept in clear.
        VARNOLT_LOG_ERROR("stored password is not in the scrambled form (length not a multiple of 4)");
        return scrambled;
    }
    const std::u16string& k = key.str();
    std::u16string out;
    out.reserve(s.size() / 4);
    for (size_t unitIndex = 0; unitIndex < s.size() / 4; ++unitIndex) {
        unsigned value = 0;
        for (size_t d = 0; d < 4; ++d)
            value = (value << 4) | static_cast<unsigned>(std::max(0, HexDigitValue(s[unitIndex * 4 + d])));
        out.push_back(static_cast<char16_t>(value ^ k[unitIndex % k.size()]));
    }
    return CString(std::move(out));
}
