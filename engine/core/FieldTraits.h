/*
 * Converts content JSON into C++ fields and copies those fields from an object to its clone, with
 * the conversion chosen at compile time from the field's type. A FieldList holds named load and
 * copy functions for an owner type; loading looks up JSON keys in it, and the matching FieldTraits
 * fills the member or fails with the position kept in LoadContext. Containers and records call the
 * traits of their parts. Object references are only queued while loading, so the deferred
 * functions must run after the tree is built, whereas cloning needs CloneContext's map filled
 * before fields are copied.
 */
#pragma once

// How each kind of field is read from content JSON and copied when an object is cloned.
// Include only from .cpp files: it brings in nlohmann::json.

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

namespace Engine {

/// State while one template or scene file is read.
struct LoadContext {
    std::string file;              // resource path, for messages
    std::string treePath;          // path of the object being read inside the file
    GameObject* object = nullptr;  // the object whose component is being read
    GameObject* root = nullptr;    // top of the template (or null in a scene: "/" names roots)
    const class Scene* scene = nullptr;
    // Grows with nesting, as in slots[2].size, and is put back after a nested read; it must be
    // current whenever Fail may run.
    std::string field;  // field being read
    /// Reference fixes that run once the whole tree exists.
    std::vector<std::function<void()>> deferred;

    // Stamps the error with the position held at the moment of the call, so it suits faults found
    // while reading. Work that runs later has to keep its own copy of the position.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ContentError(file, treePath, field, message);
    }
    /// Resolves a relative object path from `from`: "Body/Base", "..", "../Other", "." or "",
    /// or "/Root/Child" from the top of the file.
    GameObject* ResolvePath(GameObject* from, const std::string& path) const;
};

/// Original → clone, for every object and component of a cloned tree.
struct CloneContext {
    // Must hold the whole cloned tree before fields are copied: a reference to an object not yet
    // in it would go on pointing at the original.
    std::unordered_map<const Object*, Object*> map;

    // Finds the clone that stands for the original. An object missing from the map counts as
    // outside the cloned tree, so the reference keeps pointing at it; null stays null.
    template <class T>
    T* Remap(T* original) const {
        if (original == nullptr) {
            return nullptr;
        }
        // The keys are Object addresses, so the pointer is converted before the lookup; the two
        // can differ under multiple inheritance.
        auto it = map.find(static_cast<const Object*>(original));
        // The cast back is unchecked: a mapped clone must have the same type as its original.
        return it == map.end() ? original : static_cast<T*>(it->second);
    }
};

// Declared early because the concept below names it.
template <class T>
class FieldList;

/// A plain record that content can hold as a field: it lists its fields in `Reflect`.
template <class S>
concept ReflectedStruct = requires(FieldList<S>& list) {
    S::Reflect(list);
};

// Has no general definition, so registering a field of an unsupported type fails to compile
// instead of failing at load.
template <class T>
struct FieldTraits;

namespace detail {
// Does not return, and callers rely on that: they convert the value right after the check.
[[noreturn]] inline void WrongType(LoadContext& ctx, const char* expected, const Json& j) {
    ctx.Fail(std::string("expected ") + expected + ", got " + j.type_name());
}
template <class T>
float ReadFloat(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) {
        WrongType(ctx, "a number", j);
    }
    const double d = j.get<double>();
    // Written as a negated <= so that NaN, which fails such a comparison, is refused too. The test
    // comes before narrowing: 1e39 is a valid double but too large for a float.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) {
        ctx.Fail("outside the range of a 32-bit float");
    }
    return float(d);
}
// An integer that fits `T`, else a content error (never a silent wrap).
template <class T>
T ReadInteger(const Json& j, LoadContext& ctx, const char* expected) {
    // The parser stores 3.0 as a float, so it is refused here even though its value is whole.
    if (!j.is_number_integer()) {
        WrongType(ctx, expected, j);
    }
    using Limits = std::numeric_limits<T>;
    // The parser keeps non-negative integers as unsigned, so this branch also covers values above
    // the int64_t range, such as 18446744073709551615 for a uint64_t field.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(Limits::max())) {
            ctx.Fail("outside the range of the field");
        }
        return T(u);
    }
    const int64_t v = j.get<int64_t>();
    // For a uint8_t field, 300 is stopped above and -1 here. The upper bound is tested only for
    // types narrower than 64 bits: the maximum of uint64_t would turn into -1 as an int64_t, and
    // an int64_t value cannot exceed its own type.
    if ((Limits::is_signed && v < int64_t(Limits::min())) || (!Limits::is_signed && v < 0) ||
        (sizeof(T) < sizeof(int64_t) && v > int64_t(Limits::max()))) {
        ctx.Fail("outside the range of the field");
    }
    return T(v);
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void Load(const Json& j, bool& v, LoadContext& ctx) {
        // The numbers 0 and 1 are refused; only JSON true and false pass.
        if (!j.is_boolean()) {
            detail::WrongType(ctx, "true or false", j);
        }
        v = j.get<bool>();
    }
    static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
};

