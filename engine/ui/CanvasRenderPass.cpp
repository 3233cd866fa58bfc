/*
 * Turns the canvas trees into a short list of draws over the screen. `DrawOverlay` lays the
 * canvases out, and `Walk` descends each root, handing alpha and clip down and appending elements
 * whose vertices and indices sit in shared arrays. Elements then get depths from their overlaps,
 * are sorted, and are merged into batch meshes or collected as models, with a pass flushed at each
 * switch between the two. The arrays, meshes and materials outlive the frame so that they can be
 * reused, but element offsets and graphic pointers hold only until the next gathering.
 */
#include "engine/ui/CanvasRenderPass.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace Engine {

namespace {

constexpr int kUILayer = 5;
constexpr float kDepthRange = 10000.f;

// Rectangles that do not meet give an empty one, not a negative size: 0..10 and 20..30 on an axis
// become 20..20, since the upper end is raised to the lower.
Rect Intersect(const Rect& a, const Rect& b) {
    const Vector2 mn = glm::max(a.min(), b.min());
    const Vector2 mx = glm::max(glm::min(a.max(), b.max()), mn);
    return Rect::MinMax(mn, mx);
}

// The upright box around the four corners, so for a rotated rectangle it is larger than the
// rectangle itself.
Rect WorldRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    Vector2 mn(c[0]), mx(c[0]);
    for (const Vector3& p : c) {
        mn = glm::min(mn, Vector2(p));
        mx = glm::max(mx, Vector2(p));
    }
    return Rect::MinMax(mn, mx);
}

// Colours are blended as floats and rounded back to bytes once, at the end.
UIVertex LerpVertex(const UIVertex& a, const UIVertex& b, float t) {
    UIVertex v;
    v.position = a.position + (b.position - a.position) * t;
    v.uv = a.uv + (b.uv - a.uv) * t;
    const Color ca = a.color.ToColor(), cb = b.color.ToColor();
    v.color = Color32::From(ca + (cb - ca) * t);
    return v;
}

/// Clips a convex polygon to one side of an axis-aligned line (Sutherland-Hodgman).
size_t ClipEdge(const UIVertex* in, size_t n, UIVertex* out, int axis, float bound,
                bool keepBelow) {
    // `out` must be a different array from `in` and have room for one vertex more than `n`, the
    // most that cutting a convex polygon by one line can add. Fewer than three results mean
    // nothing is left to fill.
    size_t m = 0;
    auto inside = [&](const UIVertex& v) {
        return keepBelow ? v.position[axis] <= bound : v.position[axis] >= bound;
    };
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& a = in[i];
        const UIVertex& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) {
            out[m++] = a;
        }
        if (ia != ib) {
            // One end is inside and the other is not, so their coordinates differ and the divisor
            // is not zero. For an edge from 0 to 10 and a bound of 4, t is 0.4.
            const float t = (bound - a.position[axis]) / (b.position[axis] - a.position[axis]);
            out[m++] = LerpVertex(a, b, t);
        }
    }
    return m;
}

}  // namespace

CanvasRenderPass::CanvasRenderPass() = default;
CanvasRenderPass::~CanvasRenderPass() = default;

CameraPass CanvasRenderPass::MakePass(float width, float height, const Environment& environment) {
    CameraPass pass;
    pass.viewport = {0.f, 0.f, width, height};
    pass.clear = CameraClearFlags::Depth;
    // The screen seen along +z, as every camera looks: x right, y up, nearer z smaller.
    pass.view = glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f));
    // World units map one to one to pixels, with (0, 0) at the bottom left. Anything with z beyond
    // 10000 either way falls outside the view.
    pass.projection = glm::ortho(0.f, width, 0.f, height, -kDepthRange, kDepthRange);
    pass.viewProjection = pass.projection * pass.view;
    pass.position = {width * 0.5f, height * 0.5f, -kDepthRange};
    pass.environment = environment;
    // Fog is switched off in the pass's own copy, leaving the caller's environment as it was.
    pass.environment.fog = false;
    return pass;
}

