#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderOverlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace Engine {

class GameObject;
class Graphic;
class Material;
class Mesh;
class Renderer;
class Texture2D;

/// Draws the enabled canvases over the cameras. Each frame it lays the canvases out, walks
/// them in hierarchy order, copies every visible graphic's mesh to screen pixels (clipped by
/// rect masks, multiplied by canvas-group alpha and control tints) and gives each graphic a
/// depth one above the graphics of other materials it overlaps; graphics are then sorted by
/// (depth, material and texture) and runs sharing a material and texture become one draw.
/// Renderers on layer UI (5) below a canvas are drawn where they stand in that order with an
/// orthographic view of the screen, so a model scaled by 150 is 150 reference pixels tall.
/// Meshes and materials are kept from frame to frame; an unchanged canvas uploads nothing.
class CanvasRenderPass final : public RenderOverlay {
public:
    CanvasRenderPass();
    ~CanvasRenderPass() override;

    void DrawOverlay(RenderSubsystem& renderer, const Environment& environment) override;

    /// What the last drawn frame held (for tests and reports).
    struct Counts {
        int graphics = 0;
        int batches = 0;
        int models = 0;
        int passes = 0;
    };
    const Counts& lastFrame() const { return m_counts; }

    /// The camera pass the UI draws with on a screen of `width` x `height` pixels.
    static CameraPass MakePass(float width, float height, const Environment& environment);

private:
    struct Element {
        bool model = false;
        const Renderer* renderer = nullptr;
        uint64_t key = 0;  // material and texture
        uint32_t vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
        Rect bounds;
        int depth = 0;
        uint32_t order = 0;
        std::shared_ptr<Material> material;
        Graphic* graphic = nullptr;  // valid during the frame's drawing only
    };
    struct Clip {
        bool on = false;
        Rect rect;
    };
    void Walk(GameObject& object, float alpha, Clip clip);
    void AddGraphic(Graphic& graphic, float alpha, const Clip& clip);
    std::shared_ptr<Material> MaterialFor(const Graphic& graphic, const Texture2D& texture,
                                          uint64_t& key);
    Mesh& BatchMesh(size_t index);

    std::vector<Element> m_elements;
    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<uint32_t> m_sorted;
    std::vector<UIVertex> m_clipScratch;
    std::vector<Vertex> m_batchVertices;
    std::vector<uint32_t> m_batchIndices;
    std::vector<std::shared_ptr<Mesh>> m_meshes;
    struct MaterialEntry {
        std::shared_ptr<Material> material;
        std::weak_ptr<Material> base;
        bool hasBase = false;
        uint64_t lastUsed = 0;
    };
    // By (base material serial, 0 for none; texture serial).
    std::map<std::pair<uint64_t, uint64_t>, MaterialEntry> m_materials;
    DrawList m_items;
    Counts m_counts;
    uint64_t m_frames = 0;
};

}  // namespace Engine
