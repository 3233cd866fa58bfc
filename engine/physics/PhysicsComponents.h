#pragma once

namespace Engine {

/// Registers the physics component types for content: "Rigidbody", "BoxCollider",
/// "SphereCollider" and "CapsuleCollider", with fields named like their properties. Call once
/// before content is read (a second call changes nothing).
void RegisterPhysicsComponents();

}  // namespace Engine
