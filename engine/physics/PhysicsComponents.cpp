/*
 * Makes the physics components readable from content by tying field names to getters and setters
 * in the component registry. The two FieldTraits specialisations turn JSON into the enum types
 * that Rigidbody uses, and report unreadable values through the load context. RegisterCollider
 * adds the fields shared by the three collider types, and RegisterPhysicsComponents chains each
 * type's own fields onto the builder it returns. The specialisations have to stand above the
 * registrations, because C++ requires them to be declared before their first use.
 */
#include "engine/physics/PhysicsComponents.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

/// "Discrete", "Continuous", "ContinuousDynamic", "ContinuousSpeculative" or their numbers.
template <>
struct FieldTraits<CollisionDetectionMode> {
    // Tries a number first and then a name, with exact, case-sensitive matching. The number 2
    // gives ContinuousDynamic; 4, 1.5 or "continuous" match nothing and reach Fail with v
    // untouched.
    static void Load(const Json& j, CollisionDetectionMode& v, LoadContext& ctx) {
        static const std::pair<const char*, CollisionDetectionMode> names[] = {
            {"Discrete", CollisionDetectionMode::Discrete},
            {"Continuous", CollisionDetectionMode::Continuous},
            {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
            {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}};
        // The range is checked before the cast, so v cannot receive a number that has no
        // enumerator.
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 3) {
            v = CollisionDetectionMode(j.get<int>());
            return;
        }
        if (j.is_string()) {
            for (const auto& [name, mode] : names) {
                if (j.get<std::string>() == name) {
                    v = mode;
                    return;
                }
            }
        }
        ctx.Fail("expected Discrete, Continuous, ContinuousDynamic or ContinuousSpeculative");
    }
    // A mode is a plain value with no references to remap, so the clone context is not needed.
    static void Copy(const CollisionDetectionMode& s, CollisionDetectionMode& d,
                     const CloneContext&) {
        d = s;
    }
};

/// A bit set as a number, one name ("FreezeRotation") or a list of names.
template <>
struct FieldTraits<RigidbodyConstraints> {
    static void Load(const Json& j, RigidbodyConstraints& v, LoadContext& ctx) {
        static const std::pair<const char*, RigidbodyConstraints> names[] = {
            {"None", RigidbodyConstraints::None},
            {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
            {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
            {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
            {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
            {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
            {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
            {"FreezePosition", RigidbodyConstraints::FreezePosition},
            {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
            {"FreezeAll", RigidbodyConstraints::FreezeAll}};
        // Resolves one name to its flag, for both the single-name form and list entries. Anything
        // but a string is refused, so numbers are not accepted inside a list.
        auto byName = [&](const Json& n) {
            if (n.is_string()) {
                for (const auto& [name, flag] : names) {
                    if (n.get<std::string>() == name) {
                        return flag;
                    }
                }
            }
            ctx.Fail("expected a constraint name such as FreezeRotation");
        };
        // Accepts just the bits inside 0x7e, which are bits 1 to 6: 112 (0x70) passes, while 1 and
        // 128 have bits outside it. Negative numbers fail too, as their sign bits lie outside the
        // mask. A rejected number falls through to byName, which reports it because it is not a
        // string.
        if (j.is_number_integer() && (j.get<int64_t>() & ~int64_t(0x7e)) == 0) {
            v = RigidbodyConstraints(uint32_t(j.get<int64_t>()));
        } else if (j.is_array()) {
            // Starts from None because the names are combined by OR: an empty list therefore means
            // no constraints, and neither order nor repetition of names matters.
            v = RigidbodyConstraints::None;
            for (const Json& n : j) {
                v = v | byName(n);
            }
        } else {
            v = byName(j);
        }
    }
    static void Copy(const RigidbodyConstraints& s, RigidbodyConstraints& d, const CloneContext&) {
        d = s;
    }
};

namespace {

// Registers the type and the fields common to colliders, then returns the builder by value so that
// the caller can keep chaining. T must offer isTrigger, center and their setters.
template <class T>
ComponentRegistry::Builder<T> RegisterCollider(const char* name) {
    auto b = ComponentRegistry::Instance().Register<T>(name);
    // The type of b depends on T, so the member templates need the template keyword to parse.
    b.template Property<bool>(
         "isTrigger", [](const T& c) { return c.isTrigger(); },
         [](T& c, bool v) { c.SetIsTrigger(v); })
        .template Property<Vector3>(
            "center", [](const T& c) { return c.center(); },
            [](T& c, const Vector3& v) { c.SetCenter(v); });
    return b;
}

}  // namespace

// The strings here are the keys that content files use, so renaming one breaks existing content.
// Values pass through the public setters and not straight into the members, so whatever a setter
// does on a change from game code happens on loading too.
void RegisterPhysicsComponents() {
    RegisterCollider<BoxCollider>("BoxCollider")
        .Property<Vector3>(
            "size", [](const BoxCollider& c) { return c.size(); },
            [](BoxCollider& c, const Vector3& v) { c.SetSize(v); });
    RegisterCollider<SphereCollider>("SphereCollider")
        .Property<float>(
            "radius", [](const SphereCollider& c) { return c.radius(); },
            [](SphereCollider& c, float v) { c.SetRadius(v); });
    // A capsule adds three fields; direction is registered as a plain int, so the loader itself
    // does not limit it to an axis.
    RegisterCollider<CapsuleCollider>("CapsuleCollider")
        .Property<float>(
            "radius", [](const CapsuleCollider& c) { return c.radius(); },
            [](CapsuleCollider& c, float v) { c.SetRadius(v); })
        .Property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, float v) { c.SetHeight(v); })
        .Property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, int v) { c.SetDirection(v); });

    using R = Rigidbody;
    // The two enum properties below depend on the FieldTraits specialisations above, while the
    // float and bool ones need nothing from this file.
    ComponentRegistry::Instance()
        .Register<R>("Rigidbody")
        .Property<float>(
            "mass", [](const R& r) { return r.mass(); }, [](R& r, float v) { r.SetMass(v); })
        .Property<float>(
            "drag", [](const R& r) { return r.drag(); }, [](R& r, float v) { r.SetDrag(v); })
        .Property<float>(
            "angularDrag", [](const R& r) { return r.angularDrag(); },
            [](R& r, float v) { r.SetAngularDrag(v); })
        .Property<bool>(
            "useGravity", [](const R& r) { return r.useGravity(); },
            [](R& r, bool v) { r.SetUseGravity(v); })
        .Property<bool>(
            "isKinematic", [](const R& r) { return r.isKinematic(); },
            [](R& r, bool v) { r.SetIsKinematic(v); })
        .Property<CollisionDetectionMode>(
            "collisionDetection", [](const R& r) { return r.collisionDetectionMode(); },
            [](R& r, CollisionDetectionMode v) { r.SetCollisionDetectionMode(v); })
        .Property<float>(
            "ccdMotionThreshold", [](const R& r) { return r.ccdMotionThreshold(); },
            [](R& r, float v) { r.SetCcdMotionThreshold(v); })
        .Property<float>(
            "ccdSweptSphereRadius", [](const R& r) { return r.ccdSweptSphereRadius(); },
            [](R& r, float v) { r.SetCcdSweptSphereRadius(v); })
        .Property<RigidbodyConstraints>(
            "constraints", [](const R& r) { return r.constraints(); },
            [](R& r, RigidbodyConstraints v) { r.SetConstraints(v); })
        .Property<bool>(
            "freezeRotation", [](const R& r) { return r.freezeRotation(); },
            [](R& r, bool v) { r.SetFreezeRotation(v); });
}

}  // namespace Engine
