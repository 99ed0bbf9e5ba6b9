// The search settings and the HTTP proxy, kept in the node "configuration" of config.ml.
#pragma once

#include "lib/src/Tovan/WebWorld.h"
#include "platform/String.h"

class CConfigNode;
class ISecretStore;

class CProxyConfig {
public:
    CString m_strServer;   // empty = no proxy
    int m_nPort = 8080;    // used when the server text carries no port
    CString m_strUser;     // empty = no authentication
    CString m_strPassword; // in clear in memory only; never logged
    // The data folder whose secret-store entry holds the password (the data manager sets it to
    // the folder of the config.ml it loads or saves); empty: no store is used, and config.ml
    // keeps the password scrambled.
    CString m_strSecretFolder;
    // The folder whose entry may hold a password of ours (found or possibly left there, seen at
    // load, or stored at a save): the only entry a save may clear. Empty when the store could
    // not be read at load, so a password the program never saw survives the next save.
    mutable CString m_strStoredFor;

    // The store is asked only when there is something to ask: at load only when the file names
    // a proxy server or user and holds an empty password; at save only to store a password of
    // a proxy or to clear the one this folder's entry holds. A user without a proxy never waits
    // on the keyring or meets an unlock prompt.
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

// Where the proxy password is kept when a secret service runs. Null, the default, is no store
// (config.ml keeps the password scrambled), so tests and benchmarks never reach the user's
// desktop store: they install an in-memory one or none. The program installs the desktop
// store at start-up with UseDesktopProxySecretStore.
void SetProxySecretStore(ISecretStore* store);
ISecretStore* GetProxySecretStore();
void UseDesktopProxySecretStore();
