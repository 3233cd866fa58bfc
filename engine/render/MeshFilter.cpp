/*
 * Registers the component with its mesh field, which content addresses by the key "m_Mesh".
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Mesh.h"

namespace Engine {

void MeshFilter::Register() {
    ComponentRegistry::Instance()
        .Register<MeshFilter>("MeshFilter")
        .Field("m_Mesh", &MeshFilter::m_Mesh);
}

}  // namespace Engine
