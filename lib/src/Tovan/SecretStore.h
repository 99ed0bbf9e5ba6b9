// The secret-store adapter: where a desktop secret service runs, the proxy password lives there
// instead of in config.ml. Secrets are found by attributes of the program's own choosing.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/String.h"

// Which secret: what it is for and the data folder it belongs to. Both are attributes of the
// stored entry, so two data folders never share one and no shared name finds it.
struct CSecretKey {
    CString m_strName;
    CString m_strFolder;

    friend auto operator<=>(const CSecretKey&, const CSecretKey&) = default;
    friend bool operator==(const CSecretKey&, const CSecretKey&) = default;
};

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // False when no secret service can be reached; every other call then fails.
    virtual bool IsAvailable() = 0;
    virtual bool StoreSecret(const CSecretKey& key, const CString& secret) = 0;
    // False when no secret is stored under the key or the store cannot be read.
    virtual bool LookupSecret(const CSecretKey& key, CString& secret) = 0;
    // True when no secret is left under the key.
    virtual bool ClearSecret(const CSecretKey& key) = 0;
};

// The desktop's secret service (libsecret) where one is built in; without a D-Bus session, or
// when the service does not answer within the time-out, it reports itself unavailable.
std::unique_ptr<ISecretStore>
CreateDesktopSecretStore(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// A store in memory for tests; it can play an unavailable service, and it counts the calls
// made of it, so a test sees when the program asks a store it had no need to ask.
class CMemorySecretStore final : public ISecretStore {
public:
    struct Calls {
        int available = 0;
        int store = 0;
        int lookup = 0;
        int clear = 0;
        int Total() const { return available + store + lookup + clear; }
    };

    explicit CMemorySecretStore(bool available = true) : m_bAvailable(available) {}
    void SetAvailable(bool available);
    Calls GetCalls();
    void ResetCalls();
    // The number of secrets held.
    int GetCount();

    bool IsAvailable() override;
    bool StoreSecret(const CSecretKey& key, const CString& secret) override;
    bool LookupSecret(const CSecretKey& key, CString& secret) override;
    bool ClearSecret(const CSecretKey& key) override;

private:
    std::mutex m_lock;
    bool m_bAvailable;
    Calls m_calls;
    std::map<CSecretKey, CString> m_secrets;
};
