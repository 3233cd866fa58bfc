#pragma once

#include <memory>

#include "Quorvel.Utils/IUpdater.h"
#include "Quorvel.Utils/Updater.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Quorvel::Utils {

/// The host of the three frame updaters: a component on a hidden object named "GameUpdater"
/// that survives scene loads, created on the first request of an updater. Each frame it runs
/// the per-frame updater in `Update`, the late updater in `LateUpdate` (after every `Update`),
/// and in each fixed step the fixed updater, each with the scaled and the unscaled delta
/// time. An updater that was never requested is never driven.
class GameUpdater final : public Engine::Behaviour {
public:
    /// The per-frame updater, created on first request and kept for the process. Without a
    /// runtime (no host can be had) a do-nothing updater is returned and nothing is kept, so a
    /// later request tries again. The reference is valid until `ResetForTests`.
    static IUpdater& updater();
    /// The updater run after every per-frame update.
    static IUpdater& lateUpdater();
    /// The updater run in every fixed (physics) step.
    static IUpdater& fixedUpdater();

    /// Forgets the three updaters (releasing their items) and the host, destroying the host if
    /// it still lives. For tests that start a new runtime; the game never calls it.
    static void ResetForTests();

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    static IUpdater& Request(std::unique_ptr<Updater>& slot);
    // The host; made on the first call that has a runtime, never re-made after that.
    static GameUpdater* instance();

    static std::unique_ptr<Updater> s_updater;
    static std::unique_ptr<Updater> s_late_updater;
    static std::unique_ptr<Updater> s_fixed_updater;
    static Engine::Ref<GameUpdater> s_instance;
    static bool s_instance_inited;
};

}  // namespace Quorvel::Utils
