#pragma once

#include <memory>
#include <string>

namespace Engine {

class Mesh;

/// Reads "<path>.glb" or "<path>.gltf" into one mesh: every primitive of the default scene's
/// nodes (or of the first mesh when the file has no scene), node transforms applied, one
/// sub-mesh per primitive in file order. Converted into the engine's axes (glTF's right-handed
/// +x becomes -x; texture v is flipped to grow upwards). Files a ".gltf" names are read from
/// the same folder through `FileSystem`, which refuses paths that leave the asset roots.
/// Null when absent; null and logged when broken.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& path);

/// The same from file bytes; `folder` is where relative buffer files are looked up. On a
/// fault returns null and sets `error`.
std::shared_ptr<Mesh> ParseGltfMesh(const std::string& bytes, bool binary,
                                    const std::string& folder, const std::string& name,
                                    std::string& error);

}  // namespace Engine
