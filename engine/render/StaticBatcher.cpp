/*
 * Sorts each frame's static renderers into entries keyed by material serial, layer and z slab, and
 * builds one world-space mesh per entry, again only when its content may have changed. Update
 * empties the member lists, refills them from the renderers, drops entries left empty and calls
 * Rebuild for the stale ones. What makes an unchanged frame cheap is kept on the renderers: a weak
 * handle to their entry, the versions they were merged with and the frame of that merge, which
 * IsBatched compares. Pointers from batches() can dangle after the next Update or Clear.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

size_t StaticBatcher::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.material);
    for (int v : {k.layer, k.slab}) {
        h ^= std::hash<int>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

namespace {

// Both ends of the range fit; a NaN component fails the comparison, which keeps such a material
// out of its colour class.
bool FitsBytes(const Color& c) {
    return glm::all(glm::greaterThanEqual(c, Color(0.f))) &&
           glm::all(glm::lessThanEqual(c, Color(1.f)));
}

// The material a static member is merged under: its colour class, unless its colour or
// emission would not survive the vertices' bytes.
const Material& BatchMaterial(const Material& m) {
    return FitsBytes(m.color()) && FitsBytes(m.GetColor("_EmissionColor")) ? m.colorClass() : m;
}

}  // namespace

bool StaticBatcher::IsBatched(const Renderer& r, uint64_t frame) const {
    return r.m_batchedFrame == frame;
}

// Destroying the entries expires the renderers' weak handles, so the next Update files every
// static renderer afresh.
void StaticBatcher::Clear() {
    m_entries.clear();
    m_order.clear();
    m_sorted.clear();
}

void StaticBatcher::Update(const std::vector<Renderer*>& renderers, uint64_t frame) {
    m_rebuilt = 0;
    // Only the members go; lastCount stays, to be compared with the new count below.
    for (auto& [key, e] : m_entries) {
        e->batch.members.clear();
    }
    for (Renderer* r : renderers) {
        if (!r->isStatic()) {
            continue;
        }
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        if (!r->BatchableMesh(mesh, material)) {
            continue;
        }
        // Same order as m_batchedAs, since the two are compared element by element.
        const uint64_t as[6] = {r->transform()->changeVersion(),
                                mesh->serial(),
                                mesh->version(),
                                material->serial(),
                                material->version(),
                                uint64_t(r->gameObject()->layer())};
        std::shared_ptr<Entry> entry = std::static_pointer_cast<Entry>(r->m_batch.lock());
        if (!entry || !std::equal(std::begin(as), std::end(as), std::begin(r->m_batchedAs))) {
            // The old entry may also be the one found again below, when the renderer moved within
            // its slab.
            if (entry) {
                entry->dirty = true;  // it loses this member
            }
            const Material& drawn = BatchMaterial(*material);
            // Floor keeps slabs equally long across zero: a centre at z = -10 gives slab -1, z =
            // 10 gives 0 and z = 300 gives 2. The centre alone decides, so a long mesh may reach
            // into the next slab.
            const Key key{drawn.serial(), r->gameObject()->layer(),
                          int(std::floor(r->bounds().center.z / kSlabLength))};
            auto& slot = m_entries[key];
            if (!slot) {
                slot = std::make_shared<Entry>();
                slot->batch.material = &drawn == material
                                           ? r->sharedMaterials()[0]
                                           : Material::ColorClassOf(r->sharedMaterials()[0]);
                slot->batch.layer = key.layer;
                slot->created = m_nextCreated++;
            }
            entry = slot;
            entry->dirty = true;
            r->m_batch = entry;
            std::copy(std::begin(as), std::end(as), std::begin(r->m_batchedAs));
        }
        // Relies on frame rising by one per Update: last merged in 7, a renderer is current in 8
        // but stale in 10. This also catches one member returning as another leaves, which the
        // count alone would miss.
        if (r->m_batchedFrame + 1 != frame) {
            entry->dirty = true;  // back after frames away: not in the batch as last built
        }
        entry->batch.members.push_back(r);
        r->m_batchedFrame = frame;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = *it->second;
        if (e.batch.members.empty()) {
            it = m_entries.erase(it);
            continue;
        }
        // Fewer members than last time: one left without anyone saying so (disabled, gone).
        if (e.dirty || e.batch.members.size() != e.lastCount) {
            Rebuild(e);
            ++m_rebuilt;
        }
        e.lastCount = e.batch.members.size();
        ++it;
    }
    m_sorted.clear();
    for (auto& [key, e] : m_entries) {
        m_sorted.push_back(e.get());
    }
    // Hash map order can change as entries come and go; creation numbers do not.
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const Entry* a, const Entry* b) { return a->created < b->created; });
    m_order.clear();
    for (Entry* e : m_sorted) {
        m_order.push_back(&e->batch);
    }
}

void StaticBatcher::Rebuild(Entry& e) {
    // Members in hierarchy-independent but stable order: by instance id.
    std::sort(e.batch.members.begin(), e.batch.members.end(),
              [](const Renderer* a, const Renderer* b) {
                  return a->GetInstanceID() < b->GetInstanceID();
              });
    size_t vertexCount = 0, indexCount = 0;
    for (const Renderer* r : e.batch.members) {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        r->BatchableMesh(mesh, material);
        vertexCount += mesh->vertices().size();
        indexCount += mesh->indices().size();
    }
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    e.batch.spans.clear();
    for (const Renderer* r : e.batch.members) {
        const auto spanStart = uint32_t(indices.size());
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        r->BatchableMesh(mesh, material);
        const Matrix4x4& m = r->transform()->localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        // A mirroring transform reverses the winding, so two indices of each triangle are swapped
        // below to keep its front side.
        const bool flips = glm::determinant(glm::mat3(m)) < 0.f;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        // The batch draws with the colour class: each member's colour goes into its vertices.
        const bool tinted = material != e.batch.material.get();
        const Color tint = tinted ? material->color() : Colors::white;
        const Color emission = tinted ? material->GetColor("_EmissionColor") : Colors::clear;
        for (Vertex v : mesh->vertices()) {
            v.position = Vector3(m * Vector4(v.position, 1.f));
            const Vector3 n = normalMatrix * v.normal;
            const float len = glm::length(n);
            // A normal without a positive length stays as the mesh has it, avoiding a division by
            // zero.
            v.normal = len > 0.f ? n / len : v.normal;
            if (tinted) {
                v.color = Color32::From(v.color.ToColor() * tint);
                v.emission = Color32::From(v.emission.ToColor() + emission);
            }
            vertices.push_back(v);
        }
        const auto& src = mesh->indices();
        // Leftover indices that make no whole triangle are dropped: 8 indices give two triangles.
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            // Indices shift past the earlier members' vertices: after 24 of them, index 3 becomes
            // 27.
            indices.push_back(base + src[i]);
            indices.push_back(base + (flips ? src[i + 2] : src[i + 1]));
            indices.push_back(base + (flips ? src[i + 1] : src[i + 2]));
        }
        e.batch.spans.push_back({r->bounds(), spanStart, uint32_t(indices.size()) - spanStart});
    }
    if (!e.batch.mesh) {
        e.batch.mesh = std::make_shared<Mesh>("Static batch");
    }
    e.batch.mesh->SetData(std::move(vertices), std::move(indices));
    e.batch.bounds = e.batch.mesh->bounds();
    e.dirty = false;
}

}  // namespace Engine
