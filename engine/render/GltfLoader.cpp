/*
 * Turns the bytes of a glTF model into one engine mesh. LoadGltfMesh finds the file and passes its
 * bytes to ParseGltfMesh, where tinygltf parses them with callbacks that route file access through
 * FileSystem. Builder then walks the node tree, multiplying transforms on the way down, and
 * appends the primitives it meets to shared arrays, while Reader fetches the numbers behind an
 * accessor after checking its bounds. A failing step writes its reason into one shared error
 * string and returns false, which ends the walk.
 */
#include "engine/render/GltfLoader.h"

#include <functional>

#include <tiny_gltf.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Every file access goes through the engine's file layer, relative to the asset roots.
bool FileExists(const std::string& path, void*) {
    return FileSystem::AssetExists(path);
}
// Hands the path back unchanged, so home folders and environment variables in it are not expanded.
std::string ExpandFilePath(const std::string& path, void*) {
    return path;
}
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void*) {
    auto bytes = FileSystem::ReadAsset(path);
    if (!bytes) {
        if (err != nullptr) {
            *err += "cannot read '" + path + "' inside the assets\n";
        }
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}
bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
    if (err != nullptr) {
        *err += "models are never written\n";
    }
    return false;
}
// Pictures inside a model are not used: textures come from materials.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    // Reporting success without storing pixels lets the load go on; false would count as a failed
    // picture.
    return true;
}

// Holds references, so the model and the error string must outlive it. Floats and Indices touch
// buffer bytes only after Locate has approved the whole range.
struct Reader {
    const tinygltf::Model& model;
    std::string& error;

