#include "engine/prefs/PrefsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// One row per key. STRICT keeps each value exactly as bound (an integer stays an integer, a
// text that looks like a number stays text); the kind column makes a row readable on its own
// in the sqlite3 shell.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value ANY NOT NULL"
    ") STRICT";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// How long one open attempt, and a Save, wait for a lock another program holds.
constexpr int kOpenBusyMillis = 750;
constexpr int kSaveBusyMillis = 2000;

constexpr const char* kOpenFailure = "Cannot open the preferences database";
constexpr const char* kSaveFailure = "Cannot save the preferences to";

const char* KindName(size_t variantIndex) {
    switch (variantIndex) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->m_path = path;
    for (int attempt = 1;; ++attempt) {
        OpenResult result = store->OpenDatabase();
        if (result == OpenResult::Ok) {
            return store;
        }
        // Whatever was read before the failure is dropped: a half-read store would save a
        // mix of old and new values over a file we could not read in full.
        store->CloseDatabase();
        store->m_values.clear();
        store->m_pending.clear();
        if (result == OpenResult::Damaged && store->MoveAside()) {
            result = store->OpenDatabase();
            if (result == OpenResult::Ok) {
                return store;
            }
            store->CloseDatabase();
            store->m_values.clear();
            store->m_pending.clear();
        }
        // A lock held by another program or a full disk may pass: such a file is not damaged,
        // so it is tried again and never moved.
        if (result == OpenResult::Busy && attempt < kOpenAttempts) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
            continue;
        }
        break;
    }
    store->m_status = PrefsStatus::Unusable;
    Log::Error(
        "The preferences are kept in memory only: nothing will be saved, and '{}' is left "
        "as it is",
        path);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory(PrefsStatus status) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->m_status = status == PrefsStatus::Saving ? PrefsStatus::Unusable : status;
    return store;
}

PrefsStore::~PrefsStore() {
    CloseDatabase();
}

std::string PrefsStore::DatabaseError() const {
    return m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
}

PrefsStore::OpenResult PrefsStore::Classify(int rc) const {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return OpenResult::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
            return OpenResult::Busy;
        default:
            return OpenResult::Unusable;
    }
}

bool PrefsStore::Exec(const char* sql, const char* failure) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_lastError = rc;
        Log::Error("{} '{}': {} (at \"{}\")", failure, m_path,
                   message != nullptr ? message : sqlite3_errstr(rc), sql);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool PrefsStore::Prepare(const char* sql, sqlite3_stmt** statement) {
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = rc;
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return false;
    }
    return true;
}

PrefsStore::OpenResult PrefsStore::OpenDatabase() {
    struct stat info {};
    if (lstat(m_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Log::Error("{} '{}': a folder is in its place", kOpenFailure, m_path);
        return OpenResult::Damaged;
    }
    const int rc =
        sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path,
                   m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        return Classify(rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another program holding the file gets a moment before this attempt gives up.
    sqlite3_busy_timeout(m_db, kOpenBusyMillis);
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        Log::Error("{} '{}': the file is read-only", kOpenFailure, m_path);
        return OpenResult::Unusable;
    }
    // Reading the schema and checking every page first makes a damaged or foreign file fail
    // here, before anything below could write to it.
    if (!Exec("SELECT count(*) FROM sqlite_schema", kOpenFailure)) {
        return Classify(m_lastError);
    }
    if (const OpenResult schema = CheckSchema(); schema != OpenResult::Ok) {
        return schema;
    }
    // WAL with synchronous=FULL: a commit appends to the log and syncs it once, so a
    // transaction is durable when COMMIT returns, and a crash at any moment leaves either the
    // whole transaction or none of it. NORMAL would be cheaper but may lose the last commits
    // on power loss, which breaks the promise of `Save`.
    if (!Exec("PRAGMA journal_mode = WAL", kOpenFailure) ||
        !Exec("PRAGMA synchronous = FULL", kOpenFailure) || !Exec(kCreateTable, kOpenFailure)) {
        return Classify(m_lastError);
    }
    if (const OpenResult rows = LoadRows(); rows != OpenResult::Ok) {
        return rows;
    }
    if (!Prepare(kUpsert, &m_upsert)) {
        return Classify(m_lastError);
    }
    sqlite3_busy_timeout(m_db, kSaveBusyMillis);
    return OpenResult::Ok;
}

namespace {
// The rows of a query, each as the text of its first `columns` columns; the SQLite result
// (SQLITE_DONE when every row was read).
int QueryTexts(sqlite3* db, const char* sql, int columns,
               std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.emplace_back(text != nullptr ? text : "");
        }
    }
    sqlite3_finalize(statement);
    return rc;
}
}  // namespace

