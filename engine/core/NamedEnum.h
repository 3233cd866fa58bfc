#pragma once

// Content reads enums by name ("Sliced", "BackOut") or by number; anything else is a content
// error naming the field, never a value outside the enum. Include from .cpp files after
// engine/core/FieldTraits.h (or ComponentRegistry.h), then specialise:
//   template <> struct FieldTraits<Image::Type> : NamedEnum<Image::Type, kTypeNames> {};
// where `kTypeNames` lists the names in the order of the enum's values 0, 1, 2, …

#include <cstdint>
#include <iterator>
#include <string>

#include "engine/core/FieldTraits.h"

namespace Engine {

/// Reads `v` from a name in `names` (its index is the value) or from a number in range.
template <class E, class Names>
void ReadNamedEnum(const Json& j, E& v, LoadContext& ctx, const Names& names) {
    const size_t n = std::size(names);
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        for (size_t i = 0; i < n; ++i) {
            if (name == names[i]) {
                v = static_cast<E>(i);
                return;
            }
        }
        ctx.Fail("unknown value '" + name + "'");
    }
    if (!j.is_number_integer()) {
        detail::WrongType(ctx, "a name or an integer", j);
    }
    const auto k = j.get<int64_t>();
    if (k < 0 || k >= static_cast<int64_t>(n)) {
        ctx.Fail("value " + std::to_string(k) + " is outside 0.." + std::to_string(n - 1));
    }
    v = static_cast<E>(k);
}

/// The field traits of an enum read by name or number.
template <class E, auto& Names>
struct NamedEnum {
    static void Load(const Json& j, E& v, LoadContext& ctx) { ReadNamedEnum(j, v, ctx, Names); }
    static void Copy(const E& s, E& d, const CloneContext&) { d = s; }
};

}  // namespace Engine
