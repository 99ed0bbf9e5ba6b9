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

const CString kSecretName(u"proxy-password");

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
    return g_pStore;
}

void UseDesktopProxySecretStore() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_desktopStore)
        g_desktopStore = CreateDesktopSecretStore();
    g_pStore = g_desktopStore.get();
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
    const CSecretKey key{kSecretName, m_strSecretFolder};
    const bool proxy = !m_strServer.IsEmpty() || !m_strUser.IsEmpty();
    CString stored;
    if (!m_strPassword.IsEmpty() && proxy && !m_strSecretFolder.IsEmpty()) {
        ISecretStore* store = AvailableStore();
        if (store && store->StoreSecret(key, m_strPassword))
            m_strStoredFor = m_strSecretFolder;
        else
            stored = EncryptPassword(m_strPassword);
    } else {
        // No proxy: the load would not ask the store for it, so the file keeps it as it would
        // without a store.
        if (!m_strPassword.IsEmpty())
            stored = EncryptPassword(m_strPassword);
        if (!m_strSecretFolder.IsEmpty() && m_strStoredFor == m_strSecretFolder) {
            ISecretStore* store = AvailableStore();
            if (store && store->ClearSecret(key))
                m_strStoredFor.Empty();
        }
    }
    if (!node->WriteString("password", stored)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    return true;
}

bool CProxyConfig::LoadFromNode(const CConfigNode* node) {
    CString stored;
    if (!node->GetString("server", m_strServer) || !node->GetInt("port", m_nPort) ||
        !node->GetString("user", m_strUser) || !node->GetString("password", stored)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    const bool proxy = !m_strServer.IsEmpty() || !m_strUser.IsEmpty();
    m_strStoredFor.Empty();
    m_strPassword.Empty();
    if (!stored.IsEmpty()) {
        m_strPassword = DecryptPassword(stored);
        // Written so by a save that could not reach the store: an older password of this
        // folder may still be there, and clearing the password must clear it too.
        if (proxy)
            m_strStoredFor = m_strSecretFolder;
    } else if (proxy && !m_strSecretFolder.IsEmpty()) {
        CString secret;
        ISecretStore* store = AvailableStore();
        if (store && store->LookupSecret({kSecretName, m_strSecretFolder}, secret)) {
            m_strPassword = secret;
            m_strStoredFor = m_strSecretFolder;
        }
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
