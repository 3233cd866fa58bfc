#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Material;
class Mesh;
class Renderer;

/// Merges static renderers that share a layer and a material, or materials that differ only
/// in colour and emission (which go into the vertices), into one mesh in world space per slab
/// of `kSlabLength` along z (the track), so a stage's floors, rails and scenery take a few
/// draws. A batch is rebuilt when one of its members moves, changes mesh, material or colour,
/// or leaves; slabs keep culling useful along the track.
class StaticBatcher {
public:
    static constexpr float kSlabLength = 128.f;

    struct Batch {
        std::shared_ptr<Material> material;
        int layer = 0;
        std::shared_ptr<Mesh> mesh;
        Bounds bounds;
        std::vector<Renderer*> members;  // valid during the frame of the last `Update`
        /// Each member's world box and indices in the merged mesh, in the mesh's order.
        struct Span {
            Bounds bounds;
            uint32_t indexStart = 0, indexCount = 0;
        };
        std::vector<Span> spans;
    };

    /// Sorts this frame's static renderers into batches; afterwards `IsBatched` tells which
    /// renderers the batches draw.
    void Update(const std::vector<Renderer*>& renderers, uint64_t frame);
    bool IsBatched(const Renderer& r, uint64_t frame) const;
    /// The batches after the last `Update`, in a stable order.
    const std::vector<Batch*>& batches() const { return m_order; }
    /// Batches rebuilt by the last `Update` (a measure of churn).
    int rebuilt() const { return m_rebuilt; }
    void Clear();

private:
    struct Key {
        uint64_t material;
        int layer;
        int slab;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Batch batch;
        size_t lastCount = 0;
        bool dirty = true;
        uint64_t created = 0;
    };
    void Rebuild(Entry& e);

    // Renderers keep a weak handle to their entry, so an unchanged member costs a few
    // comparisons a frame, and an entry that empties can go while renderers still name it.
    std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> m_entries;
    std::vector<Batch*> m_order;
    std::vector<Entry*> m_sorted;
    uint64_t m_nextCreated = 0;
    int m_rebuilt = 0;
};

}  // namespace Engine
