/*
 * Checks the in-memory secret store by itself and as the store of the whole process, where it is
 * put in place by pointer and taken out again.
 */
#include "os/SecretStore.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretStore, MemoryBackendKeepsReplacesAndRemoves) {
  os::MemorySecretStore store;
  EXPECT_FALSE(store.Lookup("a").has_value());
  EXPECT_TRUE(store.Store("a", "eins"));
  EXPECT_TRUE(store.Store("a", "zwei"));
  EXPECT_EQ(store.Lookup("a").value_or(""), "zwei");
  // An empty secret still counts as stored: Lookup gives "" and not the fallback "x".
  EXPECT_TRUE(store.Store("leer", ""));
  EXPECT_EQ(store.Lookup("leer").value_or("x"), "");
  EXPECT_TRUE(store.Remove("a"));
  EXPECT_FALSE(store.Remove("a"));
  EXPECT_FALSE(store.Lookup("a").has_value());
}

TEST(SecretStore, ProcessStoreCanBeReplacedAndRestored) {
  os::MemorySecretStore mine;
  os::SecretStore* previous = os::SetSecretStore(&mine);
  os::GetSecretStore().Store("k", "v");
  EXPECT_EQ(mine.Lookup("k").value_or(""), "v");
  // The local store has to be taken out before it leaves scope, or the process would keep its
  // address.
  os::SetSecretStore(nullptr);
  EXPECT_NE(&os::GetSecretStore(), &mine);
  EXPECT_FALSE(os::GetSecretStore().Lookup("k").has_value());
  (void)previous;
}

}  // namespace
