/*
 * Runs a frame from start to finish: it refreshes the static batches, gathers light and fog, draws
 * the cameras by depth, then lets the overlays draw on top. For a camera, `DrawCamera` culls
 * batches, renderers and blob shadows into `m_items`, sorts indices to them in `m_order`, and
 * copies the result to `m_sorted` for `Count` and the back end. Overlays come back in through
 * `DrawPass`, with `CollectRendererDraws` and `SortForPass` to prepare their lists. Counters build
 * up in `m_last`, which `RenderFrame` resets first and folds into the totals and maxima last.
 */
#include "engine/render/RenderSubsystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RunReport.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace Engine {

namespace {

uint64_t g_renderedFrames = 0;

// A function-local static exists from the first call on, so an overlay that is itself a global can
// join during static initialisation, and the list outlives it at exit.
std::vector<RenderOverlay*>& Overlays() {
    static std::vector<RenderOverlay*> overlays;
    return overlays;
}

bool InMask(uint32_t mask, int layer) {
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined. A layer outside 0 to 31 is seen by no camera; layer 3 tests bit value
    // 8.
    return layer >= 0 && layer < 32 && (mask & (1u << unsigned(layer))) != 0;
}

nlohmann::json PerFrame(int64_t total, int64_t max, int64_t last, int64_t frames) {
    // Rounded to two decimals: 1000 draws over 3 frames report 333.33. Before the first frame the
    // mean is 0 rather than a division by zero.
    const double mean = frames > 0 ? double(total) / double(frames) : 0.0;
    return {{"mean", std::round(mean * 100.0) / 100.0}, {"max", max}, {"last", last}};
}

}  // namespace

RenderOverlay::RenderOverlay() {
    Overlays().push_back(this);
}

RenderOverlay::~RenderOverlay() {
    std::erase(Overlays(), this);
}

uint64_t RenderStats::renderedFrames() {
    return g_renderedFrames;
}

void RenderStats::CountFrame() {
    ++g_renderedFrames;
}

RenderSubsystem::RenderSubsystem(std::unique_ptr<RenderBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    // The callback captures `this`, so the section must go before the subsystem does; the
    // destructor removes it.
    RunReport::AddSection("render", [this](nlohmann::json& s) {
        s["backend"] = m_backend->name();
        s["frames"] = m_frames;
        s["staticBatching"] = m_batching;
        s["drawCallsPerFrame"] =
            PerFrame(m_totals.drawCalls, m_max.drawCalls, m_last.drawCalls, m_frames);
        s["trianglesPerFrame"] =
            PerFrame(m_totals.triangles, m_max.triangles, m_last.triangles, m_frames);
        s["stateChangesPerFrame"] =
            PerFrame(m_totals.stateChanges, m_max.stateChanges, m_last.stateChanges, m_frames);
        s["camerasPerFrame"] = PerFrame(m_totals.cameras, m_max.cameras, m_last.cameras, m_frames);
    });
}

RenderSubsystem::~RenderSubsystem() {
    RunReport::RemoveSection("render");
}

void RenderSubsystem::SetStaticBatching(bool on) {
    m_batching = on;
    // `DrawCamera` looks at batches only while `m_batching` is set, so once it is off the
    // renderers draw one by one again.
    if (!on) {
        m_batcher.Clear();
    }
}

