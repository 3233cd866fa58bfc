#pragma once

// The worlds the track's tests check and its benchmarks measure: the game's component types
// and subsystems without scene Main, gate courses laid as the game streams them, and the
// game's camera framings.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempAssets.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Configs {
class GateDataItem;
}

namespace TrackTests {

inline constexpr float kHeroHeight = 1.7f;

/// Every stage piece under "Piles/", by name, sorted.
std::vector<std::string> PieceNames();
/// A course entry that the game reads as a gap (a finite number), and its length.
std::optional<float> AsGap(const std::string& entry);
/// A course entry's piece name: "hbg(3:0)" names "hbg".
std::string PieceOf(const std::string& entry);

/// A headless game world without scene Main, on the virtual clock: every component type and
/// subsystem of the game, with the GL renderer on SDL's offscreen driver when `pictures`
/// (else the null renderer). Clears the resource cache on entry and exit, so colours a test
/// sets on shared materials do not outlive it.
class TrackWorld {
public:
    explicit TrackWorld(bool pictures = false);
    ~TrackWorld();

    Engine::Runtime& runtime() { return *m_runtime; }
    void Frames(int n) { m_runtime->RunFrames(n, 1.0 / 60.0); }

    /// An instance of "Piles/<piece>" at (0, 0, z), or null when there is no such template.
    Engine::GameObject* Place(const std::string& piece, float z);

    struct Laid {
        std::vector<float> starts;         // where each placed piece starts
        std::vector<std::string> missing;  // entries naming no template
    };
    /// Lays a course end to end as the game streams it (numbers are gaps): every piece that
    /// starts at or before `upTo`.
    Laid Lay(const std::vector<std::string>& stages,
             float upTo = std::numeric_limits<float>::infinity());

private:
    TestSupport::TempDataDir m_data;
    std::unique_ptr<Engine::Runtime> m_runtime;
};

/// What the controller's SetTheme does with a gate's record: the two shared theme materials
/// take its colours and emissions.
void ApplyTheme(const Quorvel::Tobrivanto::Configs::GateDataItem& gate);

/// The game's camera, cloned from scene Main (where it hangs under the steering region), and
/// a plain capsule standing in for the hero. Both live in the active scene.
struct Shot {
    Engine::Camera* camera = nullptr;
    Engine::GameObject* hero = nullptr;

    /// Frames the camera as the camera rig's clips in Main do for a region at `regionZ`: the
    /// camera at `cameraLocal` below the rig, pitched down by `pitch` degrees, the rig turned
    /// by `rigYaw` degrees about the region; the hero stands at the region's centre.
    void Pose(float regionZ, Engine::Vector3 cameraLocal, float pitch, float rigYaw = 0.f) const;
    /// The run framing ("ReadyToGame").
    void Run(float regionZ) const { Pose(regionZ, {0.f, 7.f, -9.f}, 28.f); }
};
/// Null members when scene Main has no camera under "RoleRegion/CameraRig".
Shot MakeShot();

}  // namespace TrackTests