// The range check follows the width of T. Bool counts as integral too, but is left to the
// specialization above.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        v = detail::ReadInteger<T>(j, ctx, "an integer");
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) {
            detail::WrongType(ctx, "a number", j);
        }
        const double d = j.get<double>();
        // For double the bound is the largest finite double, so only infinity and NaN fail; for
        // float, 1e39 fails as well.
        if (!(std::fabs(d) <= double(std::numeric_limits<T>::max()))) {
            ctx.Fail("outside the range of the field");
        }
        v = T(d);
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
};

// Content gives an enum as its number, checked against the range of the underlying type: 300 fails
// for an enum stored in a uint8_t.
template <class T>
requires std::is_enum_v<T>
struct FieldTraits<T> {
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        v = static_cast<T>(
            detail::ReadInteger<std::underlying_type_t<T>>(j, ctx, "an integer (enum value)"));
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Load(const Json& j, std::string& v, LoadContext& ctx) {
        // Null is refused here; a field that may be null is declared as an optional string.
        if (!j.is_string()) {
            detail::WrongType(ctx, "a string", j);
        }
        v = j.get<std::string>();
    }
    static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
};

/// A nullable string: JSON null and "" stay distinct.
template <>
struct FieldTraits<std::optional<std::string>> {
    static void Load(const Json& j, std::optional<std::string>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
        } else if (j.is_string()) {
            v = j.get<std::string>();
        } else {
            detail::WrongType(ctx, "a string or null", j);
        }
    }
    static void Copy(const std::optional<std::string>& s, std::optional<std::string>& d,
                     const CloneContext&) {
        d = s;
    }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Load(const Json& j, V& v, LoadContext& ctx) {
        // The count must match exactly: a vector of three rejects both [1, 2] and [1, 2, 3, 4].
        if (!j.is_array() || j.size() != size_t(N)) {
            ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
        }
        for (int i = 0; i < N; ++i) {
            v[i] = detail::ReadFloat<float>(j[size_t(i)], ctx);
        }
    }
    static void Copy(const V& s, V& d, const CloneContext&) { d = s; }
};

/// A rotation: three Euler angles in degrees, or a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quaternion> {
    static void Load(const Json& j, Quaternion& q, LoadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            q = Euler(detail::ReadFloat<float>(j[0], ctx), detail::ReadFloat<float>(j[1], ctx),
                      detail::ReadFloat<float>(j[2], ctx));
        } else if (j.is_array() && j.size() == 4) {
            // Content puts w last while the constructor takes it first, hence j[3] leads.
            // Normalizing lets content give other lengths: [0, 0, 0, 2] becomes w = 1, no
            // rotation.
            q = glm::normalize(Quaternion(
                detail::ReadFloat<float>(j[3], ctx), detail::ReadFloat<float>(j[0], ctx),
                detail::ReadFloat<float>(j[1], ctx), detail::ReadFloat<float>(j[2], ctx)));
        } else {
            ctx.Fail("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
        }
    }
    static void Copy(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::WrongType(ctx, "an array", j);
        }
        // Clearing first makes the elements fresh, so nothing from a default list survives in
        // parts that the JSON leaves out. The full size is set before the first element loads
        // because a Ref element queues a pointer to itself, and later growth would move it.
        v.clear();
        v.resize(j.size());
        const std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            // Built from the saved name, not from ctx.field, so indices do not pile up: slots[0],
            // then slots[1].
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldTraits<T>::Load(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    // Goes element by element instead of assigning the vector, so that references inside are
    // remapped to the clones.
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneContext& c) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            FieldTraits<T>::Copy(s[i], d[i], c);
        }
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Load(const Json& j, std::array<T, N>& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.Fail("expected an array of " + std::to_string(N));
        }
        // Elements are filled in place without a reset, so parts of a record that the JSON omits
        // keep their earlier values.
        for (size_t i = 0; i < N; ++i) {
            FieldTraits<T>::Load(j[i], v[i], ctx);
        }
    }
    static void Copy(const std::array<T, N>& s, std::array<T, N>& d, const CloneContext& c) {
        for (size_t i = 0; i < N; ++i) {
            FieldTraits<T>::Copy(s[i], d[i], c);
        }
    }
};