// Returns a cached material for each pair of base material and texture, so graphics using the same
// pair receive the same key and can share a draw. The key is what `DrawOverlay` sorts and merges
// by.
std::shared_ptr<Material> CanvasRenderPass::MaterialFor(const Graphic& graphic,
                                                        const Texture2D& texture, uint64_t& key) {
    const bool coverage = texture.format() == TextureFormat::R8;
    // Glyph coverage textures ignore the graphic's material and use the text shader, so their pair
    // has base serial 0.
    const std::shared_ptr<Material>& base = coverage ? nullptr : graphic.material();
    const std::pair<uint64_t, uint64_t> id{base ? base->serial() : 0, texture.serial()};
    auto it = m_materials.find(id);
    if (it == m_materials.end()) {
        MaterialEntry e;
        if (base) {
            // A copy, because the blend, cull, queue and texture set below must not reach the
            // shared base material.
            e.material = std::make_shared<Material>(*base);
            // Held weakly, so the cache does not keep the base alive; the sweep at the end of
            // `DrawOverlay` drops entries whose base has gone.
            e.base = base;
            e.hasBase = true;
        } else {
            e.material = std::make_shared<Material>(coverage ? Shader::Text() : Shader::Unlit(),
                                                    coverage ? "UI Text" : "UI");
            e.material->SetColor(Colors::white);
        }
        e.material->SetBlend(BlendMode::Alpha);
        e.material->SetCull(CullMode::Off);
        e.material->SetRenderQueue(3000);
        if (e.material->HasProperty("_MainTex")) {
            e.material->SetMainTexture(graphic.mainTexture());
        }
        it = m_materials.emplace(id, std::move(e)).first;
    }
    it->second.lastUsed = m_frames;
    if (it->second.hasBase) {
        // Keep following the base material's colour (a shared material may be recoloured).
        it->second.material->SetColor(base->color());
    }
    key = it->second.material->serial();
    return it->second.material;
}

