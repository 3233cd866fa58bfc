/*
 * Checks and converts the JSON of the configuration tables, turning each fault into a ContentError
 * that names the file, the record and the field. A RecordReader wraps one record: its typed
 * getters go through Field, which notes each name asked for, and Finish then rejects any name that
 * was not. SetKey should come right after the key is read, since later messages use the label it
 * builds. CheckKeyOrder compares the keys of neighbouring records.
 */
#include "game/configs/RecordReader.h"

#include "engine/core/FieldTraits.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Quorvel::Tobrivanto::Configs::detail {

namespace {
// Held as 64-bit values so that the range checks run before anything is narrowed to 32 bits.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Accepts an integer within lo and hi. On false, out may already hold the rejected value, so
// callers use it only on success.
bool ReadInt(const Json& j, int64_t lo, int64_t hi, int64_t& out) {
    // The unsigned case comes first because is_number_integer() is also true for unsigned numbers,
    // and a value above the int64_t maximum would change when read as signed. The lower bound
    // needs no test here, as both callers' lo is negative.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) {
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return out >= lo && out <= hi;
    }
    return false;
}
}  // namespace

// Until SetKey is called the label holds just the index, such as "record 3", so a record whose id
// is itself broken can still be found.
RecordReader::RecordReader(const Json& record, const std::string& file, size_t index)
    : m_record(record), m_file(file), m_label(fmt::format("record {}", index)), m_index(index) {
    if (!m_record.is_object()) {
        throw Engine::ContentError(
            m_file, m_label, "",
            std::string("expected a record (an object), got ") + m_record.type_name());
    }
}

// Replaces the label, for example with "record 3 (id 10002)".
void RecordReader::SetKey(const std::string& key) {
    m_label = fmt::format("record {} (id {})", m_index, key);
}

void RecordReader::Fail(const std::string& field, const std::string& message) const {
    throw Engine::ContentError(m_file, m_label, field, message);
}

const Json& RecordReader::Field(const char* field) {
    // The name is noted before the lookup, so m_read holds what the code asked for, whether or not
    // the record has it.
    m_read.insert(field);
    auto it = m_record.find(field);
    if (it == m_record.end()) {
        // Fail throws, so the dereference below is never reached with the end iterator. A field
        // that is present but null passes, and the getter decides about it.
        Fail(field, "missing");
    }
    return *it;
}

int32_t RecordReader::Int(const char* field) {
    const Json& j = Field(field);
    int64_t v = 0;
    if (!ReadInt(j, kIntMin, kIntMax, v)) {
        // An integer of the wrong size and a value of another type get different messages;
        // 3000000000 is an integer but too large, while 1.5 is not an integer at all.
        Fail(field, j.is_number_integer()
                        ? "outside the range of a 32-bit integer"
                        : std::string("expected an integer, got ") + j.type_name());
    }
    return static_cast<int32_t>(v);
}

float RecordReader::Float(const char* field) {
    const Json& j = Field(field);
    if (!j.is_number()) {
        Fail(field, std::string("expected a number, got ") + j.type_name());
    }
    const double d = j.get<double>();
    // Compared as a double before narrowing: 1e39 is finite here but has no finite float value.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        Fail(field, "outside the range of a 32-bit float");
    }
    return static_cast<float>(d);
}

std::optional<std::string> RecordReader::String(const char* field) {
    const Json& j = Field(field);
    // Null is a legal value and becomes an empty optional, distinct from an empty string; a field
    // left out altogether has already failed in Field.
    if (j.is_null()) {
        return std::nullopt;
    }
    if (!j.is_string()) {
        Fail(field, std::string("expected a string or null, got ") + j.type_name());
    }
    return j.get<std::string>();
}

std::string RecordReader::RequiredString(const char* field) {
    const Json& j = Field(field);
    if (!j.is_string()) {
        Fail(field, std::string("expected a string, got ") + j.type_name());
    }
    return j.get<std::string>();
}

std::vector<std::string> RecordReader::Strings(const char* field) {
    const Json& j = Field(field);
    if (!j.is_array()) {
        Fail(field, std::string("expected an array of strings, got ") + j.type_name());
    }
    std::vector<std::string> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) {
            // The index goes into the field name, so a bad third entry of "stages" is reported as
            // "stages[2]".
            Fail(fmt::format("{}[{}]", field, i),
                 std::string("expected a string, got ") + j[i].type_name());
        }
        out.push_back(j[i].get<std::string>());
    }
    return out;
}

std::vector<int32_t> RecordReader::Ints(const char* field) {
    const Json& j = Field(field);
    if (!j.is_array()) {
        Fail(field, std::string("expected an array of integers, got ") + j.type_name());
    }
    std::vector<int32_t> out;
    out.reserve(j.size());
    // An empty array gives an empty vector; a caller that needs elements must check for that
    // itself.
    for (size_t i = 0; i < j.size(); ++i) {
        int64_t v = 0;
        if (!ReadInt(j[i], kIntMin, kIntMax, v)) {
            Fail(fmt::format("{}[{}]", field, i),
                 std::string("expected a 32-bit integer, got ") + j[i].type_name());
        }
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

int32_t RecordReader::PackedColor(const char* field) {
    const Json& j = Field(field);
    int64_t v = 0;
    // The range covers both ways to write the same 32 bits: 4294967295 and -1 each stand for
    // 0xFFFFFFFF.
    if (!ReadInt(j, kIntMin, int64_t{0xFFFFFFFF}, v)) {
        Fail(field, "expected a colour packed as 0xRRGGBBAA in one integer");
    }
    // Keeps the bit pattern and not the number, so 0xFF8000FF is stored as the negative value
    // -8388353.
    return static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFFF));
}

// Call this after the last getter, since a field not yet asked for counts as unknown. It catches
// misspelt or leftover names in the data.
void RecordReader::Finish() {
    for (auto it = m_record.begin(); it != m_record.end(); ++it) {
        if (m_read.count(it.key()) == 0) {
            Fail(it.key(), "unknown field");
        }
    }
}

// Checks just the outermost array, which may be empty; the RecordReader constructor checks that a
// record is an object.
Json ParseTableText(const std::string& text, const std::string& file) {
    const Json root = Engine::ParseContentJson(text, file);
    if (!root.is_array()) {
        throw Engine::ContentError(
            file, "", "", std::string("expected an array of records, got ") + root.type_name());
    }
    return root;
}

// Under the Unique rule 5 after 5 fails as a duplicate, while under another rule it passes. 3
// after 5 fails under either.
void CheckKeyOrder(int32_t previous, int32_t key, KeyRule rule, const RecordReader& reader) {
    if (key < previous || (key == previous && rule == KeyRule::Unique)) {
        reader.Fail("id", key == previous
                              ? fmt::format("id {} appears twice", key)
                              : fmt::format("ids must ascend: {} follows {}", key, previous));
    }
}

void CheckKeyOrder(const std::string& previous, const std::string& key, KeyRule rule,
                   const RecordReader& reader) {
    // Compares bytes without regard to locale, so "Z" sorts before "a". GeneralConfig::Get
    // searches with the same comparison and would miss keys sorted in another way.
    const int c = key.compare(previous);
    if (c < 0 || (c == 0 && rule == KeyRule::Unique)) {
        reader.Fail("id", c == 0 ? fmt::format("id '{}' appears twice", key)
                                 : fmt::format("ids must ascend in byte order: '{}' follows '{}'",
                                               key, previous));
    }
}

}  // namespace Quorvel::Tobrivanto::Configs::detail
