/*
 * Builds the props that the animation tests pose and draw: a jointed figure of boxes, two clips
 * that move it, and a one-shot particle burst. BuildFigure chains parts by parent, and the clips
 * address them by path from the figure's root, so part names, nesting and clip paths must change
 * together. Meshes and clips are held in function statics and shared by the figures that use them,
 * while materials come from the look passed in. A test adds the animation subsystem to its
 * runtime, builds a figure, and then gives it an animator.
 */
#include "tests/engine/anim/AnimScenes.h"

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace AnimTests {

using namespace Engine;

// These match the names BuildFigure gives its parts, so an entry can be passed straight to
// Figure::part.
const char* const kFigureParts[12] = {"Hips",      "Torso",    "Head",      "Hat",
                                      "UpperArmL", "ForearmL", "UpperArmR", "ForearmR",
                                      "ThighL",    "ShinL",    "ThighR",    "ShinR"};

void AddAnimationSystem(Runtime& runtime) {
    runtime.AddSubsystem(std::make_unique<AnimationSystem>());
}

namespace {

/// A box of `size` whose pivot sits at `pivot` (in box fractions: 0.5 is the centre, y = 1
/// the top face), so a limb can hang from its joint.
std::shared_ptr<Mesh> PartMesh(const Vector3& size, const Vector3& pivot) {
    // Keyed by the exact size and pivot, so the left and right limbs, and further figures, reuse
    // one mesh. The static map holds a reference, which keeps a mesh alive after the figures using
    // it are gone; changing a returned mesh would change them all.
    static std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, std::shared_ptr<Mesh>>
        cache;
    const auto key =
        std::pair{std::array{size.x, size.y, size.z}, std::array{pivot.x, pivot.y, pivot.z}};
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto box = BuildPrimitiveMesh(PrimitiveType::Box);
    // Works on a copy of the vertices, leaving the primitive's own mesh as it was built.
    std::vector<Vertex> vertices = box->vertices();
    for (Vertex& v : vertices) {
        // Adding 0.5 turns centred box coordinates into fractions from 0 to 1, and the pivot is
        // subtracted before scaling so that it lands on the origin. For an upper arm of height 0.3
        // with pivot y = 1, the top face gives (0.5 + 0.5 - 1) * 0.3 = 0 and the bottom face (-0.5
        // + 0.5 - 1) * 0.3 = -0.3.
        v.position = (v.position + Vector3(0.5f) - pivot) * size;
    }
    auto mesh = std::make_shared<Mesh>("FigurePart");
    mesh->SetData(std::move(vertices), box->indices());
    cache[key] = mesh;
    return mesh;
}

// The size goes into the mesh rather than the transform's scale, so a child part does not inherit
// its parent's proportions and offsets stay in plain units. `at` is the joint's position in the
// parent's space.
Transform* Part(const char* name, Transform* parent, const Vector3& at, const Vector3& size,
                const Vector3& pivot, const std::shared_ptr<Material>& material) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<MeshFilter>()->SetMesh(PartMesh(size, pivot));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go->transform();
}

std::shared_ptr<Material> Unlit(const char* name, Color c) {
    auto m = std::make_shared<Material>(Shader::Unlit(), name);
    m->SetColor(c);
    return m;
}

}  // namespace

// Returns the first transform with a matching name, or null when there is none. The root must be
// set, because it is used without a check.
Transform* Figure::part(const std::string& name) const {
    std::vector<Transform*> all;
    root->GetComponentsInChildren(true, all);
    for (Transform* t : all) {
        if (t->gameObject()->name() == name) {
            return t;
        }
    }
    return nullptr;
}

// New materials are made on every call, so figures share colours just when they are built from the
// same look. The order is that of the fields: shirt, skin, trousers.
FigureLook UnlitLook() {
    return {Unlit("Shirt", {0.9f, 0.2f, 0.15f, 1.f}), Unlit("Skin", {0.95f, 0.8f, 0.6f, 1.f}),
            Unlit("Trousers", {0.15f, 0.25f, 0.7f, 1.f})};
}

Figure BuildFigure(const std::string& name, const FigureLook& look, Transform* parent) {
    Figure f;
    f.root = GameObject::Create(name, parent);
    Transform* root = f.root->transform();
    // Hanging limbs take the pivot on their top face; stacked parts, such as the head on the
    // torso, take it on their bottom face.
    const Vector3 top{0.5f, 1.f, 0.5f}, bottom{0.5f, 0.f, 0.5f};
    Transform* hips = Part("Hips", root, {0.f, 0.95f, 0.f}, {0.36f, 0.16f, 0.22f},
                           {0.5f, 0.5f, 0.5f}, look.trousers);
    Transform* torso =
        Part("Torso", hips, {0.f, 0.08f, 0.f}, {0.4f, 0.5f, 0.24f}, bottom, look.shirt);
    Transform* head =
        Part("Head", torso, {0.f, 0.52f, 0.f}, {0.26f, 0.26f, 0.26f}, bottom, look.skin);
    Part("Hat", head, {0.f, 0.26f, 0.f}, {0.3f, 0.08f, 0.3f}, bottom, look.shirt);
    // Side 0 is the left at negative x. The shoulders end up at 0.95 + 0.08 + 0.48 = 1.51 above
    // the root.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.f : 1.f;
        const char* upper = side == 0 ? "UpperArmL" : "UpperArmR";
        const char* fore = side == 0 ? "ForearmL" : "ForearmR";
        const char* thigh = side == 0 ? "ThighL" : "ThighR";
        const char* shin = side == 0 ? "ShinL" : "ShinR";
        Transform* arm =
            Part(upper, torso, {x * 0.27f, 0.48f, 0.f}, {0.12f, 0.3f, 0.12f}, top, look.shirt);
        // The offset of -0.3 is the upper arm's length, which puts the elbow on its lower face;
        // the shin's -0.42 follows the thigh's length in the same way. Changing a limb's length
        // means changing its child's offset too.
        Part(fore, arm, {0.f, -0.3f, 0.f}, {0.11f, 0.28f, 0.11f}, top, look.skin);
        Transform* leg =
            Part(thigh, hips, {x * 0.1f, -0.06f, 0.f}, {0.15f, 0.42f, 0.15f}, top, look.trousers);
        Part(shin, leg, {0.f, -0.42f, 0.f}, {0.13f, 0.42f, 0.13f}, top, look.trousers);
    }
    return f;
}