    /// Reads an accessor as `components` floats per element (normalised integers scaled to
    /// 0..1), checking that every byte it names lies inside its buffer.
    bool Floats(int index, int components, std::vector<float>& out) {
        const tinygltf::Accessor* acc = nullptr;
        const unsigned char* data = nullptr;
        size_t stride = 0;
        if (!Locate(index, acc, data, stride)) {
            return false;
        }
        // Locate proved the range for the accessor's own type, so reading 3 components from a
        // 2-component accessor would run past what was checked.
        if (tinygltf::GetNumComponentsInType(uint32_t(acc->type)) != components) {
            error = "accessor " + std::to_string(index) + " has the wrong number of components";
            return false;
        }
        out.resize(acc->count * size_t(components));
        for (size_t i = 0; i < acc->count; ++i) {
            const unsigned char* e = data + i * stride;
            for (int c = 0; c < components; ++c) {
                float v = 0.f;
                switch (acc->componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        // Offsets come from the file and need not be aligned for a float, so the
                        // bytes are copied instead of read through a cast pointer.
                        std::memcpy(&v, e + c * 4, 4);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        v = e[c] / 255.f;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, e + c * 2, 2);
                        v = s / 65535.f;
                        break;
                    }
                    default:
                        error = "accessor " + std::to_string(index) + " has an unsupported type";
                        return false;
                }
                out[i * size_t(components) + size_t(c)] = v;
            }
        }
        return true;
    }

    // Widens 8-, 16- and 32-bit indices to uint32_t. The values are not compared with a vertex
    // count here; AddMesh does that.
    bool Indices(int index, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* acc = nullptr;
        const unsigned char* data = nullptr;
        size_t stride = 0;
        if (!Locate(index, acc, data, stride)) {
            return false;
        }
        if (acc->type != TINYGLTF_TYPE_SCALAR) {
            error = "index accessor " + std::to_string(index) + " is not scalar";
            return false;
        }
        out.resize(acc->count);
        for (size_t i = 0; i < acc->count; ++i) {
            const unsigned char* e = data + i * stride;
            switch (acc->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    out[i] = e[0];
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, e, 2);
                    out[i] = s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    std::memcpy(&out[i], e, 4);
                    break;
                default:
                    error = "index accessor " + std::to_string(index) + " has an unsupported type";
                    return false;
            }
        }
        return true;
    }

    // Follows accessor, buffer view and buffer, checking each index before use, and gives back the
    // first element's address and the distance between elements. On success the count is at least
    // 1 and the last element ends inside the view. The pointers lead into the model's own storage.
    bool Locate(int index, const tinygltf::Accessor*& acc, const unsigned char*& data,
                size_t& stride) {
        if (index < 0 || size_t(index) >= model.accessors.size()) {
            error = "no accessor " + std::to_string(index);
            return false;
        }
        acc = &model.accessors[size_t(index)];
        if (acc->sparse.isSparse) {
            error = "sparse accessors are not supported";
            return false;
        }
        if (acc->bufferView < 0 || size_t(acc->bufferView) >= model.bufferViews.size()) {
            error = "accessor " + std::to_string(index) + " has no buffer view";
            return false;
        }
        const tinygltf::BufferView& view = model.bufferViews[size_t(acc->bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) {
            error = "buffer view " + std::to_string(acc->bufferView) + " has no buffer";
            return false;
        }
        const std::vector<unsigned char>& buffer = model.buffers[size_t(view.buffer)].data;
        const int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(acc->componentType));
        const int components = tinygltf::GetNumComponentsInType(uint32_t(acc->type));
        // The size helpers return a negative number for an unknown type, which must be caught
        // before the cast to size_t makes it huge. The later count - 1 relies on count not being
        // 0.
        if (componentSize <= 0 || components <= 0 || acc->count == 0) {
            error = "accessor " + std::to_string(index) + " is empty or of an unknown type";
            return false;
        }
        const size_t element = size_t(componentSize) * size_t(components);
        // A byteStride of 0 means tightly packed: three floats give 12. Interleaved data names a
        // larger one, such as 32 for position, normal and uv together.
        stride = view.byteStride != 0 ? view.byteStride : element;
        // Every check is written so that no sum can wrap around.
        if (stride < element || view.byteOffset > buffer.size() ||
            view.byteLength > buffer.size() - view.byteOffset ||
            acc->byteOffset > view.byteLength) {
            error = "accessor " + std::to_string(index) + " reaches past its buffer";
            return false;
        }
        const size_t start = view.byteOffset + acc->byteOffset;
        const size_t available = view.byteLength - acc->byteOffset;
        // The last element needs its own size but not a full stride. With 12-byte elements, a
        // stride of 16 and 44 bytes available, (44 - 12) / 16 = 2, so 3 elements pass, the last
        // ending at 32 + 12 = 44, and a fourth is refused. Comparing element with available first
        // keeps the subtraction from wrapping.
        if (element > available || acc->count - 1 > (available - element) / stride) {
            error = "accessor " + std::to_string(index) + " reaches past its buffer";
            return false;
        }
        data = buffer.data() + start;
        return true;
    }
};

// Gives the node's transform relative to its parent, from the full matrix when there is one,
// otherwise from the separate parts. An absent part counts as identity.
Matrix4x4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix4x4 m(1.f);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // glTF stores matrices column by column, as glm does, so nothing is transposed:
                // element 12 lands in m[3][0], the x translation.
                m[c][r] = float(node.matrix[size_t(c * 4 + r)]);
            }
        }
        return m;
    }
    Matrix4x4 m(1.f);
    if (node.translation.size() == 3) {
        // These glm calls multiply on the right, so the result is translation * rotation * scale:
        // a point is scaled first, then rotated, then moved.
        m = glm::translate(m, Vector3(float(node.translation[0]), float(node.translation[1]),
                                      float(node.translation[2])));
    }
    if (node.rotation.size() == 4) {
        // glTF keeps a quaternion as x, y, z, w while the constructor takes w first, hence index 3
        // in front.
        m *= glm::mat4_cast(Quaternion(float(node.rotation[3]), float(node.rotation[0]),
                                       float(node.rotation[1]), float(node.rotation[2])));
    }
    if (node.scale.size() == 3) {
        m = glm::scale(m,
                       Vector3(float(node.scale[0]), float(node.scale[1]), float(node.scale[2])));
    }
    return m;
}

