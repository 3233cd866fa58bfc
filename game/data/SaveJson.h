#pragma once

// The JSON form of the save records. A record lists its public fields, in declaration order,
// in a static `Fields(visitor)`; the text holds each field under its exact name, compact,
// with no type tags. Reading is strict about types (a text that does not fit the record is
// refused as a whole) and lenient about presence (a field that is absent keeps the value the
// record's default constructor gave it; unknown fields are ignored).

#include <concepts>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quorvel::Tobrivanto {

using SaveJsonValue = nlohmann::ordered_json;

template <class R>
concept SaveRecord = std::default_initializable<R> && requires(R& r) {
    R::Fields([](const char*, auto R::*) {});
};

namespace SaveJson {

template <SaveRecord R>
SaveJsonValue ToJson(const R& record);
template <SaveRecord R>
bool FromJson(const SaveJsonValue& j, R& out, std::string& error);

namespace detail {

// Messages are built out of line: GCC 12 warns falsely (-Wrestrict) on string concatenation
// inlined into these templates.
/// "expected <what>, got <JSON type>".
std::string Expected(const char* what, const SaveJsonValue& got);
/// "the number <n> is out of range".
std::string OutOfRange(const SaveJsonValue& number);
std::string IndexStep(size_t index);
std::string FieldStep(const char* name);
/// The path of a field that did not fit, built from the inside out: "<step>.inner: message",
/// "<step>[2]: message" or "<step>: message".
std::string JoinPath(const std::string& step, const std::string& inner);

// Lists are vectors, or deques where callers keep references to elements while the list
// grows.
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsList<std::deque<T>> : std::true_type {
    using Element = T;
};

template <class T>
SaveJsonValue ValueToJson(const T& v) {
    if constexpr (IsList<T>::value) {
        SaveJsonValue a = SaveJsonValue::array();
        for (const auto& e : v) {
            a.push_back(ValueToJson(e));
        }
        return a;
    } else if constexpr (SaveRecord<T>) {
        return ToJson(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return SaveJsonValue(v);
    } else {
        static_assert(std::is_integral_v<T>, "save records hold integers, bools, lists, records");
        // Widen bytes so they are written as numbers, never as characters.
        if constexpr (std::is_signed_v<T>) {
            return SaveJsonValue(int64_t(v));
        } else {
            return SaveJsonValue(uint64_t(v));
        }
    }
}

template <class T>
bool ValueFromJson(const SaveJsonValue& j, T& v, std::string& error) {
    if constexpr (IsList<T>::value) {
        // A list the original writer left null reads as empty.
        if (j.is_null()) {
            v.clear();
            return true;
        }
        if (!j.is_array()) {
            error = Expected("an array", j);
            return false;
        }
        T list;
        for (size_t i = 0; i < j.size(); ++i) {
            typename IsList<T>::Element e{};
            if (!ValueFromJson(j[i], e, error)) {
                error = JoinPath(IndexStep(i), error);
                return false;
            }
            list.push_back(std::move(e));
        }
        v = std::move(list);
        return true;
    } else if constexpr (SaveRecord<T>) {
        return FromJson(j, v, error);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            error = Expected("true or false", j);
            return false;
        }
        v = j.get<bool>();
        return true;
    } else {
        static_assert(std::is_integral_v<T>);
        bool fits = false;
        if (j.is_number_unsigned()) {
            fits = j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max());
        } else if (j.is_number_integer()) {
            const int64_t x = j.get<int64_t>();
            fits = std::is_signed_v<T>
                       ? x >= int64_t(std::numeric_limits<T>::min()) &&
                             x <= int64_t(std::numeric_limits<T>::max())
                       : x >= 0 && uint64_t(x) <= uint64_t(std::numeric_limits<T>::max());
        } else {
            error = Expected("an integer", j);
            return false;
        }
        if (!fits) {
            error = OutOfRange(j);
            return false;
        }
        v = j.get<T>();
        return true;
    }
}

}  // namespace detail

/// The record as a JSON object, its fields in declaration order.
template <SaveRecord R>
SaveJsonValue ToJson(const R& record) {
    SaveJsonValue j = SaveJsonValue::object();
    R::Fields(
        [&](const char* name, auto R::*member) { j[name] = detail::ValueToJson(record.*member); });
    return j;
}

/// Fills `out` (which starts as the caller made it) from a JSON object; false with the
/// failing field path in `error` when the value does not fit.
template <SaveRecord R>
bool FromJson(const SaveJsonValue& j, R& out, std::string& error) {
    if (!j.is_object()) {
        error = detail::Expected("an object", j);
        return false;
    }
    bool ok = true;
    R::Fields([&](const char* name, auto R::*member) {
        if (!ok) {
            return;
        }
        const auto it = j.find(name);
        if (it != j.end() && !detail::ValueFromJson(*it, out.*member, error)) {
            error = detail::JoinPath(detail::FieldStep(name), error);
            ok = false;
        }
    });
    return ok;
}

/// The compact text of a record.
template <SaveRecord R>
std::string ToText(const R& record) {
    return ToJson(record).dump();
}

}  // namespace SaveJson

}  // namespace Quorvel::Tobrivanto
