#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace Engine {

class Canvas;
class Material;
class Texture2D;

/// Base of everything a canvas draws: a colour, an optional material (a grey material for a
/// disabled look; none means the plain UI material) and whether the pointer can hit it. It
/// fills a `UIMesh` in its rectangle's space when something it draws changes; the canvas
/// batcher merges the meshes of graphics sharing a material and texture into one draw.
class Graphic : public Behaviour {
public:
    Color m_Color{1.f};
    std::shared_ptr<Material> m_Material;
    bool m_RaycastTarget = true;

    Color color() const { return m_Color; }
    void SetColor(const Color& c);
    const std::shared_ptr<Material>& material() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> m);
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }
    /// A colour the graphic's controls multiply in (a button's tint), apart from `color`.
    Color tint() const { return m_tint; }
    void SetTint(const Color& c) { m_tint = c; }

    /// The texture drawn (a white pixel when none).
    virtual std::shared_ptr<Texture2D> mainTexture() const;
    RectTransform* rectTransform() const;
    /// The nearest canvas above, or null.
    Canvas* canvas() const;

    /// The mesh in the rectangle's space, rebuilt first when it is stale.
    const UIMesh& mesh();
    /// Asks for a rebuild of the mesh before it is drawn next.
    void SetVerticesDirty() { m_dirty = true; }
    /// True when the mesh would be rebuilt before its next use (a text whose glyph atlas
    /// grew since it was laid out).
    bool meshStale() const { return MeshStale(); }
    /// True when the screen point hits the graphic (its rectangle, by default).
    virtual bool Raycast(Vector2 screen) const;

protected:
    /// Fills `out` in the rectangle's space; the vertex colours carry `color`.
    virtual void OnPopulateMesh(UIMesh& out);
    /// True when the mesh must be rebuilt for reasons the graphic tracks itself.
    virtual bool MeshStale() const { return false; }
    void OnEnable() override { m_dirty = true; }

    /// Registers the fields every graphic has on `T`.
    template <class Builder>
    static void AddGraphicFields(Builder& builder) {
        builder.Field("m_Color", &Graphic::m_Color)
            .Field("m_Material", &Graphic::m_Material)
            .Field("m_RaycastTarget", &Graphic::m_RaycastTarget);
    }

private:
    UIMesh m_mesh;
    bool m_dirty = true;
    uint64_t m_rectVersion = 0;
    Color m_builtColor{-1.f};
    Color m_tint{1.f};
};

}  // namespace Engine
