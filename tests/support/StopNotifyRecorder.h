// A stand-in for the main window as the progress window sees it: records what it was told.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/AnalyzeProgressDlg.h"

class CStopNotifyRecorder : public IStopNotifyTarget {
public:
    void EnableWindow(bool enable) override { m_enables.push_back(enable); }
    void PostNotify(int code, int64_t lParam) override { m_posted.emplace_back(code, lParam); }

    std::vector<bool> m_enables;
    std::vector<std::pair<int, int64_t>> m_posted;
};