PrefsStore::OpenResult PrefsStore::CheckSchema() {
    std::vector<std::vector<std::string>> objects;
    int rc = QueryTexts(m_db, "SELECT type, name FROM sqlite_schema", 2, objects);
    if (rc != SQLITE_DONE) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, sqlite3_errstr(rc));
        return Classify(rc);
    }
    bool ours = false;
    for (const auto& object : objects) {
        ours = ours || (object[0] == "table" && object[1] == "prefs");
    }
    if (!ours) {
        // An empty file is a new database; anything else without our table is another
        // program's, and it is not written into.
        if (!objects.empty()) {
            Log::Error("{} '{}': it holds another program's database (no table 'prefs')",
                       kOpenFailure, m_path);
            return OpenResult::Damaged;
        }
        return OpenResult::Ok;
    }
    std::vector<std::vector<std::string>> columns;
    rc = QueryTexts(m_db, "SELECT name FROM pragma_table_info('prefs')", 1, columns);
    if (rc != SQLITE_DONE) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, sqlite3_errstr(rc));
        return Classify(rc);
    }
    if (columns != std::vector<std::vector<std::string>>{{"key"}, {"kind"}, {"value"}}) {
        Log::Error("{} '{}': its table 'prefs' does not have the columns key, kind, value",
                   kOpenFailure, m_path);
        return OpenResult::Damaged;
    }
    // Every page, not only the ones the rows live on: a damaged page elsewhere would fail a
    // later Save.
    std::vector<std::vector<std::string>> check;
    rc = QueryTexts(m_db, "PRAGMA quick_check", 1, check);
    if (rc != SQLITE_DONE) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, sqlite3_errstr(rc));
        return Classify(rc);
    }
    if (check != std::vector<std::vector<std::string>>{{"ok"}}) {
        Log::Error("{} '{}': the file is damaged ({}{})", kOpenFailure, m_path,
                   check.empty() ? "" : check[0][0], check.size() > 1 ? ", ..." : "");
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

bool PrefsStore::MoveAside() {
    std::string backup = m_path + kCorruptSuffix;
    struct stat info {};
    for (int n = 2; lstat(backup.c_str(), &info) == 0; ++n) {
        backup = m_path + kCorruptSuffix + "." + std::to_string(n);
    }
    if (std::rename(m_path.c_str(), backup.c_str()) != 0) {
        Log::Error("The damaged preferences database '{}' cannot be moved aside: {}", m_path,
                   std::strerror(errno));
        return false;
    }
    // The log files belong to the damaged file: left here, SQLite would read them into the new
    // one. They go with it; the shared-memory index is rebuilt from the log, so it can go.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = m_path + suffix;
        if (lstat(from.c_str(), &info) == 0 &&
            std::rename(from.c_str(), (backup + suffix).c_str()) != 0) {
            std::remove(from.c_str());
        }
    }
    std::remove((m_path + "-shm").c_str());
    m_movedAsideTo = backup;
    Log::Error(
        "The preferences database '{}' is damaged: it is kept as '{}', and a new one starts "
        "in its place",
        m_path, backup);
    return true;
}

void PrefsStore::CloseDatabase() {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

PrefsStore::OpenResult PrefsStore::LoadRows() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return Classify(rc);
    }
    struct Unreadable {
        std::string key, kind, value;
        const char* what;
    };
    std::vector<Unreadable> unreadable;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText != nullptr ? keyText : "", size_t(sqlite3_column_bytes(select, 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string kind = kindText != nullptr ? kindText : "";
        const int type = sqlite3_column_type(select, 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                m_values[key] = Entry{int32_t(v)};
                continue;
            }
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            m_values[key] = Entry{float(sqlite3_column_double(select, 2))};
            continue;
        } else if (kind == "string" && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            m_values[key] = Entry{
                std::string(text != nullptr ? text : "", size_t(sqlite3_column_bytes(select, 2)))};
            continue;
        }
        // A row edited into something we cannot read reads as absent; its value is kept
        // under a backup key before the owner writes the key anew.
        Unreadable row{std::move(key), kind, {}, "nothing"};
        switch (type) {
            case SQLITE_INTEGER:
                row.value = std::to_string(sqlite3_column_int64(select, 2));
                row.what = kind == "int" ? "an integer past the 32-bit range" : "an integer";
                break;
            case SQLITE_FLOAT:
                row.value = fmt::format("{}", sqlite3_column_double(select, 2));
                row.what = "a real number";
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 2));
                row.value.assign(bytes != nullptr ? bytes : "",
                                 size_t(sqlite3_column_bytes(select, 2)));
                row.what = type == SQLITE_TEXT ? "text" : "a blob";
                break;
            }
            default:
                break;
        }
        unreadable.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return Classify(rc);
    }
    // After every readable row, so that a backup slot already taken is seen as taken.
    for (Unreadable& row : unreadable) {
        KeepUnreadableRow(row.key, row.kind, std::move(row.value), row.what);
    }
    return OpenResult::Ok;
}

