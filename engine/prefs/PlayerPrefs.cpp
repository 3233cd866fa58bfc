/*
 * Keeps one process-wide store and the lock that guards its file, both function-local statics
 * built on first use. Getters and setters go through Store, which tries the lock before opening
 * the database, so even a first read may touch the disk. Save and Shutdown share one helper that
 * saves and then tells the listener. After Shutdown the slot is empty, and the next access opens a
 * store again.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsLock.h"

namespace Engine {

namespace {
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
// Held while the data folder's store is open: for the whole session in the game.
PrefsLock& Lock() {
    static PrefsLock lock;
    return lock;
}

std::function<void()>& SavedListener() {
    static std::function<void()> listener;
    return listener;
}

bool SaveAndTell(PrefsStore& store) {
    // Read before Save, which empties the pending list when it succeeds. With 3 keys pending the
    // listener runs after the commit; with 0, Save still returns true but the listener is not
    // called.
    const bool hadWrites = store.pendingCount() > 0;
    const bool saved = store.Save();
    if (saved && hadWrites && SavedListener()) {
        SavedListener()();
    }
    return saved;
}
}  // namespace

void PlayerPrefs::SetSavedListener(std::function<void()> listener) {
    SavedListener() = std::move(listener);
}

PrefsStore& PlayerPrefs::Store() {
    auto& store = Current();
    if (!store) {
        const std::string path = FileSystem::DataPath(PrefsStore::kFileName);
        const std::string lockPath = path + kLockSuffix;
        switch (Lock().Acquire(lockPath)) {
            case PrefsLock::Result::HeldByOther:
                Log::Error(
                    "Another copy of the game (process {}) is using the saved data in '{}': this "
                    "copy keeps its progress in memory only and never writes to it",
                    PrefsLock::HolderPid(lockPath), FileSystem::DataDir());
                // The memory store fills the slot, so later calls do not try the lock again, even
                // once the other process has ended, until Shutdown or a null Install empties it.
                store = PrefsStore::InMemory(PrefsStatus::InUseElsewhere);
                return *store;
            case PrefsLock::Result::Unavailable:
                Log::Warning("Cannot lock '{}'; a second copy of the game would not be noticed",
                             lockPath);
                break;
            case PrefsLock::Result::Held:
                break;
        }
        store = PrefsStore::Open(path);
    }
    return *store;
}

bool PlayerPrefs::IsOpen() {
    return Current() != nullptr;
}

std::unique_ptr<PrefsStore> PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) {
    // Moved out first, so the assignment below does not destroy the store the caller is to
    // receive.
    auto previous = std::move(Current());
    Current() = std::move(store);
    Lock().Release();
    return previous;
}

void PlayerPrefs::Shutdown() {
    if (auto& store = Current()) {
        SaveAndTell(*store);
        // The database closes before the lock is released; in the other order a second process
        // could open the file while this one still had it open.
        store.reset();
    }
    Lock().Release();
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
    return SaveAndTell(Store());
}

}  // namespace Engine