void RenderSubsystem::RenderFrame() {
    // The number this frame will have once `CountFrame` has run. Renderers stamped with it during
    // culling therefore match `renderedFrames()` after the frame ends.
    const uint64_t frame = RenderStats::renderedFrames() + 1;
    m_last = {};
    m_backend->BeginFrame(Screen::width(), Screen::height());
    if (!m_backend->wantsDraws()) {
        // Nothing will be drawn: no batching, culling or sorting. Overlays still run (the UI
        // lays its canvases out there).
        static const Environment kNoEnvironment;
        // The loop goes by index and reads the size again on each step, because an overlay made
        // inside `DrawOverlay` grows the vector and would invalidate iterators.
        for (size_t i = 0; i < Overlays().size(); ++i) {
            Overlays()[i]->DrawOverlay(*this, kNoEnvironment);
        }
        m_backend->EndFrame();
        RenderStats::CountFrame();
        // This path counts the frame but leaves `m_totals` and `m_max` alone.
        ++m_frames;
        return;
    }

    if (m_batching) {
        m_batcher.Update(Renderer::All(), frame);
    }
    // `Current()` fills in no directional light, so without a `Light` the frame keeps only ambient
    // light and fog.
    Environment env = RenderSettings::Current();
    if (const Light* light = Light::Brightest()) {
        env.hasLight = true;
        // A light shines along its forward axis, and the environment wants the direction back to
        // it, hence the minus.
        env.towardLight = -light->transform()->forward();
        env.lightColor = light->color() * light->intensity();
        env.lightColor.a = 1.f;
    }
    // Equal depths keep the order the cameras were enabled in (plain sorts do not allocate).
    m_cameras.clear();
    for (Camera* c : Camera::allCameras()) {
        // The second value is the camera's place in the list and breaks ties: depths 1, 0, 1 draw
        // as cameras 1, 0, 2.
        m_cameras.push_back({c, uint32_t(m_cameras.size())});
    }
    std::sort(m_cameras.begin(), m_cameras.end(), [](const auto& a, const auto& b) {
        return a.first->depth() != b.first->depth() ? a.first->depth() < b.first->depth()
                                                    : a.second < b.second;
    });
    for (const auto& [camera, order] : m_cameras) {
        DrawCamera(*camera, env, frame);
    }
    for (size_t i = 0; i < Overlays().size(); ++i) {
        Overlays()[i]->DrawOverlay(*this, env);
    }
    m_backend->EndFrame();
    RenderStats::CountFrame();

    ++m_frames;
    m_totals += m_last;
    m_max.drawCalls = std::max(m_max.drawCalls, m_last.drawCalls);
    m_max.triangles = std::max(m_max.triangles, m_last.triangles);
    m_max.stateChanges = std::max(m_max.stateChanges, m_last.stateChanges);
    m_max.cameras = std::max(m_max.cameras, m_last.cameras);
    m_max.renderersVisible = std::max(m_max.renderersVisible, m_last.renderersVisible);
    m_max.renderersCulled = std::max(m_max.renderersCulled, m_last.renderersCulled);
    m_max.batches = std::max(m_max.batches, m_last.batches);
}

