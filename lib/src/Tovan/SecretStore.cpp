#include "lib/src/Tovan/SecretStore.h"

#include <condition_variable>
#include <cstdlib>
#include <string>
#include <thread>

#include "lib/src/Tovan/Log.h"
#include "platform/Thread.h"
#include "platform/Utf.h"

#ifdef VARNOLT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

void CMemorySecretStore::SetAvailable(bool available) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bAvailable = available;
}

CMemorySecretStore::Calls CMemorySecretStore::GetCalls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

void CMemorySecretStore::ResetCalls() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls = Calls();
}

int CMemorySecretStore::GetCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_secrets.size());
}

bool CMemorySecretStore::IsAvailable() {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls.available;
    return m_bAvailable;
}

bool CMemorySecretStore::StoreSecret(const CSecretKey& key, const CString& secret) {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls.store;
    if (!m_bAvailable)
        return false;
    m_secrets[key] = secret;
    return true;
}

bool CMemorySecretStore::LookupSecret(const CSecretKey& key, CString& secret) {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls.lookup;
    secret.Empty();
    if (!m_bAvailable)
        return false;
    const auto it = m_secrets.find(key);
    if (it == m_secrets.end())
        return false;
    secret = it->second;
    return true;
}

bool CMemorySecretStore::ClearSecret(const CSecretKey& key) {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls.clear;
    if (!m_bAvailable)
        return false;
    m_secrets.erase(key);
    return true;
}

namespace {

// Stands in where no secret service is built in.
class CNoSecretStore final : public ISecretStore {
public:
    bool IsAvailable() override { return false; }
    bool StoreSecret(const CSecretKey&, const CString&) override { return false; }
    bool LookupSecret(const CSecretKey&, CString& secret) override {
        secret.Empty();
        return false;
    }
    bool ClearSecret(const CSecretKey&) override { return false; }
};

#ifdef VARNOLT_HAVE_LIBSECRET

const SecretSchema* PasswordSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.varnolt.Password";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "folder";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// The D-Bus calls have no time-out of their own that suits a start-up check (the bus waits
// 25 seconds for a service that does not answer), so a watchdog cancels them.
class CCancelAfter {
public:
    explicit CCancelAfter(std::chrono::milliseconds timeout) : m_pCancellable(g_cancellable_new()) {
        std::string why;
        const auto watch = [this, timeout] {
            std::unique_lock<std::mutex> lock(m_lock);
            if (!m_wake.wait_for(lock, timeout, [this] { return m_bDone; }))
                g_cancellable_cancel(m_pCancellable);
        };
        // Without the watchdog the call still ends, only after the bus's own time-out.
        if (!TryStartThread(m_watchdog, watch, why))
            LogError("secret store: no watchdog thread: %s", why);
    }
    ~CCancelAfter() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bDone = true;
        }
        m_wake.notify_all();
        if (m_watchdog.joinable())
            m_watchdog.join();
        g_object_unref(m_pCancellable);
    }
    CCancelAfter(const CCancelAfter&) = delete;
    CCancelAfter& operator=(const CCancelAfter&) = delete;

    GCancellable* get() const { return m_pCancellable; }

private:
    GCancellable* m_pCancellable;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bDone = false;
    std::thread m_watchdog;
};

// Logs the failing operation without any secret or key in the line.
bool Failed(const char* what, GError* error) {
    if (!error)
        return false;
    LogError("secret store: %s failed: %s", what, error->message ? error->message : "");
    g_error_free(error);
    return true;
}

class CLibSecretStore final : public ISecretStore {
public:
    explicit CLibSecretStore(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

    bool IsAvailable() override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_nAvailable < 0)
            m_nAvailable = Probe() ? 1 : 0;
        return m_nAvailable == 1;
    }

    bool StoreSecret(const CSecretKey& key, const CString& secret) override {
        if (!IsAvailable())
            return false;
        const std::string k = Utf16ToUtf8(key.m_strName.str()), folder = Utf16ToUtf8(key.m_strFolder.str());
        const std::string label = "Varnolt: " + k + " (" + folder + ")";
        const std::string value = Utf16ToUtf8(secret.str());
        CCancelAfter cancel(m_timeout);
        GError* error = nullptr;
        const gboolean ok =
            secret_password_store_sync(PasswordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                       cancel.get(), &error, "key", k.c_str(), "folder", folder.c_str(), nullptr);
        return !Failed("store", error) && ok;
    }

    bool LookupSecret(const CSecretKey& key, CString& secret) override {
        secret.Empty();
        if (!IsAvailable())
            return false;
        const std::string k = Utf16ToUtf8(key.m_strName.str()), folder = Utf16ToUtf8(key.m_strFolder.str());
        CCancelAfter cancel(m_timeout);
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(PasswordSchema(), cancel.get(), &error, "key", k.c_str(), "folder",
                                                   folder.c_str(), nullptr);
        if (Failed("lookup", error) || !value) {
            if (value)
                secret_password_free(value);
            return false;
        }
        secret = CString(Utf8ToUtf16(value));
        secret_password_free(value);
        return true;
    }

    bool ClearSecret(const CSecretKey& key) override {
        if (!IsAvailable())
            return false;
        const std::string k = Utf16ToUtf8(key.m_strName.str()), folder = Utf16ToUtf8(key.m_strFolder.str());
        CCancelAfter cancel(m_timeout);
        GError* error = nullptr;
        // Only this folder's entry: an entry matches when it holds both attributes.
        secret_password_clear_sync(PasswordSchema(), cancel.get(), &error, "key", k.c_str(), "folder", folder.c_str(),
                                   nullptr);
        // FALSE without an error only means nothing was stored under the key.
        return !Failed("clear", error);
    }

private:
    bool Probe() {
        // Without a session bus there is no service to ask, and asking would only wait.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!bus || !*bus)
            return false;
        CCancelAfter cancel(m_timeout);
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancel.get(), &error);
        if (Failed("connect", error) || !service) {
            if (service)
                g_object_unref(service);
            return false;
        }
        g_object_unref(service);
        return true;
    }

    std::chrono::milliseconds m_timeout;
    std::mutex m_lock;
    int m_nAvailable = -1; // not asked yet
};

#endif

} // namespace

std::unique_ptr<ISecretStore> CreateDesktopSecretStore(std::chrono::milliseconds timeout) {
#ifdef VARNOLT_HAVE_LIBSECRET
    return std::make_unique<CLibSecretStore>(timeout);
#else
    (void)timeout;
    return std::make_unique<CNoSecretStore>();
#endif
}
