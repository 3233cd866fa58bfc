#pragma once

#include <string>

namespace Engine {

/// Names of the 32 physics and render layers, read from "Physics/layers.json" (its "layers"
/// object maps names to numbers); the engine's own names (Default, TransparentFX,
/// Ignore Raycast, Water, UI) hold when the file is absent.
class Layers {
public:
    /// The layer called `name`, or -1.
    static int NameToLayer(const std::string& name);
    /// The name of `layer`, or "" when it has none.
    static std::string LayerToName(int layer);
    /// A mask with the bits of the named layers.
    static unsigned GetMask(std::initializer_list<const char*> names);
    /// Drops the cached table (tests that swap content).
    static void Reload();
};

}  // namespace Engine
