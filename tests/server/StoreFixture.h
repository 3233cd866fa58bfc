#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/LeaderboardStore.h"

namespace ServerTests {

enum class StoreKind { Sqlite, Redis };

/// Names the store kinds in test names ("Stores/StoreTest.Name/Sqlite").
std::string StoreName(const testing::TestParamInfo<StoreKind>& info);

/// A fresh, empty store of the kind: SQLite in memory, or a key space of its own on the
/// test binary's private redis-server. Null (with `why` set) when Redis is not available.
std::unique_ptr<Tobrivanto::Server::LeaderboardStore> MakeStore(StoreKind kind, std::string& why);

}  // namespace ServerTests
