// The search settings and the HTTP proxy, kept in the node "configuration" of config.ml.
#pragma once

#include "lib/src/Tovan/WebWorld.h"
#include "platform/String.h"

class CConfigNode;
class ISecretStore;

class CProxyConfig {
public:
    CString m_strServer;  // empty = no proxy
    int m_nPort = 8080;   // used when the server text carries no port
    CString m_strUser;    // empty = no authentication
    CString m_strPassword; // in clear in memory only; never logged
    // Set when config.ml left the password to the secret store but the store could not give it
    // at load: an empty password then means "unknown", and saving must not clear the store.
    mutable bool m_bStoredSecretUnread = false;

    bool SaveToNode(CConfigNode* node) const;
    bool LoadFromNode(const CConfigNode* node);

    // The proxy for the program's own transfers.
    CProxySettings GetProxySettings() const;
};

class COptionData {
public:
    COptionData() { ResetValues(); }

    // The twelve integers back to their defaults; the proxy stays.
    void ResetValues();
    bool SaveToNode(CConfigNode* node) const;
    bool LoadFromNode(const CConfigNode* node);

    CProxyConfig m_Proxy;
    int m_nSearchDepth;
    int m_nThreadLimitCount;
    int m_nRandomDelayFrom;
    int m_nRandomDelayTo;
    int m_nSleepBetweenQueries;
    int m_nSleepQueriesTime;
    int m_nSleepQueriesCount;
    int m_nSleepFail;
    int m_nSleepFailTime;
    int m_nCacheKeywordsDataHours;
    int m_nTimeoutRetryCount;
    int m_nTimeoutLen;
};

// Where the proxy password is kept when a desktop secret service runs. Null (the default until
// set) means the desktop store is created on first use; tests install a fake.
void SetProxySecretStore(ISecretStore* store);
ISecretStore* GetProxySecretStore();
