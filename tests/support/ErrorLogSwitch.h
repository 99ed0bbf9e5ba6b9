// Turns the error log on or off for one test and puts the old state back.
#pragma once

#include "lib/src/Tovan/Log.h"

class ErrorLogSwitch {
public:
    explicit ErrorLogSwitch(bool on) : m_old(IsErrorLogEnabled()) { SetErrorLogEnabled(on); }
    ~ErrorLogSwitch() { SetErrorLogEnabled(m_old); }
    ErrorLogSwitch(const ErrorLogSwitch&) = delete;
    ErrorLogSwitch& operator=(const ErrorLogSwitch&) = delete;

private:
    bool m_old;
};
