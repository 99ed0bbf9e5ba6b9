#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "lib/src/Tovan/SecretStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

TEST(MemorySecretStore, StoresLooksUpAndClearsByKey) {
    CMemorySecretStore store;
    CString secret(u"stale");
    EXPECT_TRUE(store.IsAvailable());
    EXPECT_FALSE(store.LookupSecret(u"proxy", secret));
    EXPECT_TRUE(secret.IsEmpty());

    EXPECT_TRUE(store.StoreSecret(u"proxy", u"p\u00E4ss"));
    EXPECT_TRUE(store.StoreSecret(u"other", u"x"));
    EXPECT_TRUE(store.StoreSecret(u"proxy", u"second"));
    EXPECT_TRUE(store.LookupSecret(u"proxy", secret));
    EXPECT_EQ(secret, CString(u"second"));

    EXPECT_TRUE(store.ClearSecret(u"proxy"));
    EXPECT_TRUE(store.ClearSecret(u"proxy"));
    EXPECT_FALSE(store.LookupSecret(u"proxy", secret));
    EXPECT_TRUE(store.LookupSecret(u"other", secret));
    EXPECT_EQ(secret, CString(u"x"));
}

TEST(MemorySecretStore, UnavailableStoreRefusesEverything) {
    CMemorySecretStore store(false);
    CString secret;
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.StoreSecret(u"proxy", u"pass"));
    EXPECT_FALSE(store.LookupSecret(u"proxy", secret));
    EXPECT_FALSE(store.ClearSecret(u"proxy"));
    store.SetAvailable(true);
    EXPECT_TRUE(store.StoreSecret(u"proxy", u"pass"));
}

void ExpectUnavailable(ISecretStore& store) {
    CString secret;
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.StoreSecret(u"proxy", u"pass"));
    EXPECT_FALSE(store.LookupSecret(u"proxy", secret));
    EXPECT_TRUE(secret.IsEmpty());
    EXPECT_FALSE(store.ClearSecret(u"proxy"));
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

} // namespace