struct Builder {
    Reader reader;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    // Appends one mesh, with m taking its points to model space. A mesh used by two nodes is
    // appended twice, once under each transform. A primitive reaches the shared arrays after its
    // own data has passed the checks.
    bool AddMesh(int meshIndex, const Matrix4x4& m) {
        if (meshIndex < 0 || size_t(meshIndex) >= reader.model.meshes.size()) {
            reader.error = "no mesh " + std::to_string(meshIndex);
            return false;
        }
        // The inverse transpose keeps normals perpendicular under uneven scale: with x stretched
        // by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, where m itself would
        // give (2, 1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        // A negative determinant means the transform mirrors, as a scale of (-1, 1, 1) does, and
        // so reverses the winding; the index loop below undoes that.
        const bool flips = glm::determinant(glm::mat3(m)) < 0.f;
        for (const tinygltf::Primitive& p : reader.model.meshes[size_t(meshIndex)].primitives) {
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
                reader.error = "only triangle lists are supported";
                return false;
            }
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) {
                reader.error = "a primitive has no positions";
                return false;
            }
            std::vector<float> positions, normals, uvs, colors;
            if (!reader.Floats(pos->second, 3, positions)) {
                return false;
            }
            const size_t count = positions.size() / 3;
            // An absent attribute succeeds and leaves its array empty, which the vertex loop takes
            // as not given. A present one must match POSITION in count, since that loop uses the
            // same i for all arrays.
            auto readOptional = [&](const char* name, int components, std::vector<float>& out) {
                auto it = p.attributes.find(name);
                if (it == p.attributes.end()) {
                    return true;
                }
                if (!reader.Floats(it->second, components, out)) {
                    return false;
                }
                if (out.size() / size_t(components) != count) {
                    reader.error = std::string(name) + " and POSITION differ in count";
                    return false;
                }
                return true;
            };
            if (!readOptional("NORMAL", 3, normals) || !readOptional("TEXCOORD_0", 2, uvs)) {
                return false;
            }
            int colorComponents = 4;
            // Colours may be RGB or RGBA, so the accessor's type is looked up first to pick the
            // width. A bad index keeps 4 and is then reported by Reader.
            if (auto c = p.attributes.find("COLOR_0");
                c != p.attributes.end() && size_t(c->second) < reader.model.accessors.size() &&
                reader.model.accessors[size_t(c->second)].type == TINYGLTF_TYPE_VEC3) {
                colorComponents = 3;
            }
            if (!readOptional("COLOR_0", colorComponents, colors)) {
                return false;
            }
            std::vector<uint32_t> local;
            if (p.indices >= 0) {
                if (!reader.Indices(p.indices, local)) {
                    return false;
                }
                for (uint32_t i : local) {
                    // Must be checked before base is added: a larger index would point into
                    // another primitive's vertices or past the array.
                    if (i >= count) {
                        reader.error = "an index is past the primitive's vertices";
                        return false;
                    }
                }
            } else {
                local.resize(count);
                for (size_t i = 0; i < count; ++i) {
                    local[i] = uint32_t(i);
                }
            }
            if (local.size() % 3 != 0) {
                reader.error = "a triangle list whose length is not a multiple of 3";
                return false;
            }
            // Primitives number their vertices from 0, so base shifts them: after 24 earlier
            // vertices, local index 2 becomes 26.
            const uint32_t base = uint32_t(vertices.size());
            for (size_t i = 0; i < count; ++i) {
                Vertex v;
                const Vector3 p3 = Vector3(
                    m * Vector4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.f));
                // glTF is right-handed: mirroring x gives the engine's axes and, with the
                // same indices, the engine's winding.
                v.position = {-p3.x, p3.y, p3.z};
                if (!normals.empty()) {
                    const Vector3 n =
                        glm::normalize(normalMatrix * Vector3(normals[i * 3], normals[i * 3 + 1],
                                                              normals[i * 3 + 2]));
                    v.normal = {-n.x, n.y, n.z};
                }
                if (!uvs.empty()) {
                    v.uv = {uvs[i * 2], 1.f - uvs[i * 2 + 1]};
                }
                if (!colors.empty()) {
                    const size_t k = i * size_t(colorComponents);
                    v.color = Color32::From({colors[k], colors[k + 1], colors[k + 2],
                                             colorComponents == 4 ? colors[k + 3] : 1.f});
                }
                vertices.push_back(v);
            }
            // Built before the indices are appended, so the range starts where this primitive's
            // will: after 36 earlier indices, a quad of 6 gives {36, 6}.
            SubMesh sub{uint32_t(indices.size()), uint32_t(local.size())};
            for (size_t i = 0; i < local.size(); i += 3) {
                indices.push_back(base + local[i]);
                // For a mirrored node, corners 0, 1, 2 are written as 0, 2, 1, which restores the
                // winding.
                indices.push_back(base + (flips ? local[i + 2] : local[i + 1]));
                indices.push_back(base + (flips ? local[i + 1] : local[i + 2]));
            }
            subMeshes.push_back(sub);
        }
        return true;
    }

    // Goes depth first, a node's own mesh before its children's, which fixes the sub-mesh order.
    // The depth limit also ends a tree that loops back on itself, which would otherwise recurse
    // until the stack ran out.
    bool AddNode(int nodeIndex, const Matrix4x4& parent, int depth) {
        if (nodeIndex < 0 || size_t(nodeIndex) >= reader.model.nodes.size() || depth > 64) {
            reader.error = "a broken node tree";
            return false;
        }
        const tinygltf::Node& node = reader.model.nodes[size_t(nodeIndex)];
        const Matrix4x4 m = parent * NodeMatrix(node);
        if (node.mesh >= 0 && !AddMesh(node.mesh, m)) {
            return false;
        }
        for (int child : node.children) {
            if (!AddNode(child, m, depth + 1)) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<Mesh> ParseGltfMesh(const std::string& bytes, bool binary,
                                    const std::string& folder, const std::string& name,
                                    std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({FileExists, ExpandFilePath, ReadWholeFile, WriteWholeFile, nullptr});
    loader.SetImageLoader(IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             unsigned(bytes.size()), folder)
               : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                            unsigned(bytes.size()), folder);
    if (!ok) {
        error = err.empty() ? "not a readable glTF file" : err;
        return nullptr;
    }
    Builder b{{model, error}, {}, {}, {}};
    bool built = true;
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (size_t(scene) < model.scenes.size()) {
        for (int node : model.scenes[size_t(scene)].nodes) {
            // Testing built first skips the remaining nodes after a failure, so the first error is
            // the one reported.
            built = built && b.AddNode(node, Matrix4x4(1.f), 0);
        }
    } else if (!model.meshes.empty()) {
        built = b.AddMesh(0, Matrix4x4(1.f));
    }
    if (!built) {
        return nullptr;
    }
    // Reached when the nodes carry no mesh. No earlier step failed, so the reason has to be set
    // here.
    if (b.vertices.empty()) {
        error = "the model has no triangles";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetData(std::move(b.vertices), std::move(b.indices), std::move(b.subMeshes));
    return mesh;
}

std::shared_ptr<Mesh> LoadGltfMesh(const std::string& path) {
    // Relative buffer names are looked up in this folder: "props/crate" gives "props", and a path
    // without a slash gives an empty folder.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // The binary form wins when both files exist. The first file found settles the result: a
    // broken ".glb" gives null, and the ".gltf" beside it is not tried.
    for (const bool binary : {true, false}) {
        auto bytes = FileSystem::ReadAsset(path + (binary ? ".glb" : ".gltf"));
        if (!bytes) {
            continue;
        }
        std::string error;
        auto mesh = ParseGltfMesh(*bytes, binary, folder, path, error);
        if (!mesh) {
            Log::Error("model '{}' cannot be read: {}", path, error);
        }
        return mesh;
    }
    return nullptr;
}

}  // namespace Engine
