/*
 * Checks the built-in shapes and the glTF loader, both reached through Resources::Load<Mesh>. The
 * shape test measures bounds and tests the facing of the triangles. The loader tests write a
 * one-triangle buffer and the JSON describing it into temporary assets, then load the model by its
 * path without the extension. FrontNormal serves both halves, so shapes and loaded models are held
 * to one winding rule.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

/// The side a triangle shows to the camera, by the engine's winding rule.
Vector3 FrontNormal(const Mesh& m, size_t t) {
    const auto& v = m.vertices();
    const auto& i = m.indices();
    const Vector3 a = v[i[t * 3]].position, b = v[i[t * 3 + 1]].position,
                  c = v[i[t * 3 + 2]].position;
    // The minus sign makes clockwise corners the front. For (0,0,0), (0,1,0), (1,0,0) the cross
    // product is (0,0,-1), so the front faces +z. The result is not normalised: its length is
    // twice the triangle's area.
    return -glm::cross(b - a, c - a);
}

TEST(PrimitiveTest, ShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        // A closed shape has an inside, so outwards can be judged from its centre; an open one
        // needs the direction in facing.
        bool closed;
        Vector3 facing;  // for open shapes
    };
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, true, {}},
        {PrimitiveType::Sphere, {1, 1, 1}, true, {}},
        {PrimitiveType::Capsule, {1, 2, 1}, true, {}},
        {PrimitiveType::Cylinder, {1, 2, 1}, true, {}},
        {PrimitiveType::Plane, {10, 0, 10}, false, Vectors::up},
        {PrimitiveType::Quad, {1, 1, 0}, false, Vectors::back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PrimitivePath(c.type));
        auto mesh = Resources::Load<Mesh>(PrimitivePath(c.type));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh, PrimitiveMesh(c.type));
        // Checks size and centre per axis. The outward test below depends on the centre being the
        // origin.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->bounds().size()[k], c.size[k], 1e-5f);
            EXPECT_NEAR(mesh->bounds().center[k], 0.f, 1e-5f);
        }
        size_t faces = 0;
        for (size_t t = 0; t < mesh->triangleCount(); ++t) {
            const Vector3 n = FrontNormal(*mesh, t);
            // A triangle with two corners in one place has no area and so no direction to test.
            if (glm::length(n) < 1e-7f) {
                continue;  // the poles of round shapes
            }
            const auto& v = mesh->vertices();
            const Vector3 centroid =
                (v[mesh->indices()[t * 3]].position + v[mesh->indices()[t * 3 + 1]].position +
                 v[mesh->indices()[t * 3 + 2]].position) /
                3.f;
            // With the shape centred on the origin, the vector to a triangle's centroid points out
            // of it. A positive dot product means that the front looks the same way.
            const float out = glm::dot(n, c.closed ? centroid : c.facing);
            EXPECT_GT(out, 0.f) << "triangle " << t << " faces inwards";
            faces += out > 0.f;
        }
        // If all triangles were skipped as degenerate, the loop would have checked nothing; this
        // catches that.
        EXPECT_GT(faces, 0u);
        for (const Vertex& v : mesh->vertices()) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        }
    }
    EXPECT_FALSE(PrimitiveFromPath("Primitives/Cube"));
}

/// Bytes of little-endian values, for hand-made model buffers.
template <class T>
void Put(std::string& out, std::initializer_list<T> values) {
    // memcpy takes the value's bytes in the machine's own order, which matches glTF's
    // little-endian layout on little-endian machines.
    for (T v : values) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
}

class GltfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One triangle facing glTF's +z: positions, normals, texture coordinates, indices.
        Put<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        // Positions fill bytes 0 to 35, so the normals begin at 36 and the texture coordinates at
        // 72, as the accessors in Model state.
        Put<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});
        Put<float>(bin, {0, 0, 1, 0, 0, 1});
        // The fourth index is padding: the index view covers 6 bytes from offset 96, and 2 more
        // bring the buffer to its declared 104.
        Put<uint16_t>(bin, {0, 1, 2, 0});
        assets.Write("Models/tri.bin", bin);
    }
    // Component type 5126 is a 32-bit float and 5123 an unsigned 16-bit integer. positionCount
    // changes the position accessor alone, so a count above the data can be declared without
    // touching the buffer.
    std::string Model(const std::string& uri, int positionCount = 3) const {
        return R"({"asset": {"version": "2.0"},
          "buffers": [{"uri": ")" +
               uri + R"(", "byteLength": 104}],
          "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96},
                          {"buffer": 0, "byteOffset": 96, "byteLength": 6}],
          "accessors": [
            {"bufferView": 0, "byteOffset": 0, "componentType": 5126, "count": )" +
               std::to_string(positionCount) + R"(, "type": "VEC3"},
            {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 0, "byteOffset": 72, "componentType": 5126, "count": 3, "type": "VEC2"},
            {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
                                      "indices": 3}]}],
          "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
          "scenes": [{"nodes": [0]}], "scene": 0})";
    }
    TestSupport::TempAssets assets;
    std::string bin;
};

TEST_F(GltfTest, ReadsAModelIntoTheEngineAxes) {
    assets.Write("Models/tri.gltf", Model("tri.bin"));
    auto mesh = Resources::Load<Mesh>("Models/tri");
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices().size(), 3u);
    // The index order is kept although x is mirrored. The mirroring turns glTF's counter-clockwise
    // front into the clockwise one that FrontNormal expects.
    EXPECT_EQ(mesh->indices(), (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(mesh->subMeshes().size(), 1u);
    // glTF's +x is the engine's -x; the node lifts the triangle by 2; v grows upwards.
    EXPECT_EQ(mesh->vertices()[1].position, Vector3(-1, 2, 0));
    // The file holds (0, 1, 0), and the node's translation of 2 makes y 3.
    EXPECT_EQ(mesh->vertices()[2].position, Vector3(0, 3, 0));
    // The file holds (0, 0), and v becomes 1 - 0 = 1.
    EXPECT_EQ(mesh->vertices()[0].uv, Vector2(0, 1));
    EXPECT_EQ(mesh->vertices()[0].normal, Vector3(0, 0, 1));
    // Still facing where its normal points.
    EXPECT_GT(glm::dot(FrontNormal(*mesh, 0), mesh->vertices()[0].normal), 0.f);
}

TEST_F(GltfTest, RefusesModelsThatReachOutsideTheirData) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    // Nine positions of 12 bytes need 108 bytes, but the view has 96. The other cases name a
    // buffer outside the model's folder, by a relative or an absolute path, or are not JSON at
    // all.
    const Case cases[] = {
        {"accessor past its view", Model("tri.bin", 9), "reaches past its buffer"},
        {"buffer outside the assets", Model("../tri.bin"), "Models/"},
        {"absolute buffer path", Model("/etc/hostname"), "Models/"},
        {"not JSON", "{ nope", "Models/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same model, and the log is cleared so that its error must come
        // from this load.
        assets.Write("Models/bad.gltf", c.text);
        Log::ClearCaptured();
        EXPECT_EQ(Resources::Load<Mesh>("Models/bad"), nullptr);
        EXPECT_TRUE(Log::CapturedContains("model 'Models/bad' cannot be read", LogLevel::Error));
        EXPECT_TRUE(Log::CapturedContains(c.logged, LogLevel::Error));
    }
    Log::ClearCaptured();
    // A model that does not exist gives null quietly, unlike one that exists but is broken.
    EXPECT_EQ(Resources::Load<Mesh>("Models/absent"), nullptr);
    EXPECT_EQ(Log::CapturedCount(LogLevel::Error), 0u);
}

}  // namespace
