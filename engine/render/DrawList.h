#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace Engine {

class Camera;
class Material;
class Mesh;

/// What a camera does to its viewport before drawing (the values content uses).
enum class CameraClearFlags {
    Skybox = 1,      // the sky gradient
    SolidColor = 2,  // the background colour
    Depth = 3,       // depth only: draws over the cameras before it
    Nothing = 4,
};

/// How fog thickens with distance from the camera (the values content uses).
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// One draw: a sub-mesh with a material at a model matrix. Pointers are valid for the frame
/// being drawn only.
struct DrawItem {
    const Mesh* mesh = nullptr;
    uint32_t subMesh = 0;
    /// With a count, only these indices of the sub-mesh are drawn (the members of a static
    /// batch that can be seen); 0 draws the whole sub-mesh.
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
    const Material* material = nullptr;
    Matrix4x4 model{1.f};
    /// Multiplies the vertex colours, and is added as light on lit shaders (so draws that
    /// differ only in them can share a call).
    Color tint{1.f};
    Color emission{0.f};
    /// The renderer's own material when the renderer subsystem drew it as its colour class
    /// (`Material::colorClass`) with its colour as the tint and its emission as the
    /// emission; null otherwise.
    const Material* source = nullptr;
    /// Set by the renderer subsystem: distance to the camera (for sorting) and whether the
    /// model matrix mirrors (its winding flips).
    float distance = 0.f;
    bool mirrored = false;
};

using DrawList = std::vector<DrawItem>;

/// True when `b` can join `a`'s call as one more instance: same sub-mesh, material and
/// winding. Back ends draw each run of such neighbours as one instanced call, and the
/// renderer subsystem counts draw calls the same way.
inline bool SameCall(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.indexStart == b.indexStart &&
           a.indexCount == b.indexCount && a.material == b.material && a.mirrored == b.mirrored;
}

/// What a renderer is told about the camera it draws for.
struct CameraView {
    const Camera* camera = nullptr;
    Vector3 position{0.f};
    Quaternion rotation = kIdentityRotation;
};

/// The light and fog of a pass.
struct Environment {
    bool hasLight = false;
    Vector3 towardLight{0.f, 1.f, 0.f};  // unit vector from surfaces to the directional light
    Color lightColor{1.f};               // colour times intensity
    Color ambient{0.4f, 0.4f, 0.45f, 1.f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogStart = 0.f;
    float fogEnd = 300.f;
    float fogDensity = 0.01f;
};

/// Everything a back end needs to draw one camera, already resolved to numbers.
struct CameraPass {
    PixelRect viewport;  // in pixels of the logical screen
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background{0.19f, 0.3f, 0.47f, 1.f};
    Color skyTop{0.3f, 0.55f, 0.9f, 1.f};
    Color skyHorizon{0.8f, 0.88f, 0.95f, 1.f};
    Color skyBottom{0.55f, 0.6f, 0.65f, 1.f};
    Matrix4x4 view{1.f};
    Matrix4x4 projection{1.f};
    Matrix4x4 viewProjection{1.f};
    Vector3 position{0.f};
    Environment environment;
    /// Share of the viewport's size the pass is drawn at before it is scaled up into it (1:
    /// full size). Only a pass that clears its viewport can be drawn smaller.
    float renderScale = 1.f;
};

}  // namespace Engine
