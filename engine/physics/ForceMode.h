#pragma once

namespace Engine {

/// How `Rigidbody::AddForce` reads its vector. Forces and accelerations act over the next
/// fixed step; impulses and velocity changes act at once at the start of the next step.
enum class ForceMode {
    Force = 0,          ///< newtons: mass × units/s²
    Acceleration = 5,   ///< units/s², whatever the mass
    Impulse = 1,        ///< newton-seconds: mass × units/s
    VelocityChange = 2  ///< units/s, whatever the mass
};

}  // namespace Engine
