#include "engine/prefs/PrefsStore.h"

#include <cmath>
#include <limits>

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
    if (!store->OpenDatabase()) {
        // Whatever was read before the failure is dropped: a half-read store would save a
        // mix of old and new values over a file we could not read in full.
        store->CloseDatabase();
        store->m_values.clear();
        Log::Error(
            "The preferences are kept in memory only: nothing will be saved, and '{}' is left "
            "as it is",
            path);
    }
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

PrefsStore::~PrefsStore() {
    CloseDatabase();
}

std::string PrefsStore::DatabaseError() const {
    return m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
}

bool PrefsStore::Exec(const char* sql, const char* failure) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Error("{} '{}': {} (at \"{}\")", failure, m_path,
                   message != nullptr ? message : sqlite3_errstr(rc), sql);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool PrefsStore::Prepare(const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
        SQLITE_OK) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return false;
    }
    return true;
}

bool PrefsStore::OpenDatabase() {
    const int rc =
        sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path,
                   m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another copy of the game holding the file gets a moment before we give up.
    sqlite3_busy_timeout(m_db, 2000);
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        Log::Error("{} '{}': the file is read-only", kOpenFailure, m_path);
        return false;
    }
    // Reading the schema first makes a file that is not a database fail here, before
    // anything below could write to it.
    if (!Exec("SELECT count(*) FROM sqlite_schema", kOpenFailure)) {
        return false;
    }
    // WAL with synchronous=FULL: a commit appends to the log and syncs it once, so a
    // transaction is durable when COMMIT returns, and a crash at any moment leaves either the
    // whole transaction or none of it. NORMAL would be cheaper but may lose the last commits
    // on power loss, which breaks the promise of `Save`.
    if (!Exec("PRAGMA journal_mode = WAL", kOpenFailure) ||
        !Exec("PRAGMA synchronous = FULL", kOpenFailure) || !Exec(kCreateTable, kOpenFailure) ||
        !LoadRows() || !Prepare(kUpsert, &m_upsert)) {
        return false;
    }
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

bool PrefsStore::LoadRows() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) !=
        SQLITE_OK) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return false;
    }
    int rc;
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
        // A row edited by hand into something we cannot read is skipped, not fatal; it stays
        // in the file until the key is written again.
        Log::Warning(
            "Preferences database '{}': key '{}' holds a value that is not a valid "
            "'{}'; it reads as absent",
            m_path, key, kind);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        Log::Error("{} '{}': {}", kOpenFailure, m_path, DatabaseError());
        return false;
    }
    return true;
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
