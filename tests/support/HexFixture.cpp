#include "support/HexFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

std::string ReadHexFixture(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string bytes, line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string hex;
        while (words >> hex)
            bytes.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
    }
    return bytes;
}