// Appends one graphic's mesh in screen pixels, cut to the clip, and records it as an element. On
// each path that returns early after vertices were added, the vertex array is back at its former
// length, so no stray data is left between elements.
void CanvasRenderPass::AddGraphic(Graphic& graphic, float alpha, const Clip& clip) {
    RectTransform* rt = graphic.rectTransform();
    if (rt == nullptr) {
        return;
    }
    const Color tint = graphic.tint();
    const float a = alpha * tint.a;
    if (a <= 0.f || graphic.color().a <= 0.f) {
        return;
    }
    const UIMesh& mesh = graphic.mesh();
    if (mesh.indices.empty()) {
        return;
    }
    std::shared_ptr<Texture2D> texture = graphic.mainTexture();
    if (!texture) {
        return;
    }
    Element e;
    // Looked up before the clip test, so a graphic scrolled out of its mask still refreshes its
    // material's last use.
    e.material = MaterialFor(graphic, *texture, e.key);
    e.vertexStart = uint32_t(m_vertices.size());
    e.indexStart = uint32_t(m_indices.size());
    e.order = uint32_t(m_elements.size());

    const Matrix4x4& m = rt->localToWorldMatrix();
    const Color mul(tint.r, tint.g, tint.b, a);
    // With a plain white, opaque multiplier the vertex colours are copied as they are, skipping
    // the trip through floats.
    const bool plainColor = mul == Color(1.f);
    Vector2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    const size_t first = m_vertices.size();
    for (const UIVertex& v : mesh.vertices) {
        UIVertex w = v;
        w.position = Vector3(m * Vector4(v.position, 1.f));
        if (!plainColor) {
            w.color = Color32::From(v.color.ToColor() * mul);
        }
        mn = glm::min(mn, Vector2(w.position));
        mx = glm::max(mx, Vector2(w.position));
        m_vertices.push_back(w);
    }
    Rect bounds = Rect::MinMax(mn, mx);
    // True when the local x axis has no screen y part and the local y axis no screen x part, that
    // is, no rotation or skew in the plane.
    const bool axisAligned = std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f;
    if (clip.on && !bounds.Overlaps(clip.rect)) {
        m_vertices.resize(first);
        return;
    }
    const bool inside =
        !clip.on || (clip.rect.Contains(bounds.min()) && clip.rect.Contains(bounds.max()));
    // Meshes wholly inside the mask need no cutting. One that is rotated and only partly inside is
    // also kept whole, with its full bounds.
    if (inside || !axisAligned) {
        for (uint32_t i : mesh.indices) {
            m_indices.push_back(uint32_t(first) + i);
        }
    } else {
        // Cut each triangle to the mask and re-fan what is left.
        std::vector<UIVertex>& world = m_clipScratch;
        // The uncut vertices move to a scratch array, since the cut pieces are written into the
        // same place in `m_vertices`.
        world.assign(m_vertices.begin() + std::ptrdiff_t(first), m_vertices.end());
        m_vertices.resize(first);
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            // Four cuts can grow a triangle to at most 3 + 4 = 7 corners, so nine places are
            // enough. The two arrays swap roles at each cut, and the last result lands in `a`.
            UIVertex a[9], b[9];
            a[0] = world[mesh.indices[t]];
            a[1] = world[mesh.indices[t + 1]];
            a[2] = world[mesh.indices[t + 2]];
            size_t n = ClipEdge(a, 3, b, 0, clip.rect.xMin(), false);
            n = ClipEdge(b, n, a, 0, clip.rect.xMax(), true);
            n = ClipEdge(a, n, b, 1, clip.rect.yMin(), false);
            n = ClipEdge(b, n, a, 1, clip.rect.yMax(), true);
            if (n < 3) {
                continue;
            }
            const auto base = uint32_t(m_vertices.size());
            m_vertices.insert(m_vertices.end(), a, a + n);
            // A fan around corner 0: five corners give the triangles 0 1 2, 0 2 3 and 0 3 4. The
            // remaining piece is convex, so the fan covers it exactly.
            for (uint32_t k = 1; k + 1 < n; ++k) {
                m_indices.push_back(base);
                m_indices.push_back(base + k);
                m_indices.push_back(base + k + 1);
            }
        }
        // Only the visible part counts for overlaps, so hidden parts do not push later graphics to
        // a greater depth.
        bounds = Intersect(bounds, clip.rect);
    }
    e.vertexCount = uint32_t(m_vertices.size()) - e.vertexStart;
    e.indexCount = uint32_t(m_indices.size()) - e.indexStart;
    if (e.indexCount == 0) {
        return;
    }
    e.bounds = bounds;
    e.graphic = &graphic;
    m_elements.push_back(std::move(e));
}