void RenderSubsystem::DrawCamera(const Camera& camera, const Environment& env, uint64_t frame) {
    CameraPass pass = camera.MakePass();
    pass.environment = env;
    // An empty viewport leaves before the camera is counted, so it adds nothing to the statistics.
    if (pass.viewport.width <= 0.f || pass.viewport.height <= 0.f) {
        return;
    }
    ++m_last.cameras;
    const Frustum frustum(pass.viewProjection);
    const uint32_t mask = camera.cullingMask();
    CameraView view{&camera, pass.position, camera.transform()->rotation()};

    m_items.clear();
    // Completes the items appended from index `from` on. It must run right after each append,
    // since it gives them all the distance from one centre to the camera, and both sorts below
    // rely on `distance`, `mirrored` and the final material.
    auto placeNew = [&](size_t from, const Vector3& centre) {
        const float d = glm::distance(centre, pass.position);
        for (size_t i = from; i < m_items.size(); ++i) {
            DrawItem& item = m_items[i];
            item.distance = d;
            // A negative determinant means the model matrix mirrors the mesh, which reverses the
            // winding of its triangles on screen.
            item.mirrored = glm::determinant(glm::mat3(item.model)) < 0.f;
            // Materials that differ only in colour draw as one, the colour as a tint.
            if (const Material& c = item.material->colorClass(); &c != item.material) {
                // The item's own colours are read before `item.material` is replaced, and `source`
                // keeps the original. A red and a blue material of one class thus end up with the
                // same material pointer and differ in `tint`.
                item.tint *= item.material->color();
                item.emission += item.material->GetColor("_EmissionColor");
                item.source = item.material;
                item.material = &c;
            }
        }
    };

    if (m_batching) {
        for (const StaticBatcher::Batch* b : m_batcher.batches()) {
            if (!InMask(mask, b->layer)) {
                continue;
            }
            // The batch's whole box is tested first, so a batch out of view costs one test instead
            // of one per span.
            if (!frustum.Intersects(b->bounds)) {
                m_last.renderersCulled += int64_t(b->members.size());
                continue;
            }
            // Members beyond either end of the batch's order that the camera cannot see draw
            // nothing, so the call leaves their triangles out (the software rasteriser shades
            // every vertex it is given); the order of what stays, and so the picture, holds.
            size_t first = 0, last = b->spans.size();
            // With five spans of which 0, 1 and 4 are out of view, `first` ends at 2 and `last` at
            // 4. A hidden span between two visible ones stays in the range.
            while (first < b->spans.size() && !frustum.Intersects(b->spans[first].bounds)) {
                ++first;
            }
            while (last > first && !frustum.Intersects(b->spans[last - 1].bounds)) {
                --last;
            }
            // Trimming used up the whole range, so nothing is visible even though the batch's box
            // touched the frustum. A batch without spans passes this test and is drawn whole.
            if (first == last && !b->spans.empty()) {
                m_last.renderersCulled += int64_t(b->members.size());
                continue;
            }
            DrawItem item;
            item.mesh = b->mesh.get();
            item.material = b->material.get();
            // Setting a range only when something was trimmed leaves the whole sub-mesh as the
            // default. The range needs spans in index order: one at 60 with 36 indices and one at
            // 96 with 24 give 96 + 24 - 60 = 60 indices.
            if (first > 0 || last < b->spans.size()) {
                item.indexStart = b->spans[first].indexStart;
                item.indexCount =
                    b->spans[last - 1].indexStart + b->spans[last - 1].indexCount - item.indexStart;
            }
            m_items.push_back(item);
            placeNew(m_items.size() - 1, b->bounds.center);
            ++m_last.batches;
            m_last.renderersVisible += int64_t(b->members.size());
            // Visibility is kept per batch here: once a part is drawn, all its members get the
            // stamp, trimmed ones included.
            for (Renderer* r : b->members) {
                r->m_visibleFrame = frame;
            }
        }
    }
    for (Renderer* r : Renderer::All()) {
        // Renderers merged into a batch this frame are skipped, or they would be drawn twice.
        if (!InMask(mask, r->gameObject()->layer()) ||
            (m_batching && m_batcher.IsBatched(*r, frame))) {
            continue;
        }
        const Bounds b = r->bounds();
        if (!frustum.Intersects(b)) {
            ++m_last.renderersCulled;
            continue;
        }
        const size_t from = m_items.size();
        r->CollectDraws(view, m_items);
        placeNew(from, b.center);
        ++m_last.renderersVisible;
        r->m_visibleFrame = frame;
    }
    // Shadows go through the same layer and frustum tests but do not enter the renderer counters.
    for (const BlobShadow* s : BlobShadow::All()) {
        if (!InMask(mask, s->gameObject()->layer())) {
            continue;
        }
        const Bounds b = s->bounds();
        if (!frustum.Intersects(b)) {
            continue;
        }
        const size_t from = m_items.size();
        s->CollectDraws(m_items);
        placeNew(from, b.center);
    }

    // Opaque draws grouped by state (and near ones first within a group); transparent ones
    // after them from far to near.
    m_order.resize(m_items.size());
    for (uint32_t i = 0; i < m_order.size(); ++i) {
        m_order[i] = i;
    }
    // Sorting indices avoids moving whole items about, and the final `ia < ib` keeps equal items
    // in the order they were collected, which `std::sort` alone does not promise.
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t ia, uint32_t ib) {
        const DrawItem& a = m_items[ia];
        const DrawItem& b = m_items[ib];
        const Material& ma = *a.material;
        const Material& mb = *b.material;
        // The queue outranks everything else, so a transparent material in a lower queue still
        // draws before an opaque one in a higher queue.
        if (ma.renderQueue() != mb.renderQueue()) {
            return ma.renderQueue() < mb.renderQueue();
        }
        const bool ta = ma.transparent(), tb = mb.transparent();
        if (ta != tb) {
            return !ta;
        }
        // Blending needs what lies behind to be drawn already, so distance comes before state
        // here: 2, 9, 5 draws as 9, 5, 2.
        if (ta) {
            if (a.distance != b.distance) {
                return a.distance > b.distance;
            }
            return ma.serial() != mb.serial() ? ma.serial() < mb.serial() : ia < ib;
        }
        if (&ma.shader() != &mb.shader()) {
            // Names give an order that does not depend on where the shaders lie in memory.
            return ma.shader().name() < mb.shader().name();
        }
        if (ma.serial() != mb.serial()) {
            return ma.serial() < mb.serial();
        }
        if (a.mesh->serial() != b.mesh->serial()) {
            return a.mesh->serial() < b.mesh->serial();
        }
        if (a.subMesh != b.subMesh) {
            return a.subMesh < b.subMesh;
        }
        // Unmirrored items come first, so items of one mesh with the same winding stay next to
        // each other.
        if (a.mirrored != b.mirrored) {
            return b.mirrored;
        }
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return ia < ib;
    });
    // Additive draws that follow one another give the same picture in any order (they add
    // to what is there and write no depth), so each such run is grouped by material and mesh
    // to share calls.
    auto additive = [this](uint32_t i) {
        return m_items[i].material->blend() == BlendMode::Additive;
    };
    // For opaque, additive, additive, alpha, additive, the run at 1 and 2 is sorted and the single
    // one at 4 is left as it is. Items are never moved across a draw that is not additive.
    for (size_t first = 0; first < m_order.size();) {
        size_t end = first;
        while (end < m_order.size() && additive(m_order[end])) {
            ++end;
        }
        if (end - first > 1) {
            std::sort(m_order.begin() + std::ptrdiff_t(first),
                      m_order.begin() + std::ptrdiff_t(end), [this](uint32_t ia, uint32_t ib) {
                          const DrawItem& a = m_items[ia];
                          const DrawItem& b = m_items[ib];
                          if (a.material->serial() != b.material->serial()) {
                              return a.material->serial() < b.material->serial();
                          }
                          if (a.mesh->serial() != b.mesh->serial()) {
                              return a.mesh->serial() < b.mesh->serial();
                          }
                          if (a.subMesh != b.subMesh) {
                              return a.subMesh < b.subMesh;
                          }
                          if (a.mirrored != b.mirrored) {
                              return b.mirrored;
                          }
                          return ia < ib;
                      });
        }
        // When `first` is not additive, `end` equals it, and the `+ 1` is what keeps the loop
        // moving.
        first = std::max(end, first + 1);
    }
    m_sorted.clear();
    for (uint32_t i : m_order) {
        const DrawItem& item = m_items[i];
        // A renderer may name a sub-mesh its mesh does not have; such items are dropped before
        // `Count` and the back end look the sub-mesh up.
        if (item.subMesh < item.mesh->subMeshes().size()) {
            m_sorted.push_back(item);
        }
    }
    Count(m_sorted);
    // `m_sorted` is refilled for the next camera, so the span holds only until then.
    m_backend->DrawCamera(pass, m_sorted);
}

