// The password scrambler for passwords kept in config.ml: a reversible XOR with a key, written as
// four lower-case hexadecimal digits per UTF-16 unit. It keeps a casual reader from reading the
// password; it is not encryption.
#pragma once

#include "platform/String.h"

// The installation's scrambler key. Every stored password is written and read with it, so a
// file written with another key does not read its passwords back.
extern const char16_t kDefaultPasswordKey[];
CString GetPasswordKey();
void SetPasswordKey(const CString& key);

// An empty key returns the text unchanged.
CString EncryptPassword(const CString& text, const CString& key = GetPasswordKey());
// An empty key or text, or a length that is not a multiple of 4, returns the input unchanged;
// a character that is not a hexadecimal digit counts as 0.
CString DecryptPassword(const CString& scrambled, const CString& key = GetPasswordKey());
