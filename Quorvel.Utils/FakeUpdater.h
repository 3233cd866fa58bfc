#pragma once

#include "Quorvel.Utils/IUpdater.h"

namespace Quorvel::Utils {

/// An updater that ignores everything: what the game gets when no host can be had (no
/// runtime is running).
class FakeUpdater final : public IUpdater {
public:
    void Add(const UpdateDelegate&) override {}
    void Add(const UpdateDelegate&, int32_t) override {}
    void AddUnScaled(const UpdateDelegate&) override {}
    void AddUnScaled(const UpdateDelegate&, int32_t) override {}
    void Remove(const UpdateDelegate&) override {}
};

}  // namespace Quorvel::Utils
