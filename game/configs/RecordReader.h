#pragma once

// Reading the records of one configuration table from its JSON text. Include only from .cpp
// files (brings in nlohmann::json). Every fault throws `Engine::ContentError` naming the
// table's resource path, the record (its index and, once read, its key) and the field.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"

namespace Quorvel::Tobrivanto::Configs::detail {

using Json = nlohmann::json;

/// Reads the fields of one record; each field must be present and of its type, and a field
/// the record does not have is an error (`Finish`).
class RecordReader {
public:
    RecordReader(const Json& record, const std::string& file, size_t index);

    int32_t Int(const char* field);
    float Float(const char* field);
    /// A nullable string: JSON null is kept apart from "".
    std::optional<std::string> String(const char* field);
    /// A string that may not be null (keys).
    std::string RequiredString(const char* field);
    std::vector<std::string> Strings(const char* field);
    std::vector<int32_t> Ints(const char* field);
    /// A colour packed as 0xRRGGBBAA, written as a number from -2^31 to 2^32 - 1 (the signed
    /// or the unsigned reading of the same 32 bits); kept as its 32-bit pattern.
    int32_t PackedColor(const char* field);
    template <class E>
    E Enum(const char* field) {
        return static_cast<E>(Int(field));
    }

    /// Names the record by its key in later messages.
    void SetKey(const std::string& key);
    /// Fails on any field that was not read.
    void Finish();
    [[noreturn]] void Fail(const std::string& field, const std::string& message) const;

private:
    const Json& Field(const char* field);

    const Json& m_record;
    std::string m_file;
    std::string m_label;
    size_t m_index;
    std::set<std::string> m_read;
};

/// Parses a table's text: it must be valid JSON holding an array of records.
Json ParseTableText(const std::string& text, const std::string& file);

/// Whether several records may share a key.
enum class KeyRule { Unique, Grouped };

void CheckKeyOrder(int32_t previous, int32_t key, KeyRule rule, const RecordReader& reader);
/// String keys ascend in ordinal order: byte by byte over the UTF-8 text.
void CheckKeyOrder(const std::string& previous, const std::string& key, KeyRule rule,
                   const RecordReader& reader);

/// Reads every record of a table with `Record::Read(RecordReader&)`, checking the key order.
template <class Record>
std::vector<Record> ReadTable(const std::string& text, const std::string& file, KeyRule rule) {
    const Json root = ParseTableText(text, file);
    std::vector<Record> records;
    records.reserve(root.size());
    for (size_t i = 0; i < root.size(); ++i) {
        RecordReader reader(root[i], file, i);
        Record record = Record::Read(reader);
        reader.Finish();
        if (!records.empty()) {
            CheckKeyOrder(records.back().id(), record.id(), rule, reader);
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace Quorvel::Tobrivanto::Configs::detail
