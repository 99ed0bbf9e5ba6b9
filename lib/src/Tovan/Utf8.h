// UTF-8 <-> UTF-16 at the edges of the program: text files, web pages, the configuration format.
// Invalid UTF-8 and lone surrogates become U+FFFD; nothing is ever written past the destination.
#pragma once

#include <string>

#include "platform/String.h"

// Converts count bytes into at most capacity UTF-16 units at dest, adding no terminating zero.
// Returns the units written; 0 (with dest[0] = 0) for a count of 0; -1, logged, when the result
// does not fit or the arguments are unusable.
int Utf8ToWide(const char* utf8, int count, char16_t* dest, int capacity);
// The mirror of Utf8ToWide: UTF-16 units in, at most capacity UTF-8 bytes out.
int WideToUtf8(const char16_t* text, int count, char* dest, int capacity);

std::string ToUtf8String(const CString& text);
CString FromUtf8String(const std::string& utf8);
