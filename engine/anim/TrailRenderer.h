#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Engine {

/// A ribbon left behind a moving object: a point is laid wherever the object has moved
/// `m_MinVertexDistance` from the last one, and every point lives `m_Time` seconds of game
/// time. The ribbon faces the camera, narrows from `m_StartWidth` at the object to
/// `m_EndWidth` at the oldest point and shades from `m_StartColor` to `m_EndColor` (times the
/// material's colour). With `m_Emitting` off no point is laid and the ribbon drains away.
/// A trail that was hidden (disabled, or its object inactive) starts afresh when shown, so it
/// never draws a streak across a jump. Points are laid in the frame's animation phase;
/// drawing rebuilds one world-space mesh per camera from kept storage.
///
/// Content fields: "m_Time", "m_MinVertexDistance", "m_StartWidth", "m_EndWidth",
/// "m_StartColor", "m_EndColor", "m_Emitting", "m_BlendMode" ("Alpha" or "Additive", for the
/// built-in material), plus the renderer's "m_Materials".
class TrailRenderer : public Renderer {
public:
    ~TrailRenderer() override;

    /// Seconds a point lives.
    float time() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float minVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float d) { m_MinVertexDistance = d; }
    float startWidth() const { return m_StartWidth; }
    void SetStartWidth(float w) { m_StartWidth = w; }
    float endWidth() const { return m_EndWidth; }
    void SetEndWidth(float w) { m_EndWidth = w; }
    Color startColor() const { return m_StartColor; }
    void SetStartColor(const Color& c) { m_StartColor = c; }
    Color endColor() const { return m_EndColor; }
    void SetEndColor(const Color& c) { m_EndColor = c; }
    bool emitting() const { return m_Emitting; }
    void SetEmitting(bool on) { m_Emitting = on; }
    BlendMode blendMode() const { return m_BlendMode; }
    void SetBlendMode(BlendMode mode) { m_BlendMode = mode; }

    /// Drops every point.
    void Clear();
    /// The points laid (world positions), oldest first; the object's own position is drawn
    /// after them as the head.
    int positionCount() const { return int(m_points.size()); }
    Vector3 GetPosition(int index) const { return m_points[size_t(index)].position; }

    /// Lays and drops points for the present game time (the animation phase calls it).
    void Advance();

    Bounds bounds() const override;
    Bounds localBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) const override;
    /// The mesh of the last draw (tests and tools).
    const Mesh& mesh() const { return *m_mesh; }

    /// Every trail that has woken and still exists, shown or not.
    static const std::vector<TrailRenderer*>& All();
    /// Registers "TrailRenderer" with content.
    static void Register();

protected:
    void Awake() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };

    float m_Time = 5.f;
    float m_MinVertexDistance = 0.1f;
    float m_StartWidth = 1.f;
    float m_EndWidth = 1.f;
    Color m_StartColor{1.f};
    Color m_EndColor{1.f};
    bool m_Emitting = true;
    BlendMode m_BlendMode = BlendMode::Alpha;

    std::vector<Point> m_points;
    int64_t m_lastFrame = -1;
    int m_slot = -1;
    mutable std::shared_ptr<Mesh> m_mesh = std::make_shared<Mesh>("Trail");
    mutable std::vector<Vertex> m_vertices;
    mutable std::vector<uint32_t> m_indices;
};

}  // namespace Engine
