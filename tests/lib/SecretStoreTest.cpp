#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "lib/src/Tovan/SecretStore.h"
#include "platform/LogSink.h"
#include "support/ErrorLogSwitch.h"
#include "support/RefusedThreadStarts.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

const CSecretKey kProxyA{u"proxy", u"/home/a/.local/share/Varnolt"};
const CSecretKey kProxyB{u"proxy", u"/home/b/.local/share/Varnolt"};
const CSecretKey kOtherA{u"other", u"/home/a/.local/share/Varnolt"};

TEST(MemorySecretStore, StoresLooksUpAndClearsByNameAndFolder) {
    CMemorySecretStore store;
    CString secret(u"stale");
    EXPECT_TRUE(store.IsAvailable());
    EXPECT_FALSE(store.LookupSecret(kProxyA, secret));
    EXPECT_TRUE(secret.IsEmpty());

    EXPECT_TRUE(store.StoreSecret(kProxyA, u"p\u00E4ss"));
    EXPECT_TRUE(store.StoreSecret(kOtherA, u"x"));
    EXPECT_TRUE(store.StoreSecret(kProxyB, u"b's"));
    EXPECT_TRUE(store.StoreSecret(kProxyA, u"second"));
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_TRUE(store.LookupSecret(kProxyA, secret));
    EXPECT_EQ(secret, CString(u"second"));

    EXPECT_TRUE(store.ClearSecret(kProxyA));
    EXPECT_TRUE(store.ClearSecret(kProxyA));
    EXPECT_FALSE(store.LookupSecret(kProxyA, secret));
    EXPECT_TRUE(store.LookupSecret(kOtherA, secret));
    EXPECT_EQ(secret, CString(u"x"));
    EXPECT_TRUE(store.LookupSecret(kProxyB, secret));
    EXPECT_EQ(secret, CString(u"b's"));
}

TEST(MemorySecretStore, UnavailableStoreRefusesEverything) {
    CMemorySecretStore store(false);
    CString secret;
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.StoreSecret(kProxyA, u"pass"));
    EXPECT_FALSE(store.LookupSecret(kProxyA, secret));
    EXPECT_FALSE(store.ClearSecret(kProxyA));
    store.SetAvailable(true);
    EXPECT_TRUE(store.StoreSecret(kProxyA, u"pass"));
}

TEST(MemorySecretStore, CountsEveryCallAvailableOrNot) {
    CMemorySecretStore store(false);
    CString secret;
    store.IsAvailable();
    store.StoreSecret(kProxyA, u"pass");
    store.SetAvailable(true);
    store.StoreSecret(kProxyA, u"pass");
    store.LookupSecret(kProxyA, secret);
    store.ClearSecret(kProxyA);
    store.ClearSecret(kProxyB);
    const CMemorySecretStore::Calls calls = store.GetCalls();
    EXPECT_EQ(calls.available, 1);
    EXPECT_EQ(calls.store, 2);
    EXPECT_EQ(calls.lookup, 1);
    EXPECT_EQ(calls.clear, 2);
    EXPECT_EQ(calls.Total(), 6);
    store.ResetCalls();
    EXPECT_EQ(store.GetCalls().Total(), 0);
}

void ExpectUnavailable(ISecretStore& store) {
    CString secret;
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.StoreSecret(kProxyA, u"pass"));
    EXPECT_FALSE(store.LookupSecret(kProxyA, secret));
    EXPECT_TRUE(secret.IsEmpty());
    EXPECT_FALSE(store.ClearSecret(kProxyA));
}

TEST(DesktopSecretStore, WithoutASessionBusItIsUnavailable) {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    auto store = CreateDesktopSecretStore();
    ASSERT_NE(store, nullptr);
    ExpectUnavailable(*store);
}

TEST(DesktopSecretStore, ABusThatNobodyListensOnMakesItUnavailable) {
    TempDir dir;
    const std::string address = "unix:path=" + dir.File("no-bus");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    auto store = CreateDesktopSecretStore(std::chrono::milliseconds(2000));
    ASSERT_NE(store, nullptr);
    ExpectUnavailable(*store);
}

#ifdef VARNOLT_HAVE_LIBSECRET
TEST(DesktopSecretStore, WithoutAWatchdogThreadTheStoreIsStillAsked) {
    TempDir dir;
    const std::string address = "unix:path=" + dir.File("no-bus");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    ErrorLogSwitch on(true);
    CLogCapture log;
    auto store = CreateDesktopSecretStore(std::chrono::milliseconds(2000));
    ASSERT_NE(store, nullptr);
    RefusedThreadStarts refused;
    EXPECT_FALSE(store->IsAvailable());
    EXPECT_EQ(refused.Refused(), 1);
    EXPECT_NE(log.Text().find("secret store: no watchdog thread"), std::string::npos);
}
#endif

} // namespace