// Visits an object before its children and siblings in order, which makes the element order the
// painting order. `alpha` and `clip` are passed by value, so changes reach the subtree but not the
// siblings.
void CanvasRenderPass::Walk(GameObject& object, float alpha, Clip clip) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get());
            g != nullptr && g->isActiveAndEnabled()) {
            // A group at 0.5 below another at 0.5 gives 0.25, or 0.5 if it ignores its parents.
            // This runs before the graphics loop, so a group also fades graphics on its own object
            // wherever it stands among the components.
            alpha = g->m_IgnoreParentGroups ? g->alpha() : alpha * g->alpha();
        }
    }
    if (alpha <= 0.f) {
        return;
    }
    if (auto* mask = object.GetComponent<RectMask2D>();
        mask != nullptr && mask->isActiveAndEnabled()) {
        if (auto* rt = dynamic_cast<RectTransform*>(object.transform())) {
            const Rect r = WorldRect(*rt);
            // Nested masks narrow each other. The object's own graphics are clipped too, as the
            // mask is applied before they are added.
            clip.rect = clip.on ? Intersect(clip.rect, r) : r;
            clip.on = true;
        }
    }
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->isActiveAndEnabled()) {
            AddGraphic(*g, alpha, clip);
        } else if (auto* r = dynamic_cast<Renderer*>(c.get());
                   r != nullptr && r->isActiveAndEnabled() && object.layer() == kUILayer) {
            Element e;
            e.model = true;
            e.renderer = r;
            const Bounds b = r->bounds();
            e.bounds = Rect::MinMax(Vector2(b.min()), Vector2(b.max()));
            // A model is dropped when it lies wholly outside the mask, but is not cut when it lies
            // partly inside.
            if (clip.on && !e.bounds.Overlaps(clip.rect)) {
                continue;
            }
            e.order = uint32_t(m_elements.size());
            m_elements.push_back(e);
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) {
        Walk(*object.child(i), alpha, clip);
    }
}

// Batches keep their index from frame to frame, so each is compared with the mesh it filled last
// time. The list holds pointers, so growing it leaves the meshes already referenced by draw items
// where they are.
Mesh& CanvasRenderPass::BatchMesh(size_t index) {
    while (m_meshes.size() <= index) {
        m_meshes.push_back(std::make_shared<Mesh>("UI batch"));
    }
    return *m_meshes[index];
}

