/*
 * Turns a clip written as JSON into an AnimationClip. ReadClip takes the clip's own fields first,
 * then each entry of "curves", given either as one finished curve or as rows of a time and values,
 * which are split into one curve per component. Tangents of row curves wait until all curves are
 * read, because a looping clip's seam depends on the final length. Throughout, ctx.field holds the
 * path of the value being read, so that an error can name it, and the code counts on a failure not
 * returning.
 */
#include "engine/anim/AnimContent.h"

#include <algorithm>
#include <cmath>

namespace Engine::AnimContent {

namespace {

enum class Interpolation { Smooth, Linear };

/// A curve read from rows, waiting for the clip's length before its tangents are set.
struct RowCurve {
    // An index rather than a pointer, since `curves` keeps growing and may move its elements.
    size_t curveIndex;
    Interpolation interpolation;
    std::string field;
};

// Gives both ends of each segment that segment's slope: keys (0, 0), (2, 4), (3, 4) have slopes 2
// and 0, so the middle key arrives with 2 and leaves with 0. Times must rise strictly or the
// division fails; ReadClip checks that for rows.
void SetLinearTangents(std::vector<Keyframe>& keys) {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
}

/// Catmull-Rom slopes through the neighbours; flat at the ends, or one slope across the seam
/// of a looping clip whose curve starts at 0 and ends at the length on the same value.
void SetSmoothTangents(std::vector<Keyframe>& keys, bool loop, float length) {
    const size_t n = keys.size();
    for (size_t i = 1; i + 1 < n; ++i) {
        // The slope between the two neighbours, skipping the key itself: for (0, 0), (1, 1), (3,
        // 6) the middle key gets 6 / 3 = 2.
        const float slope =
            (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    // The comparisons are exact, so a last key even slightly short of the length leaves the ends
    // flat.
    if (n >= 3 && loop && keys.front().time == 0.f && keys.back().time == length &&
        keys.front().value == keys.back().value) {
        // Treats the second-last key as the one before the first. For (0, 0), (1, 2), (3, -2), (4,
        // 0) the span is 1 + 1 and the slope (2 + 2) / 2 = 2, set on both ends so the loop passes
        // its seam without a kink.
        const float span = (keys[1].time - keys[0].time) + (keys[n - 1].time - keys[n - 2].time);
        const float slope = (keys[1].value - keys[n - 2].value) / span;
        keys.front().inTangent = keys.front().outTangent = slope;
        keys.back().inTangent = keys.back().outTangent = slope;
    }
}

// Names one component of a vector property: "material._Color" with 0 becomes "material._Color.r",
// any other prefix takes x, y, z or w. `i` must be 0 to 3.
std::string ComponentSuffix(const std::string& property, int i) {
    const bool colour = property.rfind("material.", 0) == 0;
    const char* letters = colour ? "rgba" : "xyzw";
    return property + "." + letters[i];
}

// Only an absent key yields the fallback; a present value of another type is an error, reported
// under the key's own path.
std::string ReadString(const Json& j, const char* key, LoadContext& ctx,
                       const std::string& fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    const std::string outer = ctx.field;
    ctx.field = outer + "." + key;
    if (!it->is_string()) {
        detail::WrongType(ctx, "a string", *it);
    }
    ctx.field = outer;
    return it->get<std::string>();
}

}  // namespace

std::shared_ptr<AnimationClip> ReadClip(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        detail::WrongType(ctx, "a clip object", j);
    }
    const std::string outer = ctx.field;
    // At the top level the outer path is empty, and "length" must not become ".length".
    auto at = [&](const std::string& sub) { return outer.empty() ? sub : outer + "." + sub; };
    auto clip = std::make_shared<AnimationClip>();
    float length = 0.f;
    bool loop = false;
    std::vector<RowCurve> rowCurves;
    std::vector<AnimationClip::Curve> curves;

    // Unknown keys are refused, so a misspelt field can't pass unnoticed; "curves" is let through
    // here and read below.
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.field = at(it.key());
        const std::string& key = it.key();
        if (key == "name") {
            std::string name;
            FieldTraits<std::string>::Load(*it, name, ctx);
            clip->SetName(std::move(name));
        } else if (key == "length") {
            FieldTraits<float>::Load(*it, length, ctx);
            // Written as a negation so that NaN, which fails every comparison, is refused too.
            if (!(length >= 0.f) || !std::isfinite(length)) {
                ctx.Fail("expected a length of 0 seconds or more");
            }
        } else if (key == "loop") {
            FieldTraits<bool>::Load(*it, loop, ctx);
        } else if (key != "curves") {
            ctx.Fail("unknown field");
        }
    }

