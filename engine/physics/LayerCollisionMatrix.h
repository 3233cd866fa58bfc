#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

/// Which of the 32 layers meet which: a symmetric 32 × 32 matrix of bits. Content keeps it in
/// "Physics/layers.json" under "collisions", a list of pairs of layer names that meet
/// (`[["Role", "Obstacle"], ["Obstacle", "Obstacle"], …]`); every pair not listed never
/// meets. Without the file (or without the key) every pair meets.
class LayerCollisionMatrix {
public:
    /// Every pair meets.
    LayerCollisionMatrix();

    /// Reads "Physics/layers.json"; a fault in the file is logged and every pair meets.
    static LayerCollisionMatrix LoadDefault();
    /// Reads the "collisions" list of a layers file's JSON text. Throws `ContentError` (naming
    /// `file`) on an unknown layer name or a malformed entry.
    static LayerCollisionMatrix Parse(const std::string& text, const std::string& file);

    bool Meets(int a, int b) const;
    void Set(int a, int b, bool meets);
    /// The bits of every layer that meets `layer` (its row).
    uint32_t Row(int layer) const;

private:
    std::array<uint32_t, 32> m_rows;
};

}  // namespace Engine
