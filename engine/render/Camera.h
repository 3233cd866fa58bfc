#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

namespace Engine {

/// A view of the world onto (a part of) the logical screen. It looks along its transform's
/// +z with its +y up; screen positions are pixels of the logical screen (`Screen`), origin
/// at the bottom left, x to the right.
///
/// Matrices follow the OpenGL convention: `worldToCameraMatrix` maps into a right-handed
/// camera space that looks down -z (it flips z, since the world is left-handed), and
/// `projectionMatrix` maps that into clip space with depth from -1 to 1.
///
/// Cameras draw in ascending `depth`; each draws the layers in its `cullingMask`.
class Camera : public Behaviour {
public:
    ~Camera() override;

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    bool orthographic() const { return m_Orthographic; }
    void SetOrthographic(bool on) { m_Orthographic = on; }
    /// Vertical field of view in degrees (perspective).
    float fieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    /// Half the view's height in world units (orthographic).
    float orthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size) { m_OrthographicSize = size; }
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float d) { m_NearClipPlane = d; }
    float farClipPlane() const { return m_FarClipPlane; }
    /// The far plane every perspective camera projects with is at most this far (a cheaper
    /// picture draws and culls less of the distance); infinity by default. Process-wide.
    static void SetViewDistanceLimit(float distance);
    static float viewDistanceLimit();
    /// Share of its viewport's size a camera that clears it (sky or colour) is drawn at and
    /// then scaled up (0.25..1; 1 by default). Process-wide.
    static void SetRenderScale(float scale);
    static float renderScale();
    void SetFarClipPlane(float d) { m_FarClipPlane = d; }
    float depth() const { return m_Depth; }
    void SetDepth(float d) { m_Depth = d; }
    /// Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
    Color backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& c) { m_BackgroundColor = c; }
    /// The sky gradient drawn with `CameraClearFlags::Skybox`: straight up, at the horizon and
    /// straight down.
    Color skyTopColor() const { return m_SkyTopColor; }
    Color skyHorizonColor() const { return m_SkyHorizonColor; }
    Color skyBottomColor() const { return m_SkyBottomColor; }
    void SetSkyColors(const Color& top, const Color& horizon, const Color& bottom);
    /// The viewport as fractions of the screen: x, y (bottom left), width, height.
    Vector4 rect() const { return m_Rect; }
    void SetRect(const Vector4& r) { m_Rect = r; }

    /// The viewport in pixels of the logical screen.
    PixelRect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    /// The projection in use: the one set by `SetProjectionMatrix`, or the one computed from
    /// the camera's values, then moved by the projection offset.
    Matrix4x4 projectionMatrix() const;
    /// Replaces the computed projection until `ResetProjectionMatrix`.
    void SetProjectionMatrix(const Matrix4x4& m) { m_customProjection = m; }
    void ResetProjectionMatrix() { m_customProjection.reset(); }
    /// The projection computed from field of view (or size), aspect and clip planes.
    Matrix4x4 computedProjectionMatrix() const;
    /// A shift of the whole picture after projection, in clip-space units (2 is the height or
    /// width of the viewport): camera shakes move the picture without moving the camera.
    Vector2 projectionOffset() const { return m_projectionOffset; }
    void SetProjectionOffset(Vector2 offset) { m_projectionOffset = offset; }
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// Pixels (x, y) and, as z, the distance in world units in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The same in viewport fractions (0..1 across the viewport).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at pixel (x, y), `z` world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through pixel (x, y).
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;

    /// The pass the back end draws for this camera, without its environment.
    CameraPass MakePass() const;

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 ScreenToNdc(const Vector2& screen) const;

    CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
    Color m_BackgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    Color m_SkyTopColor{0.3f, 0.55f, 0.9f, 1.f};
    Color m_SkyHorizonColor{0.8f, 0.88f, 0.95f, 1.f};
    Color m_SkyBottomColor{0.55f, 0.6f, 0.65f, 1.f};
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.f;
    float m_FieldOfView = 60.f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.f;
    float m_Depth = 0.f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    Vector4 m_Rect{0.f, 0.f, 1.f, 1.f};

    std::optional<Matrix4x4> m_customProjection;
    Vector2 m_projectionOffset{0.f};
    int m_liveSlot = -1;
};

}  // namespace Engine
