// Golden bytes written by hand as hex pairs; '#' starts a comment that runs to the line's end.
#pragma once

#include <string>

// The bytes of the hex file at path; adds a test failure when it cannot be read.
std::string ReadHexFixture(const std::string& path);
