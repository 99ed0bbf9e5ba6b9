// The secret-store adapter: where a desktop secret service runs, the proxy password lives there
// instead of in config.ml. Secrets are found by an attribute key of the program's own choosing.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/String.h"

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // False when no secret service can be reached; every other call then fails.
    virtual bool IsAvailable() = 0;
    virtual bool StoreSecret(const CString& key, const CString& secret) = 0;
    // False when no secret is stored under the key or the store cannot be read.
    virtual bool LookupSecret(const CString& key, CString& secret) = 0;
    // True when no secret is left under the key.
    virtual bool ClearSecret(const CString& key) = 0;
};

// The desktop's secret service (libsecret) where one is built in; without a D-Bus session, or
// when the service does not answer within the time-out, it reports itself unavailable.
std::unique_ptr<ISecretStore> CreateDesktopSecretStore(
    std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// A store in memory for tests; it can play an unavailable service.
class CMemorySecretStore final : public ISecretStore {
public:
    explicit CMemorySecretStore(bool available = true) : m_bAvailable(available) {}
    void SetAvailable(bool available);

    bool IsAvailable() override;
    bool StoreSecret(const CString& key, const CString& secret) override;
    bool LookupSecret(const CString& key, CString& secret) override;
    bool ClearSecret(const CString& key) override;

private:
    std::mutex m_lock;
    bool m_bAvailable;
    std::map<CString, CString> m_secrets;
};
