/*
 * Calls each render component's own Register in turn, so a component type added to this folder
 * needs its call placed in this list as well.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

namespace Engine {

void RegisterRenderComponents() {
    MeshFilter::Register();
    MeshRenderer::Register();
    Camera::Register();
    Light::Register();
    RenderSettings::Register();
    TextMesh::Register();
    BlobShadow::Register();
}

}  // namespace Engine
