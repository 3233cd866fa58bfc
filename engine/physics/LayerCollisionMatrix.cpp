/*
 * Keeps which pairs of the 32 layers meet, as one 32-bit mask per layer, and reads them from a
 * JSON content file. Set writes both rows of a pair, so the matrix stays symmetric and Meets needs
 * to look at one row only. Parse throws ContentError on malformed content; LoadDefault catches it
 * and falls back to the default-constructed matrix, in which every pair meets.
 */
#include "engine/physics/LayerCollisionMatrix.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/ContentJson.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr const char* kFile = "Physics/layers.json";
}

LayerCollisionMatrix::LayerCollisionMatrix() {
    m_rows.fill(0xffffffffu);
}

// The range check comes before the shift, which is undefined for negative counts or counts above
// 31. A layer out of range meets nothing.
bool LayerCollisionMatrix::Meets(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (m_rows[size_t(a)] >> b) & 1u;
}

// Set(0, 5, true) sets bit 5 in row 0 and bit 0 in row 5. When a equals b, both lines touch the
// same bit.
void LayerCollisionMatrix::Set(int a, int b, bool meets) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return;
    }
    if (meets) {
        m_rows[size_t(a)] |= 1u << b;
        m_rows[size_t(b)] |= 1u << a;
    } else {
        m_rows[size_t(a)] &= ~(1u << b);
        m_rows[size_t(b)] &= ~(1u << a);
    }
}

uint32_t LayerCollisionMatrix::Row(int layer) const {
    return layer >= 0 && layer < 32 ? m_rows[size_t(layer)] : 0u;
}

// Layer names are settled before the pairs, because the pairs refer to them.
LayerCollisionMatrix LayerCollisionMatrix::Parse(const std::string& text, const std::string& file) {
    using Json = nlohmann::json;
    const Json j = ParseContentJson(text, file);
    if (!j.is_object()) {
        throw ContentError(file, "", "", "expected an object");
    }
    // Names as the file defines them; the engine's own names hold without a "layers" object.
    std::map<std::string, int> names = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    if (j.contains("layers")) {
        const Json& layers = j["layers"];
        if (!layers.is_object()) {
            throw ContentError(file, "", "layers", "expected an object of layer names to numbers");
        }
        // A "layers" object replaces the built-in names instead of adding to them, so a file that
        // has one must list "Default" itself to use it in a pair.
        names.clear();
        // Reverse map, kept so that two names for one number are refused with the earlier name in
        // the message.
        std::map<int, std::string> numbers;
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            if (!it.value().is_number_integer() || it.value().get<int>() < 0 ||
                it.value().get<int>() > 31) {
                throw ContentError(file, "", "layers." + it.key(), "expected a layer number 0..31");
            }
            const int n = it.value().get<int>();
            if (numbers.count(n) != 0) {
                throw ContentError(
                    file, "", "layers." + it.key(),
                    "layer " + std::to_string(n) + " is already '" + numbers[n] + "'");
            }
            numbers[n] = it.key();
            names[it.key()] = n;
        }
    }
    LayerCollisionMatrix m;
    // Leaving out "collisions" and giving an empty list are opposites: the first returns the
    // matrix where all layers meet, the second one where none do.
    if (!j.contains("collisions")) {
        return m;
    }
    const Json& list = j["collisions"];
    if (!list.is_array()) {
        throw ContentError(file, "", "collisions", "expected a list of layer name pairs");
    }
    // From here only listed pairs meet, so the all-ones start is wiped.
    m.m_rows.fill(0u);
    LayerCollisionMatrix seen;
    seen.m_rows.fill(0u);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = "collisions[" + std::to_string(i) + "]";
        const Json& pair = list[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            throw ContentError(file, "", field, "expected a pair of layer names");
        }
        int layer[2];
        for (size_t k = 0; k < 2; ++k) {
            const auto it = names.find(pair[k].get<std::string>());
            if (it == names.end()) {
                throw ContentError(file, "", field,
                                   "unknown layer '" + pair[k].get<std::string>() + "'");
            }
            layer[k] = it->second;
        }
        // The symmetry of Set makes order irrelevant: "UI", "Water" after "Water", "UI" is a
        // duplicate too.
        if (seen.Meets(layer[0], layer[1])) {
            throw ContentError(file, "", field,
                               "the pair '" + pair[0].get<std::string>() + "', '" +
                                   pair[1].get<std::string>() + "' is listed twice");
        }
        seen.Set(layer[0], layer[1], true);
        m.Set(layer[0], layer[1], true);
    }
    return m;
}

LayerCollisionMatrix LayerCollisionMatrix::LoadDefault() {
    const auto text = FileSystem::ReadAsset(kFile);
    // A file that cannot be read gives the default without a log entry, while malformed content is
    // logged below. Pairs parsed before an error are discarded with it.
    if (!text) {
        return LayerCollisionMatrix();
    }
    try {
        return Parse(*text, kFile);
    } catch (const ContentError& e) {
        Log::Error("{} (every layer meets every layer)", e.what());
        return LayerCollisionMatrix();
    }
}

}  // namespace Engine
