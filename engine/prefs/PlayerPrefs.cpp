/*
 * Forwards the preference calls to a single store held in a function-local static pointer. Reads,
 * writes and Save go through Store(), so any of them may open the database, while IsOpen, Install
 * and Shutdown look at the pointer directly and never open one.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/FileSystem.h"

namespace Engine {

namespace {
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
}  // namespace

PrefsStore& PlayerPrefs::Store() {
    auto& store = Current();
    if (!store) {
        // Open returns a store even when the database fails, so the pointer is set from here on
        // and a failed open is not retried on each call.
        store = PrefsStore::Open(FileSystem::DataPath(PrefsStore::kFileName));
    }
    return *store;
}

bool PlayerPrefs::IsOpen() {
    return Current() != nullptr;
}

std::unique_ptr<PrefsStore> PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) {
    // Moved out first, so the old store survives the assignment and reaches the caller with its
    // pending writes still unsaved.
    auto previous = std::move(Current());
    Current() = std::move(store);
    return previous;
}

void PlayerPrefs::Shutdown() {
    if (auto& store = Current()) {
        // Must come before the reset, because destroying the store drops pending writes.
        store->Save();
        store.reset();
    }
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

bool PlayerPrefs::Save() {
    return Store().Save();
}

}  // namespace Engine