    if (auto list = j.find("curves"); list != j.end()) {
        ctx.field = at("curves");
        if (!list->is_array()) {
            detail::WrongType(ctx, "an array", *list);
        }
        for (size_t ci = 0; ci < list->size(); ++ci) {
            const Json& c = (*list)[ci];
            const std::string here = at("curves[" + std::to_string(ci) + "]");
            ctx.field = here;
            if (!c.is_object()) {
                detail::WrongType(ctx, "a curve object", c);
            }
            for (auto it = c.begin(); it != c.end(); ++it) {
                static const char* known[] = {"path", "property", "curve", "keys", "interpolation"};
                if (std::none_of(std::begin(known), std::end(known),
                                 [&](const char* k) { return it.key() == k; })) {
                    ctx.field = here + "." + it.key();
                    ctx.Fail("unknown field");
                }
            }
            const std::string path = ReadString(c, "path", ctx, "");
            if (!c.contains("property")) {
                ctx.Fail("a curve needs a \"property\"");
            }
            const std::string property = ReadString(c, "property", ctx, "");
            const bool hasCurve = c.contains("curve"), hasKeys = c.contains("keys");
            // Equal means both or neither was given, and both cases are errors.
            if (hasCurve == hasKeys) {
                ctx.Fail("a curve needs either \"curve\" or \"keys\"");
            }
            const std::string interp = ReadString(c, "interpolation", ctx, "smooth");
            if (interp != "smooth" && interp != "linear") {
                ctx.field = here + ".interpolation";
                ctx.Fail("expected \"smooth\" or \"linear\"");
            }
            // A name that parses drives one number. Otherwise VectorSize gives the number of
            // components, with 0 for a name that can't be animated.
            const bool single = AnimatedProperty::Parse(property).has_value();
            const int width = single ? 1 : AnimatedProperty::VectorSize(property);
            if (width == 0) {
                ctx.field = here + ".property";
                ctx.Fail("'" + property + "' is not an animatable property");
            }
            if (hasCurve) {
                ctx.field = here + ".curve";
                if (!single) {
                    ctx.Fail("a \"curve\" drives one component; use \"keys\" rows for '" +
                             property + "'");
                }
                AnimationCurve curve;
                FieldTraits<AnimationCurve>::Load(c["curve"], curve, ctx);
                curves.push_back({path, property, std::move(curve)});
                // No RowCurve is recorded, so a finished curve keeps the tangents it came with.
                continue;
            }
            const Json& rows = c["keys"];
            ctx.field = here + ".keys";
            if (!rows.is_array() || rows.empty()) {
                ctx.Fail("expected an array of [time, value...] rows");
            }
            // One key list per component: with width 3, the row [0, 1, 2, 3] adds a key at time 0
            // to each list, with values 1, 2 and 3.
            std::vector<std::vector<Keyframe>> keys(static_cast<size_t>(width));
            for (size_t r = 0; r < rows.size(); ++r) {
                ctx.field = here + ".keys[" + std::to_string(r) + "]";
                const Json& row = rows[r];
                if (!row.is_array() || row.size() != size_t(width) + 1) {
                    ctx.Fail("expected [time, " + std::to_string(width) + " value" +
                             (width == 1 ? "" : "s") + "]");
                }
                const float time = detail::ReadFloat<float>(row[0], ctx);
                // The first list stands for all, as every component gets the same times. Strictly
                // rising times also keep the tangent divisions away from zero.
                if (!std::isfinite(time) || time < 0.f ||
                    (!keys[0].empty() && !(time > keys[0].back().time))) {
                    ctx.Fail("key times must be 0 or more and rise from row to row");
                }
                for (int k = 0; k < width; ++k) {
                    keys[size_t(k)].emplace_back(time,
                                                 detail::ReadFloat<float>(row[size_t(k) + 1], ctx));
                }
            }
            for (int k = 0; k < width; ++k) {
                // Recorded before the push below, so the current size is the index the new curve
                // will have.
                rowCurves.push_back(
                    {curves.size(),
                     interp == "linear" ? Interpolation::Linear : Interpolation::Smooth, here});
                curves.push_back({path, single ? property : ComponentSuffix(property, k),
                                  AnimationCurve(std::move(keys[size_t(k)]))});
            }
        }
    }

    // One curve per property, and one way of giving each part its rotation.
    for (size_t a = 0; a < curves.size(); ++a) {
        const auto pa = AnimatedProperty::Parse(curves[a].property);
        // Looking only at earlier curves compares each pair once.
        for (size_t b = 0; b < a; ++b) {
            if (curves[b].path != curves[a].path) {
                continue;
            }
            // Both parse results are dereferenced unchecked, so every name put into `curves` must
            // parse, including those built by ComponentSuffix.
            const auto pb = AnimatedProperty::Parse(curves[b].property);
            ctx.field = at("curves");
            // Vector rows are already split by now, so rows for a whole vector also clash with a
            // separate curve for one of its components.
            if (curves[b].property == curves[a].property) {
                ctx.Fail("'" + curves[a].property + "' of '" + curves[a].path +
                         "' is animated twice");
            }
            using K = AnimatedProperty::Kind;
            // Different components of the same kind may go together, such as Euler x and y; mixing
            // the two kinds would give one part two competing rotations.
            const bool rotA = pa->kind == K::LocalEulerAngles || pa->kind == K::LocalRotation;
            const bool rotB = pb->kind == K::LocalEulerAngles || pb->kind == K::LocalRotation;
            if (rotA && rotB && pa->kind != pb->kind) {
                ctx.Fail("'" + curves[a].path +
                         "' is turned both by Euler angles and by a quaternion");
            }
        }
    }

    float keysLength = 0.f;
    for (const auto& c : curves) {
        // An empty curve has no last key to read.
        if (c.curve.length() > 0) {
            keysLength = std::max(keysLength, c.curve.keys().back().time);
        }
    }
    // A length of 0 counts as not given: with a last key at 1.5, the seam test then uses 1.5.
    const float clipLength = length > 0.f ? length : keysLength;
    for (const RowCurve& rc : rowCurves) {
        // Works on a copy of the keys and hands it back through SetKeys.
        std::vector<Keyframe> keys = curves[rc.curveIndex].curve.keys();
        if (rc.interpolation == Interpolation::Linear) {
            SetLinearTangents(keys);
        } else {
            SetSmoothTangents(keys, loop, clipLength);
        }
        curves[rc.curveIndex].curve.SetKeys(std::move(keys));
    }
    for (auto& c : curves) {
        // Moves each curve out, so `curves` must not be read after this loop.
        clip->SetCurve(c.path, c.property, std::move(c.curve));
    }
    clip->SetLength(length);
    clip->SetLooping(loop);
    ctx.field = outer;
    return clip;
}

}  // namespace Engine::AnimContent
