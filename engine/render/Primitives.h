#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Engine {

class GameObject;
class Material;
class Mesh;
class Transform;

/// The built-in shapes, sized as content expects them: a 1 m box, a sphere of diameter 1, a
/// capsule and a cylinder 2 tall and 1 across along y, a 10 x 10 plane facing up and a 1 x 1
/// quad in the xy plane facing back (-z, towards a camera that looks along +z). All centred
/// on the origin.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// "Primitives/Box" and so on.
std::string PrimitivePath(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveFromPath(const std::string& path);

/// A new mesh of the shape (callers that can share one use `PrimitiveMesh`).
std::shared_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type);
/// The shared mesh of the shape, through the resource cache.
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);

/// Creates an object with a `MeshFilter` holding the shape and a `MeshRenderer` drawing it
/// with `material` (the shared default lit material when null), in the active scene or under
/// `parent`. No collider: physics adds its own.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name,
                            std::shared_ptr<Material> material = nullptr,
                            Transform* parent = nullptr);

}  // namespace Engine
