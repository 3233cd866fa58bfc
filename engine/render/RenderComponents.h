#pragma once

namespace Engine {

/// Registers the component types of engine/render with content: "MeshFilter",
/// "MeshRenderer", "Camera", "Light", "RenderSettings", "TextMesh", "BlobShadow".
void RegisterRenderComponents();

}  // namespace Engine
