#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class AnimationClip;
class Animator;
class GameObject;
class Material;
class ParticleSystem;
class Runtime;
class Transform;
}  // namespace Engine

namespace AnimTests {

/// Adds the animation subsystem to `runtime` (what app/Modules.cpp does for the game).
void AddAnimationSystem(Engine::Runtime& runtime);

/// The twelve parts of the blocky figure, by their names below its root.
extern const char* const kFigureParts[12];

/// A blocky figure about 1.7 m tall built from boxes, standing on its root's origin and
/// facing +z: "Hips" (its pivot 0.95 m up) holds "Torso" (and on it "Head" with a "Hat"),
/// "UpperArmL/R" with "ForearmL/R" hanging from the shoulders, and "ThighL/R" with "ShinL/R"
/// hanging from the hips. Each part's pivot is its joint, so turning a part swings it about
/// the joint; part transforms are never scaled. Parts share meshes between figures. With no
/// materials given the figure uses unlit shirt, skin and trouser colours.
struct Figure {
    Engine::GameObject* root = nullptr;
    /// A part by its name, at any depth.
    Engine::Transform* part(const std::string& name) const;
};
struct FigureLook {
    std::shared_ptr<Engine::Material> shirt, skin, trousers;
};
FigureLook UnlitLook();
Figure BuildFigure(const std::string& name, const FigureLook& look,
                   Engine::Transform* parent = nullptr);

/// The figure's clips in content form: "run" (0.6 s, looping: legs and arms swing, the hips
/// bob) and "wave" (1 s, once: the right arm rises sideways from hanging to straight up,
/// linearly about the shoulder's z axis, so half way it points out level along the figure's
/// +x).
std::shared_ptr<Engine::AnimationClip> RunClip();
std::shared_ptr<Engine::AnimationClip> WaveClip();
/// Gives the figure an animator with the states "run" and "wave" (default "run").
Engine::Animator* AddFigureAnimator(const Figure& figure);

/// A burst of `count` particles at once from a sphere of `radius` around `position`, each
/// living `lifetime` seconds at `speed`, `size` across, of one colour; looping off.
Engine::ParticleSystem* MakeBurst(const Engine::Vector3& position, int count, float radius,
                                  float speed, float lifetime, float size,
                                  const Engine::Color& color);

}  // namespace AnimTests
