#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {
LiveList<Camera, true>& Live() {
    static LiveList<Camera, true> list;
    return list;
}
}  // namespace

Camera::~Camera() {
    Live().Remove(m_liveSlot);
}

void Camera::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void Camera::OnDisable() {
    Live().Remove(m_liveSlot);
}

// Walks the live list in order, so with several tagged cameras the earliest entry wins. The tag is
// tested on every call, so a changed tag takes effect at once.
Camera* Camera::main() {
    for (Camera* c : Live().items()) {
        if (c->gameObject()->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Live().items();
}

void Camera::SetSkyColors(const Color& top, const Color& horizon, const Color& bottom) {
    m_SkyTopColor = top;
    m_SkyHorizonColor = horizon;
    m_SkyBottomColor = bottom;
}

PixelRect Camera::pixelRect() const {
    const float w = float(Screen::width()), h = float(Screen::height());
    const float x0 = std::clamp(m_Rect.x, 0.f, 1.f), y0 = std::clamp(m_Rect.y, 0.f, 1.f);
    // Both corners are clamped, not the size, so a part hanging off the screen is cut away. With x
    // = -0.25 and width 0.5 on an 800 pixel screen, the edges become 0 and 0.25 and the viewport
    // is 200 pixels wide.
    const float x1 = std::clamp(m_Rect.x + m_Rect.z, 0.f, 1.f);
    const float y1 = std::clamp(m_Rect.y + m_Rect.w, 0.f, 1.f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    const PixelRect r = pixelRect();
    // An empty viewport yields 1, which keeps a division by zero out of the projection.
    return r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Inverts the pose by undoing the translation first, then the rotation. The conjugate equals
    // the inverse only for a unit quaternion. The transform's scale is left out, so a scaled
    // parent does not stretch the view.
    const Matrix4x4 worldToLocal = glm::mat4_cast(glm::conjugate(t->rotation())) *
                                   glm::translate(Matrix4x4(1.f), -t->position());
    // The flip comes last, in camera space: a point 5 units ahead ends up at z = -5.
    return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * worldToLocal;
}

namespace {
float s_viewDistanceLimit = std::numeric_limits<float>::infinity();
float s_renderScale = 1.f;
}  // namespace

void Camera::SetRenderScale(float scale) {
    s_renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.f) : 1.f;
}

float Camera::renderScale() {
    return s_renderScale;
}

void Camera::SetViewDistanceLimit(float distance) {
    s_viewDistanceLimit = distance > 0.f ? distance : std::numeric_limits<float>::infinity();
}

float Camera::viewDistanceLimit() {
    return s_viewDistanceLimit;
}

Matrix4x4 Camera::computedProjectionMatrix() const {
    const float near = std::max(m_NearClipPlane, 1e-4f);
    const float farthest =
        m_Orthographic ? m_FarClipPlane : std::min(m_FarClipPlane, s_viewDistanceLimit);
    const float far = std::max(farthest, near + 1e-3f);
    const float a = aspect();
    if (m_Orthographic) {
        const float s = m_OrthographicSize;
        return glm::orthoRH_NO(-s * a, s * a, -s, s, near, far);
    }
    const float fov = std::clamp(m_FieldOfView, 1e-2f, 179.f);
    return glm::perspectiveRH_NO(glm::radians(fov), a, near, far);
}

Matrix4x4 Camera::projectionMatrix() const {
    const Matrix4x4 base = m_customProjection ? *m_customProjection : computedProjectionMatrix();
    if (m_projectionOffset == Vector2(0.f)) {
        return base;
    }
    // Multiplying on the left adds offset times w to the clip position, so after the divide by w
    // every depth shifts by the same amount. A custom projection is shifted too.
    return glm::translate(Matrix4x4(1.f), Vector3(m_projectionOffset, 0.f)) * base;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 clip = viewProjectionMatrix() * Vector4(world, 1.f);
    // Points on the camera plane have w near 0, so a tiny value stands in for it. In perspective,
    // points behind the camera keep their negative w and land mirrored, so callers need to check
    // that z is positive.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vector2 ndc = Vector2(clip) / w;
    const Transform* t = transform();
    // Measured along the view direction instead of read from clip depth, so it stays in world
    // units under any projection.
    const float depth = glm::dot(world - t->position(), t->forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const PixelRect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector2 Camera::ScreenToNdc(const Vector2& screen) const {
    const PixelRect r = pixelRect();
    // An empty viewport divides by 1 instead of 0.
    const float w = r.width > 0.f ? r.width : 1.f, h = r.height > 0.f ? r.height : 1.f;
    return {(screen.x - r.x) / w * 2.f - 1.f, (screen.y - r.y) / h * 2.f - 1.f};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector2 ndc = ScreenToNdc(screen);
    const Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
    // Unprojects the same pixel at both ends of the depth range, -1 and 1. The divide by w below
    // is needed because the inverse of a perspective matrix returns homogeneous points.
    Vector4 near = inv * Vector4(ndc, -1.f, 1.f);
    Vector4 far = inv * Vector4(ndc, 1.f, 1.f);
    near /= near.w;
    far /= far.w;
    Ray ray;
    ray.origin = Vector3(near);
    const Vector3 d = Vector3(far) - Vector3(near);
    const float len = glm::length(d);
    ray.direction = len > 0.f ? d / len : transform()->forward();
    return ray;
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const PixelRect r = pixelRect();
    return ScreenPointToRay({r.x + viewport.x * r.width, r.y + viewport.y * r.height});
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Ray ray = ScreenPointToRay(Vector2(screen));
    const Transform* t = transform();
    const Vector3 forward = t->forward();
    const float along = glm::dot(ray.direction, forward);
    if (std::abs(along) < 1e-6f) {
        return ray.origin;
    }
    // The requested z counts along the view direction from the camera, while the ray starts on the
    // near plane and may be slanted. For z = 10, start = 0.3 and along = 0.5, the ray has to
    // travel 19.4 units.
    const float start = glm::dot(ray.origin - t->position(), forward);
    return ray.GetPoint((screen.z - start) / along);
}

CameraPass Camera::MakePass() const {
    CameraPass p;
    p.viewport = pixelRect();
    p.clear = m_ClearFlags;
    p.background = m_BackgroundColor;
    p.skyTop = m_SkyTopColor;
    p.skyHorizon = m_SkyHorizonColor;
    p.skyBottom = m_SkyBottomColor;
    p.view = worldToCameraMatrix();
    p.projection = projectionMatrix();
    p.viewProjection = p.projection * p.view;
    p.position = transform()->position();
    const bool clears =
        m_ClearFlags == CameraClearFlags::Skybox || m_ClearFlags == CameraClearFlags::SolidColor;
    p.renderScale = clears ? s_renderScale : 1.f;
    return p;
}

void Camera::Register() {
    ComponentRegistry::Instance()
        .Register<Camera>("Camera")
        .Field("m_ClearFlags", &Camera::m_ClearFlags)
        .Field("m_BackgroundColor", &Camera::m_BackgroundColor)
        .Field("m_SkyTopColor", &Camera::m_SkyTopColor)
        .Field("m_SkyHorizonColor", &Camera::m_SkyHorizonColor)
        .Field("m_SkyBottomColor", &Camera::m_SkyBottomColor)
        .Field("m_Orthographic", &Camera::m_Orthographic)
        .Field("m_OrthographicSize", &Camera::m_OrthographicSize)
        .Field("m_FieldOfView", &Camera::m_FieldOfView)
        .Field("m_NearClipPlane", &Camera::m_NearClipPlane)
        .Field("m_FarClipPlane", &Camera::m_FarClipPlane)
        .Field("m_Depth", &Camera::m_Depth)
        .Field("m_CullingMask", &Camera::m_CullingMask)
        .Field("m_Rect", &Camera::m_Rect)
        .AfterLoad([](Camera& c, LoadContext& ctx) {
            // Written as negated comparisons so that a NaN plane is rejected as well.
            if (!(c.m_NearClipPlane > 0.f) || !(c.m_FarClipPlane > c.m_NearClipPlane)) {
                ctx.field = "m_NearClipPlane";
                ctx.Fail("the clip planes need 0 < near < far");
            }
            const int flags = static_cast<int>(c.m_ClearFlags);
            if (flags < 1 || flags > 4) {
                ctx.field = "m_ClearFlags";
                ctx.Fail("expected 1 (sky), 2 (colour), 3 (depth) or 4 (nothing)");
            }
        });
}

}  // namespace Engine
