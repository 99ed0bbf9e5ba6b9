// Answers the address lookups from a table, so that no test resolves a real name.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "lib/src/Tovan/WebWorld.h"

class FakeAddressResolver {
public:
    FakeAddressResolver(bool answers, std::vector<std::string> addresses)
        : m_bAnswers(answers), m_addresses(std::move(addresses)) {
        m_previous = SetAddressResolver([this](const std::string& host, std::vector<std::string>& out) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_asked.push_back(host);
            out = m_addresses;
            return m_bAnswers;
        });
    }
    ~FakeAddressResolver() { SetAddressResolver(m_previous); }
    FakeAddressResolver(const FakeAddressResolver&) = delete;
    FakeAddressResolver& operator=(const FakeAddressResolver&) = delete;

    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_asked;
    }

private:
    bool m_bAnswers;
    std::vector<std::string> m_addresses;
    AddressResolver m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_asked;
};
