/*
 * Keeps the list of enabled canvases, scales each root canvas to the logical screen and runs
 * layout below it. Enabling a canvas puts it in a live list, from which `rootCanvases` picks and
 * sorts the roots. `ForceUpdateCanvases` takes that order, fits each root first, then gathers its
 * layout nodes and sizes them one axis at a time. The root list and layout buffers are shared
 * statics, reused from call to call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/LiveList.h"
#include "engine/render/Screen.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// A function-local static, so the list exists by the time the first canvas enables, whatever order
// other statics are built in.
LiveList<Canvas, true>& Live() {
    static LiveList<Canvas, true> list;
    return list;
}
// Holds the result of the latest `rootCanvases` call; the next call overwrites it.
std::vector<Canvas*> g_roots;
// Counts enables, not canvases: one that is disabled and enabled again gets a new number and moves
// behind its equals in sorting order.
uint64_t g_enableSerial = 0;

/// One node of the layout pass: an object with a fitter or a group.
struct LayoutNode {
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
};

// Appends parents before their descendants. `ForceUpdateCanvases` relies on this, walking the list
// forwards for top-down steps and backwards for bottom-up ones.
void CollectLayout(GameObject& o, std::vector<LayoutNode>& out) {
    if (!o.activeInHierarchy()) {
        return;
    }
    LayoutNode n;
    for (const auto& c : o.components()) {
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->isActiveAndEnabled()) {
            n.fitter = f;
        } else if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->isActiveAndEnabled()) {
            n.group = g;
        }
    }
    if (n.fitter != nullptr || n.group != nullptr) {
        out.push_back(n);
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        CollectLayout(*o.child(i), out);
    }
}

}  // namespace

Canvas::~Canvas() {
    Live().Remove(m_liveSlot);
}

void Canvas::OnEnable() {
    m_enableSerial = ++g_enableSerial;
    Live().Add(this, m_liveSlot);
    if (RectTransform* rt = rectTransform(); rt != nullptr && isRootCanvas()) {
        FitToScreen();
    }
}

void Canvas::OnDisable() {
    Live().Remove(m_liveSlot);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

// The search starts at the parent object, so the canvas cannot find itself.
bool Canvas::isRootCanvas() const {
    const GameObject* p = gameObject()->parentObject();
    return p == nullptr || p->GetComponentInParent<Canvas>() == nullptr;
}

// With a 720 x 1280 reference and a 1440 x 1280 screen the width ratio is 2 and the height ratio
// 1: match 0 gives 2, match 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        const Canvas* root = gameObject()->parentObject()->GetComponentInParent<Canvas>();
        return root ? root->scaleFactor() : 1.f;
    }
    const float w = float(Screen::width()), h = float(Screen::height());
    if (m_ReferenceResolution.x <= 0.f || m_ReferenceResolution.y <= 0.f) {
        return 1.f;
    }
    const float logW = std::log2(w / m_ReferenceResolution.x);
    const float logH = std::log2(h / m_ReferenceResolution.y);
    const float match = std::clamp(m_MatchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    // On a 1440 x 2560 screen with the default reference, s is 2 and the size becomes 720 x 1280,
    // which the local scale brings back to 1440 x 2560 pixels.
    const float s = scaleFactor();
    const Vector2 screen{float(Screen::width()), float(Screen::height())};
    rt->SetLocalScale(Vector3(s, s, s));
    rt->SetLocalRotation(kIdentityRotation);
    rt->SetAnchorMin(Vector2(0.f));
    rt->SetAnchorMax(Vector2(0.f));
    rt->SetPivot(Vector2(0.5f));
    rt->SetSizeDelta(screen / s);
    // A root canvas sits at the screen's centre; under a non-UI parent it keeps that parent's
    // frame at the origin of the screen.
    rt->SetAnchoredPosition(screen * 0.5f);
    if (const Transform* p = rt->parent()) {
        const Vector3 local = p->InverseTransformPoint(Vector3(screen * 0.5f, 0.f));
        rt->SetLocalPosition(local);
    }
}

const std::vector<Canvas*>& Canvas::rootCanvases() {
    g_roots.clear();
    for (Canvas* c : Live().items()) {
        if (c->isRootCanvas()) {
            g_roots.push_back(c);
        }
    }
    // Insertion sort: few canvases, and no buffer to allocate as a stable sort would.
    for (size_t i = 1; i < g_roots.size(); ++i) {
        Canvas* c = g_roots[i];
        size_t j = i;
        for (; j > 0; --j) {
            const Canvas* p = g_roots[j - 1];
            // Strict comparisons: orders 5, 0, 5 enabled in that sequence come out as the 0, then
            // the first 5, then the second.
            const bool after = p->m_SortingOrder != c->m_SortingOrder
                                   ? p->m_SortingOrder > c->m_SortingOrder
                                   : p->m_enableSerial > c->m_enableSerial;
            if (!after) {
                break;
            }
            g_roots[j] = g_roots[j - 1];
        }
        g_roots[j] = c;
    }
    return g_roots;
}

void Canvas::ForceUpdateCanvases() {
    // Shared by all calls, so layout code run from the loops below must not call this function
    // again: that would refill `nodes` in mid-iteration.
    static std::vector<LayoutNode> nodes;
    static std::vector<Canvas*> roots;
    roots = rootCanvases();  // a copy, since layout may enable canvases; keeps its capacity
    for (Canvas* c : roots) {
        c->FitToScreen();
        nodes.clear();
        CollectLayout(*c->gameObject(), nodes);
        // Per axis: groups measure children first, then fitters and groups set sizes from
        // the top down. Widths go first, since wrapped text is as tall as its width allows.
        for (auto axis : {RectTransform::Axis::Horizontal, RectTransform::Axis::Vertical}) {
            // Backwards, so children come before parents; the test happens before the decrement,
            // so the unsigned index stops at zero.
            for (size_t i = nodes.size(); i-- > 0;) {
                if (nodes[i].group != nullptr) {
                    nodes[i].group->CalculateLayoutInputs(axis);
                }
            }
            for (const LayoutNode& n : nodes) {
                // The fitter goes before the group of the same object, so the group arranges its
                // children within the size just set.
                if (n.fitter != nullptr) {
                    n.fitter->Fit(axis);
                }
                if (n.group != nullptr) {
                    n.group->SetLayout(axis);
                }
            }
        }
    }
}

void Canvas::Register() {
    ComponentRegistry::Instance()
        .Register<Canvas>("Canvas")
        .Field("m_ReferenceResolution", &Canvas::m_ReferenceResolution)
        .Field("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight)
        .Field("m_SortingOrder", &Canvas::m_SortingOrder);
}

// Has no fields: the clip rectangle comes from the object's RectTransform when the render pass
// walks it.
void RectMask2D::Register() {
    ComponentRegistry::Instance().Register<RectMask2D>("RectMask2D");
}

}  // namespace Engine
