#include "gui/support/WxAssertRecorder.h"

#include <wx/string.h>

namespace {

WxAssertRecorder* g_recorder = nullptr;

void Record(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    if (g_recorder)
        g_recorder->failures.push_back(
            std::string((file + wxString::Format(":%d ", line) + func + ": " + cond + " " + msg).utf8_str()));
}

} // namespace

WxAssertRecorder::WxAssertRecorder() : m_old(wxSetAssertHandler(Record)), m_outer(g_recorder) { g_recorder = this; }

WxAssertRecorder::~WxAssertRecorder() {
    g_recorder = m_outer;
    wxSetAssertHandler(m_old);
}
