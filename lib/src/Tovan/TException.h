// The base library's exception: thrown, after a "SERIOUS ERROR" log line, for faults of the
// configuration format that the caller must handle (a broken file, a failed write).
#pragma once

#include <stdexcept>
#include <string>

#include "lib/src/Tovan/Log.h"

class CTException : public std::runtime_error {
public:
    explicit CTException(const std::string& message) : std::runtime_error(message) {}
    explicit CTException(const char* message) : std::runtime_error(message) {}
};

// Every throw of the library is preceded by a "SERIOUS ERROR" log line with the same text, so a
// fault that a caller swallows still leaves a trace in the error log.
#define VARNOLT_THROW_SERIOUS(text)                                                                                    \
    do {                                                                                                               \
        const std::string varnoltSeriousText_ = (text);                                                                \
        VARNOLT_LOG_SERIOUS(varnoltSeriousText_);                                                                      \
        throw CTException(varnoltSeriousText_);                                                                        \
    } while (0)
