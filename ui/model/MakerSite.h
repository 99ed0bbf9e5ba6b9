// The maker's web site: the help pages and the keyword tool the windows open.
#pragma once

#include "platform/String.h"

inline constexpr char16_t kMakerSite[] = u"https://www.example.com";

inline CString MakerSiteUrl(const char16_t* path) { return CString(kMakerSite) + path; }
