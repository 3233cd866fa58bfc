#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The kind a preferences key holds; a key holds one value of one kind at a time.
enum class PrefKind { Int, Float, String };

/// Whether a store writes to its file, and if not, why.
enum class PrefsStatus {
    Saving,          // writes to its database file
    Unusable,        // the file cannot be used (no permission, locked, full disk): in memory
    InUseElsewhere,  // another copy of the game holds the data folder: in memory
};

/// A key-value store of ints, floats and strings in one SQLite database (one row per key
/// with its kind). Every value lives in memory from the moment the store opens; writes stay
/// in memory until `Save` commits all of them in one durable transaction. A damaged file
/// (not a database, a damaged page or header, another program's database, a folder in its
/// place) is moved aside, kept as "<file>.corrupt" (then ".corrupt.2", ...), and a new
/// database starts in its place. A file that cannot be used now (no permission, locked past
/// the retries, a full disk) leaves the store in memory only: that file is never written.
/// Main thread only.
class PrefsStore {
public:
    /// The database file's name inside the data folder.
    static constexpr const char* kFileName = "prefs.sqlite";

    /// Appended to the file's name (and, with ".2", ".3", ..., after it) to name a damaged
    /// database moved aside; a row whose value cannot be read is kept likewise under its key.
    static constexpr const char* kCorruptSuffix = ".corrupt";
    /// How often an open that failed for a passing reason (the file locked by another
    /// program, a full disk) is tried before the store gives up and runs in memory.
    static constexpr int kOpenAttempts = 3;

    /// Opens or creates the database at `path` and reads every row. Never fails: a damaged
    /// file is moved aside (`movedAsideTo()`) and a new one started; when the file cannot be
    /// used, the error names the path in the log and the store runs in memory
    /// (`persistent()` is false, `status()` Unusable).
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    /// A store that keeps everything in memory and never writes; `status` says why.
    static std::unique_ptr<PrefsStore> InMemory(PrefsStatus status = PrefsStatus::Unusable);

    /// Closes the database. Pending writes that were not saved are dropped: call `Save` first.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value under `key`, or `defaultValue` when the key is absent or holds another kind.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    /// The stored text without a copy, or null (absent or another kind). Valid until the
    /// next write of that key.
    const std::string* FindString(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    std::optional<PrefKind> KindOf(const std::string& key) const;

    /// Writes in memory; the key takes the new kind. `SetFloat` refuses NaN (SQLite cannot
    /// store it, and one such row would make every later `Save` fail): the key keeps its
    /// value and the refusal is logged.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);

    /// Commits every pending write in one transaction; true when they are on disk when it
    /// returns (or when nothing was pending). On failure nothing of it is committed, the
    /// writes stay pending for the next `Save`, and the error is logged. An in-memory store
    /// answers false.
    bool Save();

    /// True when the store writes to a database file.
    bool persistent() const { return m_db != nullptr; }
    PrefsStatus status() const { return m_db != nullptr ? PrefsStatus::Saving : m_status; }
    /// Where the damaged file found at open was moved to; empty when there was none.
    const std::string& movedAsideTo() const { return m_movedAsideTo; }
    /// The database path this store was opened with (empty for `InMemory`).
    const std::string& path() const { return m_path; }
    /// The number of keys written since the last successful `Save`.
    size_t pendingCount() const { return m_pending.size(); }
    /// The number of keys held.
    size_t size() const { return m_values.size(); }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        Value value;
        bool pending = false;
    };

    // What an open that failed means for the file.
    enum class OpenResult { Ok, Damaged, Unusable, Busy };

    PrefsStore() = default;
    OpenResult OpenDatabase();
    OpenResult CheckSchema();
    void CloseDatabase();
    bool MoveAside();
    OpenResult LoadRows();
    void KeepUnreadableRow(const std::string& key, const std::string& kind, std::string value,
                           const char* what);
    bool Exec(const char* sql, const char* failure);
    void Rollback();
    bool Prepare(const char* sql, sqlite3_stmt** statement);
    bool WriteEntry(const std::string& key, const Value& value);
    void Set(const std::string& key, Value value);
    std::string DatabaseError() const;
    OpenResult Classify(int rc) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::unordered_map<std::string, Entry> m_values;
    std::vector<std::string> m_pending;  // keys with `pending` set, in first-write order
    bool m_warnedInMemorySave = false;
    int m_lastError = 0;  // the SQLite result of the last failed call, extended
    PrefsStatus m_status = PrefsStatus::Unusable;
    std::string m_movedAsideTo;
};

}  // namespace Engine
