#include "ui/model/OptionPagesModel.h"

#include <algorithm>

#include "engine/OptionData.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Hooks.h"
#include "ui/model/MakerSite.h"

namespace {

// The messages of the dialogs' number checks.
constexpr char16_t kEnterPositive[] = u"Enter a positive integer.";
constexpr char16_t kEnterBetween[] = u"Enter an integer between %d and %d.";
constexpr uint32_t kMaxPort = 65535;

void Warn(const CString& text) { ShowMessageBox(text, CString(), MB_OK | MB_ICONWARNING); }

// Digits only, blanks around allowed, within 32 bits.
bool ParseUnsigned(const CString& text, uint32_t& value) {
    CString t = text;
    t.Trim();
    if (t.IsEmpty() || t.GetLength() > 10)
        return false;
    uint64_t v = 0;
    for (char16_t c : t.str()) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (v > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

CString Decimal(uint32_t value) { return FormatString(u"%u", value); }

bool ReadNumber(const CString& text, int id, uint32_t& value, COptionFailure& failure) {
    if (ParseUnsigned(text, value))
        return true;
    Warn(CString(kEnterPositive));
    failure.focusId = id;
    return false;
}

bool CheckRange(uint32_t value, uint32_t low, uint32_t high, int id, COptionFailure& failure) {
    if (value >= low && value <= high)
        return true;
    Warn(FormatString(kEnterBetween, low, high));
    failure.focusId = id;
    return false;
}

const COptionRange& RangeOf(int id) {
    const auto& ranges = COptionGeneralModel::GetRanges();
    return *std::find_if(ranges.begin(), ranges.end(), [id](const COptionRange& r) { return r.id == id; });
}

} // namespace

const std::vector<uint32_t>& COptionGeneralModel::GetDepthChoices() {
    static const std::vector<uint32_t> depths = {10, 20, 30, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    return depths;
}

const std::vector<COptionRange>& COptionGeneralModel::GetRanges() {
    static const std::vector<COptionRange> ranges = {{IDC_OPT_CONNECTIONS, 1, 20},
                                                     {IDC_OPT_DELAY_FROM, 10, 3600},
                                                     {IDC_OPT_DELAY_TO, 10, 3600},
                                                     {IDC_OPT_SLEEP_MINUTES, 1, 600},
                                                     {IDC_OPT_SLEEP_EVERY, 1, 1000}};
    return ranges;
}

CString COptionGeneralModel::StepField(int id, const CString& text, int delta) {
    const COptionRange& range = RangeOf(id);
    uint32_t value = 0;
    if (!ParseUnsigned(text, value))
        return Decimal(range.low);
    int64_t next = static_cast<int64_t>(value) + delta;
    next = std::clamp<int64_t>(next, range.low, range.high);
    return Decimal(static_cast<uint32_t>(next));
}

COptionGeneralFields COptionGeneralModel::ToFields() const {
    COptionGeneralFields f;
    const auto& depths = GetDepthChoices();
    const auto it = std::find(depths.begin(), depths.end(), m_nSearchDepth);
    f.depthIndex = it == depths.end() ? -1 : static_cast<int>(it - depths.begin());
    f.connections = Decimal(m_nConnections);
    f.delayFrom = Decimal(m_nDelayFrom);
    f.delayTo = Decimal(m_nDelayTo);
    f.sleep = m_nSleep != 0;
    if (f.sleep) {
        f.sleepMinutes = Decimal(m_nSleepMinutes);
        f.sleepEvery = Decimal(m_nSleepEvery);
    }
    return f;
}

bool COptionGeneralModel::FromFields(const COptionGeneralFields& f, COptionFailure& failure) {
    uint32_t from = 0, to = 0, connections = 0, minutes = m_nSleepMinutes, every = m_nSleepEvery;
    if (!ReadNumber(f.delayFrom, IDC_OPT_DELAY_FROM, from, failure) ||
        !ReadNumber(f.delayTo, IDC_OPT_DELAY_TO, to, failure) ||
        !ReadNumber(f.connections, IDC_OPT_CONNECTIONS, connections, failure))
        return false;
    if (!CheckRange(connections, 1, 20, IDC_OPT_CONNECTIONS, failure) ||
        !CheckRange(from, 10, 3600, IDC_OPT_DELAY_FROM, failure) ||
        !CheckRange(to, 10, 3600, IDC_OPT_DELAY_TO, failure))
        return false;
    // With Sleep off the two fields are not read: the stored values stay.
    if (f.sleep) {
        if (!ReadNumber(f.sleepMinutes, IDC_OPT_SLEEP_MINUTES, minutes, failure) ||
            !ReadNumber(f.sleepEvery, IDC_OPT_SLEEP_EVERY, every, failure) ||
            !CheckRange(minutes, 1, 600, IDC_OPT_SLEEP_MINUTES, failure) ||
            !CheckRange(every, 1, 1000, IDC_OPT_SLEEP_EVERY, failure))
            return false;
    }
    m_nSleep = f.sleep ? 1 : 0;
    m_nDelayFrom = from;
    m_nDelayTo = to;
    m_nConnections = connections;
    m_nSleepMinutes = minutes;
    m_nSleepEvery = every;
    const auto& depths = GetDepthChoices();
    if (f.depthIndex >= 0 && f.depthIndex < static_cast<int>(depths.size()))
        m_nSearchDepth = depths[static_cast<size_t>(f.depthIndex)];
    return true;
}

COptionProxyFields COptionProxyModel::ToFields() const {
    COptionProxyFields f;
    f.server = m_strServer;
    f.server.Trim();
    f.port = Decimal(m_nPort);
    return f;
}

bool COptionProxyModel::FromFields(const COptionProxyFields& f, COptionFailure& failure) {
    uint32_t port = 0;
    if (!ReadNumber(f.port, IDC_PROXY_PORT, port, failure) || !CheckRange(port, 0, kMaxPort, IDC_PROXY_PORT, failure))
        return false;
    m_nPort = port;
    m_strServer = f.server;
    m_strServer.Trim();
    // Unticked, the box keeps the stored user and password.
    if (f.auth) {
        m_strUser = f.user;
        m_strUser.Trim();
        m_strPassword = f.password;
    }
    return true;
}

void COptionDlgModel::DataToPages(const COptionData& o) {
    m_general.m_nSearchDepth = static_cast<uint32_t>(o.m_nSearchDepth);
    m_general.m_nConnections = static_cast<uint32_t>(o.m_nThreadLimitCount);
    m_general.m_nDelayFrom = static_cast<uint32_t>(o.m_nRandomDelayFrom);
    m_general.m_nDelayTo = static_cast<uint32_t>(o.m_nRandomDelayTo);
    m_general.m_nSleep = static_cast<uint32_t>(o.m_nSleepBetweenQueries);
    m_general.m_nSleepMinutes = static_cast<uint32_t>(o.m_nSleepQueriesTime);
    m_general.m_nSleepEvery = static_cast<uint32_t>(o.m_nSleepQueriesCount);
    m_proxy.m_strServer = o.m_Proxy.m_strServer;
    m_proxy.m_nPort = static_cast<uint32_t>(o.m_Proxy.m_nPort);
    m_proxy.m_strUser = o.m_Proxy.m_strUser;
    m_proxy.m_strPassword = o.m_Proxy.m_strPassword;
}

void COptionDlgModel::PagesToData(COptionData& o) const {
    o.m_nSearchDepth = static_cast<int>(m_general.m_nSearchDepth);
    o.m_nThreadLimitCount = static_cast<int>(m_general.m_nConnections);
    o.m_nRandomDelayFrom = static_cast<int>(m_general.m_nDelayFrom);
    o.m_nRandomDelayTo = static_cast<int>(m_general.m_nDelayTo);
    o.m_nSleepBetweenQueries = static_cast<int>(m_general.m_nSleep);
    o.m_nSleepQueriesTime = static_cast<int>(m_general.m_nSleepMinutes);
    o.m_nSleepQueriesCount = static_cast<int>(m_general.m_nSleepEvery);
    o.m_Proxy.m_strServer = m_proxy.m_strServer;
    o.m_Proxy.m_nPort = static_cast<int>(m_proxy.m_nPort);
    o.m_Proxy.m_strUser = m_proxy.m_strUser;
    o.m_Proxy.m_strPassword = m_proxy.m_strPassword;
}

CString GetOptionsHelpUrl() { return MakerSiteUrl(u"/varnolt/using-varnolt.html#configure"); }
