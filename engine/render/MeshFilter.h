#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Engine {

class Mesh;

/// Holds the mesh a `MeshRenderer` on the same object draws. Content names the mesh by
/// resource path ("Primitives/Box", "Models/hero").
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

    static void Register();

private:
    std::shared_ptr<Mesh> m_Mesh;
};

}  // namespace Engine
