#pragma once

// Content reads the UI's enums by name ("Sliced", "PreferredSize") or by number. Include
// from .cpp files after engine/core/ComponentRegistry.h, then specialise:
//   template <> struct FieldTraits<Image::Type> : NamedEnum<Image::Type, kTypeNames> {};

#include <array>
#include <string>

#include "engine/core/FieldTraits.h"

namespace Engine {

template <class E, auto& Names>
struct NamedEnum {
    static void Load(const Json& j, E& v, LoadContext& ctx) {
        const size_t n = std::size(Names);
        if (j.is_string()) {
            const std::string name = j.get<std::string>();
            for (size_t i = 0; i < n; ++i) {
                if (name == Names[i]) {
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
    static void Copy(const E& s, E& d, const CloneContext&) { d = s; }
};

}  // namespace Engine
