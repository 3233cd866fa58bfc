#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "game/data/SaveJson.h"

namespace Quorvel::Tobrivanto {

/// The key-value store all saved data passes through: integers, texts, and records as
/// compact JSON texts. One instance is shared by the managers for as long as the game runs.
class IPlayerPreferences {
public:
    /// The largest JSON text read as a record; a longer one is treated as damaged.
    static constexpr size_t kMaxJsonTextBytes = size_t(1) << 20;
    /// Appended to a key to name the backup of a text that could not be read as its record;
    /// later backups of the same key add ".2", ".3", ...
    static constexpr const char* kCorruptSuffix = ".corrupt";

    virtual ~IPlayerPreferences() = default;

    /// The record stored under `key`; nothing when the key is absent or holds an empty text.
    /// A text that is not JSON, does not fit the record or is longer than
    /// `kMaxJsonTextBytes` also answers nothing, so that the owner starts a new record: the
    /// error is logged with the key, and the text is kept (`KeepUnreadableText`) so that no
    /// progress is silently erased.
    template <SaveRecord T>
    std::optional<T> GetJsonObject(const std::string& key) {
        const std::optional<std::string> text = GetString(key, std::nullopt);
        if (!text || text->empty()) {
            return std::nullopt;
        }
        if (text->size() > kMaxJsonTextBytes) {
            KeepUnreadableText(
                key, *text, std::to_string(text->size()) + " bytes, more than a record may hold");
            return std::nullopt;
        }
        const SaveJsonValue j = SaveJsonValue::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            KeepUnreadableText(key, *text, "not valid JSON");
            return std::nullopt;
        }
        T record;
        std::string error;
        if (!SaveJson::FromJson(j, record, error)) {
            KeepUnreadableText(key, *text, error);
            return std::nullopt;
        }
        return record;
    }

    /// Stores the record's compact JSON text under `key`.
    template <SaveRecord T>
    void SetJsonObject(const std::string& key, const T& obj) {
        SetString(key, SaveJson::ToText(obj));
    }

    /// The stored text, or `defaultValue` (which may be null) when the key is absent.
    virtual std::optional<std::string> GetString(
        const std::string& key, const std::optional<std::string>& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// The stored 32-bit integer, or `defaultValue` when absent.
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    /// Writes every pending change to persistent storage; true when it is durable.
    virtual bool Save() = 0;

    /// Logs that the text under `key` cannot be read (`reason`) and keeps it, written with the
    /// next `Save`, under the first of "<key>.corrupt", "<key>.corrupt.2", ... that is free or
    /// already holds this very text: an earlier backup is never overwritten, and reading the
    /// same damaged text again adds none. An empty backup counts as free (it keeps nothing).
    /// Returns the backup's key.
    std::string KeepUnreadableText(const std::string& key, const std::string& text,
                                   const std::string& reason);
};

}  // namespace Quorvel::Tobrivanto