/// A reference to an object or component inside the same file, by relative path.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Load(const Json& j, Ref<T>& v, LoadContext& ctx) {
        // The reference is empty from here until its queued fix runs, even if it had a default.
        v.Reset();
        if (j.is_null()) {
            return;
        }
        if (!j.is_string()) {
            detail::WrongType(ctx, "an object path or null", j);
        }
        // Resolved once the whole tree exists; the error keeps where it was written.
        GameObject* from = ctx.object;
        std::string path = j.get<std::string>();
        // Copied because ctx moves on to other objects and fields before the fix runs.
        std::string file = ctx.file, treePath = ctx.treePath, field = ctx.field;
        // The fix writes through this pointer, so the field must keep its address until then.
        Ref<T>* target = &v;
        // The context is captured by reference and has to outlive the run of the queue.
        ctx.deferred.push_back([target, from, path, file, treePath, field, &ctx] {
            GameObject* o = ctx.ResolvePath(from, path);
            if (o == nullptr) {
                throw ContentError(file, treePath, field, "no object at path '" + path + "'");
            }
            T* found = nullptr;
            // The field's type decides what the path yields: the object itself, its transform, or
            // a component looked up on it.
            if constexpr (std::is_same_v<T, GameObject>) {
                found = o;
            } else if constexpr (std::is_same_v<T, Transform>) {
                found = o->transform();
            } else {
                found = o->GetComponent<T>();
            }
            if (found == nullptr) {
                throw ContentError(file, treePath, field,
                                   "object '" + path + "' has no component of the field's type");
            }
            *target = Ref<T>(found);
        });
    }
    // A reference within the cloned tree moves to the matching clone, and one that points outside
    // keeps its target. Plain assignment would leave the clone tied to the original tree.
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& c) {
        d = Ref<T>(c.Remap(s.Get()));
    }
};

/// A shared resource by resource path ("Materials/theme_mat_1"); null stays null.
template <LoadableResource T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Load(const Json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            detail::WrongType(ctx, "a resource path or null", j);
        }
        // Loaded at once, not queued, since a resource path does not depend on the tree being
        // read.
        v = Resources::Load<T>(j.get<std::string>());
        if (!v) {
            ctx.Fail("no resource at '" + j.get<std::string>() + "'");
        }
    }
    // Original and clone share one resource, so a change made to it through either shows in both.
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CloneContext&) {
        d = s;
    }
};

/// One field of a component or record: how to read it and how to copy it to a clone.
template <class Owner>
struct FieldInfo {
    std::string name;
    // The function wrapper hides the member's type, so one list can hold fields of different
    // types.
    std::function<void(Owner&, const Json&, LoadContext&)> load;
    std::function<void(const Owner&, Owner&, const CloneContext&)> copy;
};