void PrefsStore::KeepUnreadableRow(const std::string& key, const std::string& kind,
                                   std::string value, const char* what) {
    std::string backup = key + kCorruptSuffix;
    for (int n = 2;; ++n) {
        const auto it = m_values.find(backup);
        if (it == m_values.end()) {
            break;
        }
        const auto* kept = std::get_if<std::string>(&it->second.value);
        if (kept != nullptr && (kept->empty() || *kept == value)) {
            break;
        }
        backup = key + kCorruptSuffix + "." + std::to_string(n);
    }
    Log::Warning(
        "Preferences database '{}': key '{}' holds {}, not a valid '{}'; it reads as absent "
        "and its value is kept under '{}'",
        m_path, key, what, kind, backup);
    const auto it = m_values.find(backup);
    if (it == m_values.end() || *std::get_if<std::string>(&it->second.value) != value) {
        Set(backup, std::move(value));
    }
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (const auto* v = std::get_if<int32_t>(&it->second.value)) {
            return *v;
        }
    }
    return defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (const auto* v = std::get_if<float>(&it->second.value)) {
            return *v;
        }
    }
    return defaultValue;
}

const std::string* PrefsStore::FindString(const std::string& key) const {
    const auto it = m_values.find(key);
    return it != m_values.end() ? std::get_if<std::string>(&it->second.value) : nullptr;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = FindString(key);
    return v != nullptr ? *v : defaultValue;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return m_values.contains(key);
}

std::optional<PrefKind> PrefsStore::KindOf(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return static_cast<PrefKind>(it->second.value.index());
}

void PrefsStore::Set(const std::string& key, Value value) {
    auto [it, inserted] = m_values.try_emplace(key);
    it->second.value = std::move(value);
    if (!it->second.pending) {
        it->second.pending = true;
        m_pending.push_back(key);
    }
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Set(key, int32_t(value));
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        Log::Error("Refused to store NaN under the preferences key '{}'", key);
        return;
    }
    Set(key, value);
}

void PrefsStore::SetString(const std::string& key, std::string value) {
    Set(key, std::move(value));
}

bool PrefsStore::WriteEntry(const std::string& key, const Value& value) {
    sqlite3_reset(m_upsert);
    sqlite3_bind_text(m_upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_upsert, 2, KindName(value.index()), -1, SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(m_upsert, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(m_upsert, 3, double(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text64(m_upsert, 3, s.data(), sqlite3_uint64(s.size()), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    const bool ok = sqlite3_step(m_upsert) == SQLITE_DONE;
    if (!ok) {
        Log::Error("{} '{}': {} (key '{}')", kSaveFailure, m_path, DatabaseError(), key);
    }
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    return ok;
}

void PrefsStore::Rollback() {
    // SQLite ends the transaction itself after some errors (a full disk, an I/O error);
    // otherwise it is still open and must be ended so that the next Save can begin.
    if (sqlite3_get_autocommit(m_db) == 0) {
        Exec("ROLLBACK", kSaveFailure);
    }
}

bool PrefsStore::Save() {
    if (m_db == nullptr) {
        if (!m_warnedInMemorySave) {
            m_warnedInMemorySave = true;
            Log::Warning("The preferences are kept in memory only; Save writes nothing");
        }
        return false;
    }
    if (m_pending.empty()) {
        return true;
    }
    if (!Exec("BEGIN IMMEDIATE", kSaveFailure)) {
        return false;
    }
    for (const std::string& key : m_pending) {
        if (!WriteEntry(key, m_values.at(key).value)) {
            Rollback();
            return false;
        }
    }
    if (!Exec("COMMIT", kSaveFailure)) {
        Rollback();
        return false;
    }
    for (const std::string& key : m_pending) {
        m_values.at(key).pending = false;
    }
    m_pending.clear();
    return true;
}

}  // namespace Engine
