/*
 * Turns a sprite, or a plain rectangle when there is none, into the quads or the fan the image
 * draws. OnPopulateMesh takes the element's rectangle, narrows it to the sprite's aspect if asked,
 * and hands it to the builder that m_Type selects. The setters mark the vertices dirty so that the
 * mesh is built again; writing the public fields directly does not. Texture coordinates come from
 * the sprite's uv, with x and y at the rectangle's minimum and z and w at its maximum.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/core/NamedEnum.h"

namespace Engine {

namespace {
// Positions match the enum values: Sliced is 1 and Filled 3, so "Tiled" holds place 2. That value
// has no enumerator and takes the default case in OnPopulateMesh, which draws it as Simple.
constexpr const char* kTypeNames[] = {"Simple", "Sliced", "Tiled", "Filled"};
// The two names before "Radial360" keep it at index 4, its enum value. Filled handles whatever is
// neither Horizontal nor Vertical as a radial fill over a full turn.
constexpr const char* kFillMethodNames[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                            "Radial360"};

Vector2 UvAt(Vector4 uv, Rect r, Vector2 p) {
    const Vector2 t = (p - r.min()) / glm::max(r.size(), Vector2(1e-6f));
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}
}  // namespace

template <>
struct FieldTraits<UIImage::Type> : NamedEnum<UIImage::Type, kTypeNames> {};
template <>
struct FieldTraits<UIImage::FillMethod> : NamedEnum<UIImage::FillMethod, kFillMethodNames> {};

void UIImage::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite != m_Sprite) {
        m_Sprite = std::move(sprite);
        SetVerticesDirty();
    }
}

void UIImage::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so asking for 1.5 when the amount is already 1 leaves
    // the mesh alone.
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount != m_FillAmount) {
        m_FillAmount = amount;
        SetVerticesDirty();
    }
}

void UIImage::SetType(Type t) {
    m_Type = t;
    SetVerticesDirty();
}

void UIImage::SetNativeSize() {
    if (RectTransform* rt = rectTransform(); rt != nullptr && m_Sprite) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m_Sprite->rect().width);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m_Sprite->rect().height);
    }
}

std::shared_ptr<Texture2D> UIImage::mainTexture() const {
    return m_Sprite && m_Sprite->texture() ? m_Sprite->texture() : Texture2D::White();
}

float UIImage::preferredWidth() const {
    return m_Sprite ? m_Sprite->rect().width : 0.f;
}

float UIImage::preferredHeight() const {
    return m_Sprite ? m_Sprite->rect().height : 0.f;
}

void UIImage::OnPopulateMesh(UIMesh& out) {
    Rect r = rectTransform()->rect();
    // Fits the largest centred rectangle of the sprite's aspect into r: a 100 x 100 sprite in 300
    // x 100 gives w = 100 and moves x by (300 - 100) * 0.5 = 100. The height checks keep both
    // ratios from dividing by zero.
    if (m_PreserveAspect && m_Sprite && m_Sprite->rect().height > 0.f && r.height > 0.f) {
        const float spriteAspect = m_Sprite->rect().width / m_Sprite->rect().height;
        if (r.width / r.height > spriteAspect) {
            const float w = r.height * spriteAspect;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        } else {
            const float h = r.width / spriteAspect;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        }
    }
    const Color32 c = Color32::From(m_Color);
    switch (m_Type) {
        case Type::Sliced:
            Sliced(out, r, c);
            break;
        case Type::Filled:
            Filled(out, r, c);
            break;
        default:
            Simple(out, r, c);
            break;
    }
}

void UIImage::Simple(UIMesh& out, Rect r, Color32 c) const {
    const Vector4 uv = m_Sprite ? m_Sprite->uv() : Vector4(0.f, 0.f, 1.f, 1.f);
    out.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
}

void UIImage::Sliced(UIMesh& out, Rect r, Color32 c) const {
    // Without borders there is nothing to keep unstretched, so one quad does.
    if (!m_Sprite || m_Sprite->border() == Vector4(0.f)) {
        Simple(out, r, c);
        return;
    }
    const Vector4 b = m_Sprite->border();
    const Vector4 uv = m_Sprite->uv();
    const Rect sr = m_Sprite->rect();
    // Borders shrink together when the rectangle is smaller than both of them.
    const float sx = std::min(1.f, r.width / std::max(b.x + b.z, 1e-6f));
    const float sy = std::min(1.f, r.height / std::max(b.y + b.w, 1e-6f));
    // b holds the left, bottom, right and top borders in x, y, z and w. With side borders of 8 and
    // 12 in a width of 10, sx is 10 / 20 = 0.5, so they take 4 and 6 and the middle column gets no
    // width.
    const float xs[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    // The texture is cut at the full border even when the drawn one is shrunk, so a squeezed
    // border still shows its whole strip: a border of 8 on a sprite 32 wide cuts a quarter of the
    // way through the uv range.
    const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * b.x / sr.width,
                         uv.z - (uv.z - uv.x) * b.z / sr.width, uv.z};
    const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * b.y / sr.height,
                         uv.w - (uv.w - uv.y) * b.w / sr.height, uv.w};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Rows and columns without size, from a zero border or a squeezed middle, add no quad.
            if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) {
                continue;
            }
            out.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                        {us[x + 1], vs[y + 1]}, c);
        }
    }
}

void UIImage::Filled(UIMesh& out, Rect r, Color32 c) const {
    const Vector4 uv = m_Sprite ? m_Sprite->uv() : Vector4(0.f, 0.f, 1.f, 1.f);
    const float amount = std::clamp(m_FillAmount, 0.f, 1.f);
    // Returning here also keeps sweep from being zero, which the radial part divides by.
    if (amount <= 0.f) {
        return;
    }
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
        Vector2 mn = r.min(), mx = r.max();
        const int axis = m_FillMethod == FillMethod::Horizontal ? 0 : 1;
        // Only the edge opposite the origin moves: at 0.25 of a width of 200, origin 0 keeps the
        // left 50 and other values the right 50. UvAt then crops the sprite instead of squeezing
        // it.
        if (m_FillOrigin == 0) {
            mx[axis] = mn[axis] + r.size()[axis] * amount;
        } else {
            mn[axis] = mx[axis] - r.size()[axis] * amount;
        }
        out.AddQuad(mn, mx, UvAt(uv, r, mn), UvAt(uv, r, mx), c);
        return;
    }
    // Radial: a fan from the centre along the rectangle's edge, from the origin's direction
    // through `amount` of a full turn.
    constexpr float kPi = 3.14159265358979f;
    const float startAngles[4] = {-kPi / 2.f, 0.f, kPi / 2.f, kPi};  // bottom, right, top, left
    const float start = startAngles[std::clamp(m_FillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise fill sweeps negative: a quarter from the
    // bottom runs from -pi/2 to -pi, the left side.
    const float sweep = 2.f * kPi * amount * (m_FillClockwise ? -1.f : 1.f);
    const Vector2 centre = r.center();
    const Vector2 half = r.size() * 0.5f;
    // Finds where the ray at angle a leaves the rectangle by scaling its direction to the nearer
    // side. With half sizes 50 and 20 at 45 degrees the limits are about 70.7 and 28.3; the
    // smaller gives the point (20, 20) from the centre. A component near zero gets 1e30, so its
    // side is not chosen.
    auto edgePoint = [&](float a) {
        const Vector2 d(std::cos(a), std::sin(a));
        const float s = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
        return centre + d * s;
    };
    // A sweep of at most one turn passes each corner at most once, so seven places are needed:
    // centre, start, up to four corners and end.
    UIVertex fan[16];
    size_t n = 0;
    auto add = [&](Vector2 p) { fan[n++] = {{p.x, p.y, 0.f}, UvAt(uv, r, p), c}; };
    add(centre);
    add(edgePoint(start));
    // Corners passed on the way keep the outline on the rectangle.
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                   std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    std::vector<float> passed;
    for (float ca : cornerAngles) {
        // A corner's angle may be whole turns away from the sweep, so nearby turns are tried; t is
        // its fraction of the sweep. For a square half filled clockwise from the bottom, the lower
        // left corner at -3pi/4 gives t = 0.25, and the upper left, taken as -5pi/4, gives 0.75.
        for (int turn = -2; turn <= 2; ++turn) {
            const float a = ca + float(turn) * 2.f * kPi;
            const float t = (a - start) / sweep;
            if (t > 0.f && t < 1.f) {
                passed.push_back(t);
            }
        }
    }
    // Corners were collected in array order, but the fan's outline must follow the sweep.
    std::sort(passed.begin(), passed.end());
    for (float t : passed) {
        add(edgePoint(start + sweep * t));
    }
    add(edgePoint(start + sweep));
    out.AddFan(fan, n);
}

void UIImage::Register() {
    auto b = ComponentRegistry::Instance().Register<UIImage>("Image");
    AddGraphicFields(b);
    b.Field("m_Sprite", &UIImage::m_Sprite)
        .Field("m_Type", &UIImage::m_Type)
        .Field("m_FillMethod", &UIImage::m_FillMethod)
        .Field("m_FillOrigin", &UIImage::m_FillOrigin)
        .Field("m_FillAmount", &UIImage::m_FillAmount)
        .Field("m_FillClockwise", &UIImage::m_FillClockwise)
        .Field("m_PreserveAspect", &UIImage::m_PreserveAspect);
}

}  // namespace Engine
