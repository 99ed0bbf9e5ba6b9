#include "engine/OptionData.h"

#include <memory>
#include <mutex>

#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/Password.h"
#include "lib/src/Tovan/SecretStore.h"

namespace {

// The settings in the order config.ml lists them.
struct IntKey {
    const char* key;
    int COptionData::*field;
    int defaultValue;
};

const IntKey kIntKeys[] = {
    {"searchdepth", &COptionData::m_nSearchDepth, 100},
    {"threadlimitcount", &COptionData::m_nThreadLimitCount, 5},
    {"randomdelayfrom", &COptionData::m_nRandomDelayFrom, 40},
    {"randomdelayto", &COptionData::m_nRandomDelayTo, 60},
    {"sleepbetweenqueries", &COptionData::m_nSleepBetweenQueries, 0},
    {"sleepqueriestime", &COptionData::m_nSleepQueriesTime, 5},
    {"sleepqueriescount", &COptionData::m_nSleepQueriesCount, 100},
    {"sleepfail", &COptionData::m_nSleepFail, 0},
    {"sleepfailtime", &COptionData::m_nSleepFailTime, 15},
    {"cachekeywordsdatahours", &COptionData::m_nCacheKeywordsDataHours, 12},
    {"timeoutretrycount", &COptionData::m_nTimeoutRetryCount, 3},
    {"timeoutlen", &COptionData::m_nTimeoutLen, 20},
};

const CString kSecretKey(u"proxy-password");

std::mutex g_storeLock;
ISecretStore* g_pStore = nullptr;
std::unique_ptr<ISecretStore> g_desktopStore;

// A usable secret store, or null when none runs.
ISecretStore* AvailableStore() {
    ISecretStore* store = GetProxySecretStore();
    return store && store->IsAvailable() ? store : nullptr;
}

} // namespace

void SetProxySecretStore(ISecretStore* store) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_pStore = store;
}

ISecretStore* GetProxySecretStore() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (g_pStore)
        return g_pStore;
    if (!g_desktopStore)
        g_desktopStore = CreateDesktopSecretStore();
    return g_desktopStore.get();
}

bool CProxyConfig::SaveToNode(CConfigNode* node) const {
    if (!node->WriteString("server", m_strServer)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    node->WriteInt("port", m_nPort);
    if (!node->WriteString("user", m_strUser)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    // With a secret service the file keeps an empty password; without one, the scrambled form.
    CString stored;
    if (ISecretStore* store = AvailableStore()) {
        bool kept = true;
        if (!m_strPassword.IsEmpty())
            kept = store->StoreSecret(kSecretKey, m_strPassword);
        else if (!m_bStoredSecretUnread)
            kept = store->ClearSecret(kSecretKey);
        if (!kept)
            stored = EncryptPassword(m_strPassword);
        else if (!m_strPassword.IsEmpty())
            m_bStoredSecretUnread = false;
    } else {
        stored = EncryptPassword(m_strPassword);
    }
    if (!node->WriteString("password", stored)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    return true;
}

bool CProxyConfig::LoadFromNode(const CConfigNode* node) {
    CString stored;
    if (!node->GetString("server", m_strServer) || !node->GetInt("port", m_nPort) || !node->GetString("user", m_strUser) ||
        !node->GetString("password", stored)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    m_bStoredSecretUnread = false;
    if (!stored.IsEmpty()) {
        m_strPassword = DecryptPassword(stored);
    } else {
        m_strPassword.Empty();
        CString secret;
        ISecretStore* store = AvailableStore();
        if (store && store->LookupSecret(kSecretKey, secret))
            m_strPassword = secret;
        else
            m_bStoredSecretUnread = true;
    }
    return true;
}

CProxySettings CProxyConfig::GetProxySettings() const {
    CProxySettings settings;
    settings.m_strServer = m_strServer;
    settings.m_nPort = m_nPort;
    if (!m_strUser.IsEmpty()) {
        settings.m_strUser = m_strUser;
        settings.m_strPassword = m_strPassword;
    }
    return settings;
}

void COptionData::ResetValues() {
    for (const auto& k : kIntKeys)
        this->*k.field = k.defaultValue;
}

bool COptionData::SaveToNode(CConfigNode* node) const {
    CConfigNode* proxy = node->AddChildNode("proxy");
    if (!proxy) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    if (!m_Proxy.SaveToNode(proxy)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    proxy->WriteCloseTag();
    for (const auto& k : kIntKeys) {
        if (!node->WriteInt(k.key, this->*k.field)) {
            VARNOLT_LOG_ERROR(k.key);
            return false;
        }
    }
    return true;
}

bool COptionData::LoadFromNode(const CConfigNode* node) {
    ResetValues();
    const CConfigNode* proxy = node->GetChildNode("proxy");
    if (!proxy) {
        VARNOLT_LOG_ERROR("proxy");
        return false;
    }
    if (!m_Proxy.LoadFromNode(proxy)) {
        VARNOLT_LOG_ERROR("proxy");
        return false;
    }
    for (const auto& k : kIntKeys) {
        if (!node->GetInt(k.key, this->*k.field)) {
            VARNOLT_LOG_ERROR(k.key);
            return false;
        }
    }
    return true;
}