/// The fields of a type, in declaration order.
template <class Owner>
class FieldList {
public:
    // Class is deduced apart from Owner because a pointer to an inherited member has the base's
    // type, even when written with the derived name. The assert rejects members of unrelated
    // types.
    template <class M, class Class>
    FieldList& Field(const char* name, M Class::*member) {
        static_assert(std::is_base_of_v<Class, Owner> || std::is_same_v<Class, Owner>);
        m_fields.push_back({name,
                            [member](Owner& o, const Json& j, LoadContext& ctx) {
                                FieldTraits<M>::Load(j, static_cast<Class&>(o).*member, ctx);
                            },
                            [member](const Owner& s, Owner& d, const CloneContext& c) {
                                FieldTraits<M>::Copy(static_cast<const Class&>(s).*member,
                                                     static_cast<Class&>(d).*member, c);
                            }});
        return *this;
    }
    /// A field reached through a getter (taking `const Owner&`) and a setter.
    template <class M, class Get, class Set>
    FieldList& Property(const char* name, Get get, Set set) {
        m_fields.push_back({name,
                            [get, set](Owner& o, const Json& j, LoadContext& ctx) {
                                // Starts from the current value, so a record given only in part
                                // keeps its other parts; the setter then receives the whole value.
                                M value = get(o);
                                FieldTraits<M>::Load(j, value, ctx);
                                set(o, value);
                            },
                            [get, set](const Owner& s, Owner& d, const CloneContext& c) {
                                const M value = get(s);  // the getter takes const Owner&
                                // A second value is needed because Copy may write something other
                                // than the source, such as a remapped reference, and the setter
                                // must receive that result.
                                M copied = value;
                                FieldTraits<M>::Copy(value, copied, c);
                                set(d, copied);
                            }});
        return *this;
    }
    /// Appends the fields of another list (a base class's).
    template <class Base>
    FieldList& Inherit(const FieldList<Base>& base) {
        for (const auto& f : base.fields()) {
            // The wrappers own copies of the base's functions, so the base list need not outlive
            // this call.
            m_fields.push_back({f.name,
                                [load = f.load](Owner& o, const Json& j, LoadContext& ctx) {
                                    load(static_cast<Base&>(o), j, ctx);
                                },
                                [copy = f.copy](const Owner& s, Owner& d, const CloneContext& c) {
                                    copy(static_cast<const Base&>(s), static_cast<Base&>(d), c);
                                }});
        }
        return *this;
    }

    // Takes a ready-made field. ComponentRegistry's builder calls it after Clear to rebuild a
    // component type's list from the typed one.
    FieldList& Add(FieldInfo<Owner> field) {
        m_fields.push_back(std::move(field));
        return *this;
    }
    void Clear() { m_fields.clear(); }

    const std::vector<FieldInfo<Owner>>& fields() const { return m_fields; }
    // Linear search where the first match wins: with a name added twice, loading uses the earlier
    // entry while CopyAll runs both. The returned pointer holds only until the list changes.
    const FieldInfo<Owner>* Find(const std::string& name) const {
        for (const auto& f : m_fields) {
            if (f.name == name) {
                return &f;
            }
        }
        return nullptr;
    }

    /// Reads every key of the JSON object `j` into `o`; an unknown key is a content error.
    /// `skip` names keys that the caller reads itself.
    void LoadObject(Owner& o, const Json& j, LoadContext& ctx,
                    std::initializer_list<const char*> skip = {}) const {
        if (!j.is_object()) {
            detail::WrongType(ctx, "an object", j);
        }
        const std::string outer = ctx.field;
        // Walks the JSON keys, not the fields, so a field that content omits keeps its current
        // value. Json keeps object keys sorted, so fields load in name order: a setter must not
        // count on another field having been loaded before it.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool skipped = false;
            for (const char* s : skip) {
                skipped = skipped || it.key() == s;
            }
            if (skipped) {
                continue;
            }
            // Nested records extend the name: inside shape, the key size is reported as
            // shape.size; with no outer field it is just size.
            ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
            const FieldInfo<Owner>* f = Find(it.key());
            if (f == nullptr) {
                ctx.Fail("unknown field");
            }
            f->load(o, it.value(), ctx);
        }
        ctx.field = outer;
    }
    // Runs in the order of registration, unlike LoadObject, and covers fields that content never
    // set.
    void CopyAll(const Owner& s, Owner& d, const CloneContext& c) const {
        for (const auto& f : m_fields) {
            f.copy(s, d, c);
        }
    }

private:
    std::vector<FieldInfo<Owner>> m_fields;
};

template <class S>
const FieldList<S>& StructFields() {
    // A function-local static, so Reflect runs once per type, on the first load or copy, and the
    // returned reference stays valid afterwards.
    static const FieldList<S> list = [] {
        FieldList<S> l;
        S::Reflect(l);
        return l;
    }();
    return list;
}

// Delegates to the record's own list, which lets a record hold vectors, references and further
// records, with unknown keys refused at each level.
template <ReflectedStruct S>
struct FieldTraits<S> {
    static void Load(const Json& j, S& v, LoadContext& ctx) {
        StructFields<S>().LoadObject(v, j, ctx);
    }
    static void Copy(const S& s, S& d, const CloneContext& c) {
        StructFields<S>().CopyAll(s, d, c);
    }
};

}  // namespace Engine
