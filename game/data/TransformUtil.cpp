/*
 * Owns the single traversal stack that all ExtractObjects instantiations share, reserved once to
 * limit allocation.
 */
#include "game/data/TransformUtil.h"

namespace Quorvel::Tobrivanto {

std::vector<Engine::Transform*>& TransformUtil::Scratch() {
    static std::vector<Engine::Transform*> stack = [] {
        std::vector<Engine::Transform*> s;
        s.reserve(64);
        return s;
    }();
    return stack;
}

}  // namespace Quorvel::Tobrivanto
