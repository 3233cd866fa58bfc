#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Material;

/// A soft dark disc on the ground under a character: cheap stand-in for a real shadow. It
/// follows the object's x and z at `groundHeight`, `size` world units across times the
/// object's horizontal scale, on the object's layer. Not a `Renderer`, so it never counts in
/// the object's renderer bounds.
class BlobShadow : public Behaviour {
public:
    ~BlobShadow() override;

    float size() const { return m_Size; }
    void SetSize(float s) { m_Size = s; }
    float groundHeight() const { return m_GroundHeight; }
    void SetGroundHeight(float y) { m_GroundHeight = y; }
    /// The material drawn (the shared "BlobShadow" one unless content names another).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m) { m_Material = std::move(m); }

    Bounds bounds() const;
    void CollectDraws(DrawList& out) const;

    /// Whether shadows are drawn at all (a cheaper picture goes without); on by default.
    static void SetDrawn(bool drawn);
    static bool drawn();

    /// Every enabled shadow on an active object.
    static const std::vector<BlobShadow*>& All();
    /// The shared material of shadows without their own.
    static std::shared_ptr<Material> DefaultMaterial();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Matrix4x4 Model() const;

    float m_Size = 1.f;
    float m_GroundHeight = 0.f;
    std::shared_ptr<Material> m_Material;
    int m_liveSlot = -1;
};

}  // namespace Engine
