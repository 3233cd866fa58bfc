#pragma once

// How the animation module's values are read from content. Include only from .cpp files: it
// brings in nlohmann::json through FieldTraits.h.

#include <array>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/NamedEnum.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace AnimContent {

/// Reads a clip object (the format is on `AnimationClip`); faults go through `ctx`.
std::shared_ptr<AnimationClip> ReadClip(const Json& j, LoadContext& ctx);

inline constexpr std::array<const char*, 3> kBlendModeNames = {"Opaque", "Alpha", "Additive"};

}  // namespace AnimContent

/// "Opaque", "Alpha", "Additive" or their numbers.
template <>
struct FieldTraits<BlendMode> {
    static void Load(const Json& j, BlendMode& v, LoadContext& ctx) {
        ReadNamedEnum(j, v, ctx, AnimContent::kBlendModeNames);
    }
    static void Copy(const BlendMode& s, BlendMode& d, const CloneContext&) { d = s; }
};

/// A clip inline (an object in the clip format), by resource path ("Animations/run"), or null.
/// Clones share the clip.
template <>
struct FieldTraits<std::shared_ptr<AnimationClip>> {
    static void Load(const Json& j, std::shared_ptr<AnimationClip>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
        } else if (j.is_string()) {
            v = Resources::Load<AnimationClip>(j.get<std::string>());
            if (!v) {
                ctx.Fail("no animation clip at '" + j.get<std::string>() + "'");
            }
        } else if (j.is_object()) {
            v = AnimContent::ReadClip(j, ctx);
        } else {
            detail::WrongType(ctx, "a clip object, a resource path or null", j);
        }
    }
    static void Copy(const std::shared_ptr<AnimationClip>& s, std::shared_ptr<AnimationClip>& d,
                     const CloneContext&) {
        d = s;
    }
};

}  // namespace Engine