void CanvasRenderPass::DrawOverlay(RenderSubsystem& renderer, const Environment& environment) {
    // Layout runs before the back end is asked about draws, so positions are up to date even when
    // nothing is drawn.
    Canvas::ForceUpdateCanvases();
    m_counts = {};
    if (!renderer.backend().wantsDraws()) {
        return;
    }
    // Counts drawn frames only; material ages are measured in it.
    ++m_frames;
    const float width = float(Screen::width()), height = float(Screen::height());
    const CameraPass pass = MakePass(width, height, environment);

    // A text laid out late in the walk may grow a glyph atlas under texts laid out before
    // it, whose texture coordinates are then stale: such a frame is gathered once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_elements.clear();
        m_vertices.clear();
        m_indices.clear();
        for (Canvas* canvas : Canvas::rootCanvases()) {
            Walk(*canvas->gameObject(), 1.f, {});
        }
        bool stale = false;
        for (const Element& e : m_elements) {
            // Models have no graphic and never make the frame stale. After the second attempt the
            // elements are drawn as gathered.
            stale = stale || (e.graphic != nullptr && e.graphic->meshStale());
        }
        if (!stale) {
            break;
        }
    }
    m_counts.graphics = int(m_elements.size());

    // Depth: one above every earlier element of another material that it overlaps, so
    // graphics that do not overlap may share a draw whatever their order.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        Element& e = m_elements[i];
        int depth = 0;
        for (size_t j = 0; j < i; ++j) {
            const Element& o = m_elements[j];
            // An element can raise the depth to its own plus one at most, so the overlap test is
            // skipped when that would change nothing.
            if (o.depth + 1 <= depth || !o.bounds.Overlaps(e.bounds)) {
                continue;
            }
            // Overlapping graphics of one key may share a depth, since the sort keeps their
            // hierarchy order. With A and C of one key and B of another over A, the depths are 0,
            // 1, 0 if C is clear of B, and A and C merge; if C overlaps B it gets 2.
            const bool sameBatch = !e.model && !o.model && o.key == e.key;
            depth = std::max(depth, o.depth + (sameBatch ? 0 : 1));
        }
        e.depth = depth;
    }
    m_sorted.resize(m_elements.size());
    for (uint32_t i = 0; i < m_sorted.size(); ++i) {
        m_sorted[i] = i;
    }
    std::sort(m_sorted.begin(), m_sorted.end(), [this](uint32_t ia, uint32_t ib) {
        const Element& a = m_elements[ia];
        const Element& b = m_elements[ib];
        if (a.depth != b.depth) {
            return a.depth < b.depth;
        }
        if (a.model != b.model) {
            // Within a depth graphics come before models, which keeps the passes few. Nothing is
            // hidden by this, because overlapping graphics and models have different depths.
            return !a.model;
        }
        // The last comparison is by gathering order, which both keeps the painting order among
        // equal keys and gives `std::sort` a definite order for every pair.
        return a.key != b.key ? a.key < b.key : ia < ib;
    });

    size_t batch = 0;
    size_t i = 0;
    m_items.clear();
    bool itemsAreModels = false;
    auto flush = [&] {
        if (m_items.empty()) {
            return;
        }
        // Only models may be reordered here; graphics must stay in the sorted order, as later ones
        // paint over earlier ones.
        if (itemsAreModels) {
            RenderSubsystem::SortForPass(m_items);
        }
        renderer.DrawPass(pass, m_items);
        ++m_counts.passes;
        m_items.clear();
    };
    const CameraView view{nullptr, pass.position, kIdentityRotation};
    while (i < m_sorted.size()) {
        const Element& head = m_elements[m_sorted[i]];
        // Graphics and models go in separate passes, each asking for a depth clear, so models test
        // depth against one another and not against earlier passes.
        if (head.model != itemsAreModels) {
            flush();
            itemsAreModels = head.model;
        }
        if (head.model) {
            RenderSubsystem::CollectRendererDraws(*head.renderer, view, m_items);
            ++m_counts.models;
            ++i;
            continue;
        }
        m_batchVertices.clear();
        m_batchIndices.clear();
        size_t k = i;
        for (; k < m_sorted.size(); ++k) {
            const Element& e = m_elements[m_sorted[k]];
            // Depth is not compared: a run may continue into the next depth when the key stays the
            // same, and its triangles still follow the sorted order.
            if (e.model || e.key != head.key) {
                break;
            }
            const auto offset = uint32_t(m_batchVertices.size());
            for (uint32_t v = 0; v < e.vertexCount; ++v) {
                const UIVertex& u = m_vertices[e.vertexStart + v];
                Vertex out;
                out.position = u.position;
                out.normal = {0.f, 0.f, -1.f};
                out.uv = u.uv;
                out.color = u.color;
                m_batchVertices.push_back(out);
            }
            for (uint32_t n = 0; n < e.indexCount; ++n) {
                // Gathered indices count from the start of `m_vertices`. Index 102 of an element
                // starting at vertex 100, placed after 8 batch vertices, becomes 102 - 100 + 8 =
                // 10.
                m_batchIndices.push_back(m_indices[e.indexStart + n] - e.vertexStart + offset);
            }
        }
        Mesh& mesh = BatchMesh(batch++);
        // The sizes are compared first, so the byte comparison stays within both arrays. A batch
        // equal to last frame's skips `SetData`.
        const bool same = mesh.vertices().size() == m_batchVertices.size() &&
                          mesh.indices() == m_batchIndices &&
                          std::memcmp(mesh.vertices().data(), m_batchVertices.data(),
                                      m_batchVertices.size() * sizeof(Vertex)) == 0;
        if (!same) {
            mesh.SetData(m_batchVertices, m_batchIndices);
        }
        DrawItem item;
        item.mesh = &mesh;
        // A raw pointer, kept valid by the element's shared one; `m_elements` must therefore stay
        // untouched until the last flush.
        item.material = head.material.get();
        m_items.push_back(item);
        ++m_counts.batches;
        i = k;
    }
    flush();

    // Materials not drawn for a while are dropped (with their hold on the texture).
    if (m_frames % 120 == 0) {
        std::erase_if(m_materials, [this](const auto& kv) {
            return m_frames - kv.second.lastUsed > 600 ||
                   (kv.second.hasBase && kv.second.base.expired());
        });
    }
}

}  // namespace Engine