std::shared_ptr<AnimationClip> RunClip() {
    static const auto clip = AnimationClip::Parse(R"({
      "name": "run", "length": 0.6, "loop": true,
      "curves": [
        {"path": "Hips", "property": "localPosition",
         "keys": [[0, 0, 0.95, 0], [0.15, 0, 1.0, 0], [0.3, 0, 0.95, 0], [0.45, 0, 1.0, 0],
                  [0.6, 0, 0.95, 0]]},
        {"path": "Hips/Torso", "property": "localEulerAngles.x",
         "keys": [[0, 8], [0.3, 12], [0.6, 8]]},
        {"path": "Hips/ThighL", "property": "localEulerAngles",
         "keys": [[0, 35, 0, 0], [0.3, -35, 0, 0], [0.6, 35, 0, 0]]},
        {"path": "Hips/ThighL/ShinL", "property": "localEulerAngles.x",
         "keys": [[0, -10], [0.15, -60], [0.3, -10], [0.6, -10]]},
        {"path": "Hips/ThighR", "property": "localEulerAngles",
         "keys": [[0, -35, 0, 0], [0.3, 35, 0, 0], [0.6, -35, 0, 0]]},
        {"path": "Hips/ThighR/ShinR", "property": "localEulerAngles.x",
         "keys": [[0, -10], [0.3, -10], [0.45, -60], [0.6, -10]]},
        {"path": "Hips/Torso/UpperArmL", "property": "localEulerAngles",
         "keys": [[0, -40, 0, -5], [0.3, 40, 0, -5], [0.6, -40, 0, -5]]},
        {"path": "Hips/Torso/UpperArmL/ForearmL", "property": "localEulerAngles.x",
         "keys": [[0, 50], [0.3, 30], [0.6, 50]]},
        {"path": "Hips/Torso/UpperArmR", "property": "localEulerAngles",
         "keys": [[0, 40, 0, 5], [0.3, -40, 0, 5], [0.6, 40, 0, 5]]},
        {"path": "Hips/Torso/UpperArmR/ForearmR", "property": "localEulerAngles.x",
         "keys": [[0, 30], [0.3, 50], [0.6, 30]]},
        {"path": "Hips/Torso/Head", "property": "localEulerAngles.y",
         "keys": [[0, -4], [0.3, 4], [0.6, -4]]},
        {"path": "Hips/Torso/Head/Hat", "property": "localEulerAngles.z",
         "keys": [[0, -6], [0.3, 6], [0.6, -6]]}
      ]})",
                                                  "AnimTests/run");
    return clip;
}

std::shared_ptr<AnimationClip> WaveClip() {
    static const auto clip = AnimationClip::Parse(R"({
      "name": "wave", "length": 1,
      "curves": [
        {"path": "Hips/Torso/UpperArmR", "property": "localEulerAngles.z",
         "interpolation": "linear", "keys": [[0, 0], [1, 180]]}
      ]})",
                                                  "AnimTests/wave");
    return clip;
}

// The clip paths begin at "Hips", a direct child of the root, so the animator has to sit on the
// root for them to resolve.
Animator* AddFigureAnimator(const Figure& figure) {
    auto* a = figure.root->AddComponent<Animator>();
    a->AddState("run", RunClip());
    a->AddState("wave", WaveClip());
    return a;
}

ParticleSystem* MakeBurst(const Vector3& position, int count, float radius, float speed,
                          float lifetime, float size, const Color& color) {
    GameObject* go = GameObject::Create("Burst");
    go->transform()->SetPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->SetLooping(false);
    ps->SetDuration(0.1f);
    // With no steady rate, the single burst is the source of the particles, and their number is
    // exactly `count`.
    ps->SetRateOverTime(0.f);
    ps->SetBursts({ParticleBurst{0.f, RandomRange(float(count)), 1, 0.01f}});
    ps->SetShapeType(ParticleShape::Sphere);
    ps->SetShapeRadius(radius);
    ps->SetStartSpeed(speed);
    ps->SetStartLifetime(lifetime);
    ps->SetStartSize(size);
    ps->SetStartColor(color);
    // A fixed seed gives the same spread on each run, which keeps pixel checks repeatable.
    ps->SetRandomSeed(7);
    return ps;
}

}  // namespace AnimTests