void RenderSubsystem::Count(std::span<const DrawItem> items) {
    // Neighbours the back end draws as instances of one call count as one draw.
    const Shader* shader = nullptr;
    // The three pointers start as null, so the first draw differs in all of them. Three draws with
    // one shader, materials A, A, B and meshes M, N, N, sharing no call, count 3 + 1 + 1 = 5
    // changes.
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // An `indexCount` of 0 stands for the whole sub-mesh. Triangles are added before the
        // shared-call test, so each instance counts its own.
        m_last.triangles += item.indexCount > 0 ? int64_t(item.indexCount / 3)
                                                : int64_t(item.mesh->triangleCount(item.subMesh));
        if (i > 0 && SameCall(items[i - 1], item)) {
            continue;
        }
        m_last.drawCalls += 1;
        m_last.stateChanges += (&item.material->shader() != shader) + (item.material != material) +
                               (item.mesh != mesh);
        shader = &item.material->shader();
        material = item.material;
        mesh = item.mesh;
    }
}

// Draws the items in the order given, with no culling, sorting or sub-mesh check; the caller
// prepares the list. The pass counts as a camera.
void RenderSubsystem::DrawPass(const CameraPass& pass, std::span<const DrawItem> items) {
    if (pass.viewport.width <= 0.f || pass.viewport.height <= 0.f) {
        return;
    }
    ++m_last.cameras;
    Count(items);
    m_backend->DrawCamera(pass, items);
}

void RenderSubsystem::CollectRendererDraws(const Renderer& renderer, const CameraView& view,
                                           DrawList& out) {
    const size_t from = out.size();
    renderer.CollectDraws(view, out);
    const float d = glm::distance(renderer.bounds().center, view.position);
    // Compacts the new items in place: `kept` never passes `i`, so no unread item is overwritten.
    // With `from` = 2 and new items at 2, 3 and 4 of which 3 is invalid, item 4 moves to 3 and the
    // size becomes 4. Items before `from` are untouched.
    size_t kept = from;
    for (size_t i = from; i < out.size(); ++i) {
        if (out[i].subMesh >= out[i].mesh->subMeshes().size()) {
            continue;
        }
        out[kept] = out[i];
        out[kept].distance = d;
        out[kept].mirrored = glm::determinant(glm::mat3(out[kept].model)) < 0.f;
        ++kept;
    }
    out.resize(kept);
}

void RenderSubsystem::SortForPass(DrawList& items) {
    // A plain sort allocates nothing; ties fall back on material and mesh.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Opaque items come first, grouped by material and mesh, then transparent ones from far to
        // near. Render queues play no part, and items equal in all these keys may end up in either
        // order.
        const bool ta = a.material->transparent(), tb = b.material->transparent();
        if (ta != tb) {
            return !ta;
        }
        if (ta && a.distance != b.distance) {
            return a.distance > b.distance;
        }
        if (a.material->serial() != b.material->serial()) {
            return a.material->serial() < b.material->serial();
        }
        return a.mesh->serial() < b.mesh->serial();
    });
}

}  // namespace Engine
