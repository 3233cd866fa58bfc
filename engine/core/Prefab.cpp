/*
 * Builds object trees from JSON templates and scenes, clones them, and hands the clones to
 * Lifecycle::Place. Both reading and cloning work in two steps: first the whole tree is made, then
 * the work that may refer to other objects in it is run, through ctx.deferred when reading and
 * through the list of component pairs when cloning. Trees stay detached, outside any scene, until
 * they are placed. An object with a "template" key starts as a clone of that template, and its
 * other keys are applied on top. Thread-local state tracks the scene roots and the open templates,
 * so nested reads must put back what they change.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

/// Reads object trees from JSON and clones them; the one place that builds objects from
/// content.
class TemplateReader {
public:
    static std::unique_ptr<GameObject> ReadObject(const Json& j, LoadContext& ctx,
                                                  const std::string& parentPath, size_t depth);
    // Makes the structure only: objects, components and poses. Each component whose fields still
    // have to be copied is added to `pairs`, source first, and CloneDetached finishes the job.
    static std::unique_ptr<GameObject> CloneTree(
        const GameObject& src, CloneContext& ctx,
        std::vector<std::pair<const Component*, Component*>>& pairs);
    // Must run after the whole tree has been read, so that a callback can find objects that come
    // later in the file.
    static void RunDeferred(LoadContext& ctx) {
        for (auto& f : ctx.deferred) {
            f();
        }
        ctx.deferred.clear();
    }
    static std::vector<GameObject*>& Tops(LoadContext& ctx);

private:
    static void ReadTransform(const Json& j, Transform& t, LoadContext& ctx);
    static void ReadComponent(const Json& j, GameObject& o, LoadContext& ctx);
};

namespace {
// The scene roots while a scene file is read ("/" paths start there).
thread_local std::vector<GameObject*>* t_sceneTops = nullptr;
// The templates being read, outermost first: a template that includes itself, directly or
// through others, would be read for ever.
thread_local std::vector<std::string> t_templateChain;

// Ties the chain entry to a scope, so it is removed even when reading throws. A copy would pop the
// chain twice, hence the deleted copy operations.
struct TemplateChainEntry {
    explicit TemplateChainEntry(const std::string& file) { t_templateChain.push_back(file); }
    ~TemplateChainEntry() { t_templateChain.pop_back(); }
    TemplateChainEntry(const TemplateChainEntry&) = delete;
    TemplateChainEntry& operator=(const TemplateChainEntry&) = delete;
};
}  // namespace

// Walks `path` one part at a time by child name; the first child with a matching name wins. An
// empty path gives `from`, and a part that is not found gives null. With a root set, a leading "/"
// starts at that root without naming it: "/Body/Wheel" is the child Body of the root, then Wheel.
// In a scene the same path needs a root object called Body.
GameObject* LoadContext::ResolvePath(GameObject* from, const std::string& path) const {
    GameObject* cur = from;
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
        if (root != nullptr) {
            cur = root;
        } else {
            // In a scene: the first part names a root.
            const size_t slash = rest.find('/');
            const std::string_view top = rest.substr(0, slash);
            cur = nullptr;
            if (t_sceneTops != nullptr) {
                for (GameObject* r : *t_sceneTops) {
                    if (r->name() == top) {
                        cur = r;
                        break;
                    }
                }
            }
            if (cur == nullptr) {
                return nullptr;
            }
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
    }
    while (cur != nullptr && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // The test for npos matters: npos + 1 wraps to 0, so substr would return the same text and
        // the loop would not end. For "A/B" the first pass takes "A" and leaves "B", the second
        // takes "B" and leaves nothing.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Doubled slashes and "." stay on the same object, so "A//B" and "A/./B" both mean "A/B".
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            cur = cur->parentObject();
            continue;
        }
        GameObject* next = nullptr;
        for (size_t i = 0; i < cur->childCount(); ++i) {
            if (cur->child(i)->name() == part) {
                next = cur->child(i);
                break;
            }
        }
        cur = next;
    }
    return cur;
}

// Sets only the parts that are present, so an object based on a template keeps the template's
// value for a part it leaves out. ctx.field follows the key, for instance "transform.scale", so
// that an error can name it.
void TemplateReader::ReadTransform(const Json& j, Transform& t, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected an object with position, rotation and scale");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.field = "transform." + it.key();
        if (it.key() == "position") {
            Vector3 p;
            FieldTraits<Vector3>::Load(it.value(), p, ctx);
            t.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Quaternion q;
            FieldTraits<Quaternion>::Load(it.value(), q, ctx);
            t.SetLocalRotation(q);
        } else if (it.key() == "scale") {
            // A single number scales all axes alike: 2 becomes (2, 2, 2).
            if (it.value().is_number()) {
                t.SetLocalScale(Vector3(detail::ReadFloat<float>(it.value(), ctx)));
            } else {
                Vector3 s;
                FieldTraits<Vector3>::Load(it.value(), s, ctx);
                t.SetLocalScale(s);
            }
        } else {
            ctx.Fail("unknown field");
        }
    }
    ctx.field.clear();
}

// Adds one component to `o` and fills it from `j`. The code after each ctx.Fail relies on that
// call not returning; `type`, for example, is dereferenced right after its null check.
void TemplateReader::ReadComponent(const Json& j, GameObject& o, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.field = "components";
        ctx.Fail("each component needs a \"type\"");
    }
    const std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (type == nullptr) {
        ctx.field = "type";
        ctx.Fail("unknown component type '" + typeName + "'");
    }
    Component* c = o.AddComponent(*type);
    ctx.object = &o;
    ctx.field = typeName;
    if (j.contains("enabled")) {
        auto* b = dynamic_cast<Behaviour*>(c);
        ctx.field = typeName + ".enabled";
        if (b == nullptr || !j["enabled"].is_boolean()) {
            ctx.Fail(b ? "expected true or false" : "this component has no enabled switch");
        }
        // Written straight to the member, so no hook runs while the tree is still being read.
        b->m_enabled = j["enabled"].get<bool>();
        ctx.field = typeName;
    }
    type->fields.LoadObject(*c, j, ctx, {"type", "enabled"});
    // This component's own fields have been loaded by now, but later components and children may
    // not exist yet and the deferred work has not run.
    if (type->afterLoad) {
        type->afterLoad(*c, ctx);
    }
    ctx.field.clear();
}

// Reads one object and, by recursion, its children. `depth` is 1 for a root and grows by one per
// level, which bounds the recursion. The result owns everything read so far, so an exception
// partway frees the partial tree.
std::unique_ptr<GameObject> TemplateReader::ReadObject(const Json& j, LoadContext& ctx,
                                                       const std::string& parentPath,
                                                       size_t depth) {
    if (!j.is_object()) {
        ctx.treePath = parentPath;
        ctx.field.clear();
        ctx.Fail("expected an object");
    }
    if (depth > Prefab::kMaxObjectDepth) {
        ctx.treePath = parentPath;
        ctx.field = "children";
        ctx.Fail("objects nest deeper than " + std::to_string(Prefab::kMaxObjectDepth) + " levels");
    }
    // A name of the wrong type falls back here only so that a path can be formed; the key loop
    // below then rejects it.
    const std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    // A child "Wheel" under "Car/Body" gets the path "Car/Body/Wheel", which is kept in the
    // context for error messages.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.treePath = path;
    ctx.field.clear();

    std::unique_ptr<GameObject> o;
    if (j.contains("template")) {
        ctx.field = "template";
        if (!j["template"].is_string()) {
            ctx.Fail("expected a resource path");
        }
        const std::string tpath = j["template"].get<std::string>();
        // The chain holds the names given to Prefab::Parse, and LoadResource passes the resource
        // path without ".json", the same form as here. If A includes B and B includes A, the chain
        // is A, B when A turns up again, and reading stops.
        for (const std::string& open : t_templateChain) {
            if (open == tpath) {
                ctx.Fail("the template '" + tpath + "' includes itself");
            }
        }
        if (t_templateChain.size() >= Prefab::kMaxTemplateNesting) {
            ctx.Fail("templates include templates deeper than " +
                     std::to_string(Prefab::kMaxTemplateNesting) + " levels");
        }
        std::shared_ptr<Prefab> base = Resources::Load<Prefab>(tpath);
        if (!base) {
            ctx.Fail("no template at '" + tpath + "'");
        }
        // The loaded template is shared, so the changes below go to a clone. Components and
        // children listed in `j` are added to those of the template and replace none of them.
        o = CloneDetached(*base->root());
        if (j.contains("name")) {
            o->SetName(name);
        }
    } else {
        o = GameObject::CreateDetached(name);
    }
    // In a template the first object read is the outermost one, and "/" paths start from it. In a
    // scene the root stays null, which sends ResolvePath to the list of scene roots.
    if (ctx.root == nullptr && t_sceneTops == nullptr) {
        ctx.root = o.get();
    }

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Reading a child leaves the child's path in the context, so it is set back for each key;
        // otherwise a bad tag read after the children would be reported against the last child.
        ctx.treePath = path;
        ctx.field = key;
        if (key == "name" || key == "template") {
            if (key == "name" && !v.is_string()) {
                ctx.Fail("expected a string");
            }
        } else if (key == "layer") {
            // Starts out of range, so a value that is neither an integer nor a string fails the
            // range check below.
            int layer = -1;
            if (v.is_number_integer()) {
                layer = v.get<int>();
            } else if (v.is_string()) {
                layer = Layers::NameToLayer(v.get<std::string>());
            }
            if (layer < 0 || layer > 31) {
                ctx.Fail("expected a layer number 0..31 or a layer name");
            }
            o->SetLayer(layer);
        } else if (key == "tag") {
            if (!v.is_string()) {
                ctx.Fail("expected a string");
            }
            o->SetTag(v.get<std::string>());
        } else if (key == "active") {
            if (!v.is_boolean()) {
                ctx.Fail("expected true or false");
            }
            o->m_activeSelf = v.get<bool>();
        } else if (key == "transform") {
            ReadTransform(v, *o->transform(), ctx);
        } else if (key == "components") {
            if (!v.is_array()) {
                ctx.Fail("expected an array");
            }
            for (const auto& cj : v) {
                ctx.treePath = path;
                ReadComponent(cj, *o, ctx);
            }
        } else if (key == "children") {
            if (!v.is_array()) {
                ctx.Fail("expected an array");
            }
            for (const auto& cj : v) {
                // The child comes back complete with its own descendants before the parent takes
                // ownership of it.
                o->AdoptChild(ReadObject(cj, ctx, path, depth + 1));
            }
        } else {
            ctx.Fail("unknown field");
        }
    }
    ctx.treePath = path;
    ctx.field.clear();
    return o;
}

std::unique_ptr<GameObject> TemplateReader::CloneTree(
    const GameObject& src, CloneContext& ctx,
    std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto& registry = ComponentRegistry::Instance();
    std::unique_ptr<GameObject> o = GameObject::CreateDetached(src.name());
    o->m_layer = src.m_layer;
    o->m_tag = src.m_tag;
    o->m_activeSelf = src.m_activeSelf;

    const Transform* st = src.transform();
    // The object may carry a class derived from Transform. Its counterpart must be added before
    // the pose is set and the map is filled, since both go through o->transform(). If the class is
    // not registered, the clone keeps a plain Transform with the same pose.
    if (typeid(*st) != typeid(Transform)) {
        if (const ComponentType* tt = registry.Find(typeid(*st))) {
            o->AddComponent(*tt);
            pairs.emplace_back(st, o->transform());
        }
    }
    o->transform()->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
    o->transform()->SetLocalScale(st->localScale());
    ctx.map[&src] = o.get();
    ctx.map[st] = o->transform();

    // Index 0 is the transform, which has been dealt with above.
    for (size_t i = 1; i < src.m_components.size(); ++i) {
        const Component* c = src.m_components[i].get();
        const ComponentType* type = registry.Find(typeid(*c));
        if (type == nullptr) {
            Log::Error("cannot clone component '{}' of '{}': its type is not registered",
                       typeid(*c).name(), src.HierarchyPath());
            // The component is left out of both the map and the pairs, and the rest of the object
            // is still cloned.
            continue;
        }
        Component* nc = o->AddComponent(*type);
        if (auto* b = dynamic_cast<const Behaviour*>(c)) {
            // The cast holds because `nc` was created from the type registered for the exact class
            // of `c`, which is a Behaviour.
            static_cast<Behaviour*>(nc)->m_enabled = b->m_enabled;
        }
        ctx.map[c] = nc;
        pairs.emplace_back(c, nc);
    }
    for (const auto& child : src.m_children) {
        o->AdoptChild(CloneTree(*child, ctx, pairs));
    }
    return o;
}

// Copies fields only after CloneTree has entered the whole tree in ctx.map. A component on the
// first child may refer to the second, whose copy would not exist yet if fields were copied along
// the way.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::unique_ptr<GameObject> clone = TemplateReader::CloneTree(original, ctx, pairs);
    auto& registry = ComponentRegistry::Instance();
    for (const auto& [src, dst] : pairs) {
        const ComponentType* type = registry.Find(typeid(*src));
        // The lookup cannot give null here: CloneTree adds a pair only when the type was found.
        type->fields.CopyAll(*src, *dst, ctx);
        // Pairs run parent before child, so this hook may see components further down whose fields
        // have not been copied yet.
        if (type->afterClone) {
            type->afterClone(*src, *dst, ctx);
        }
    }
    return clone;
}

std::shared_ptr<Prefab> Prefab::Parse(const std::string& text, const std::string& file) {
    const Json j = ParseContentJson(text, file);
    LoadContext ctx;
    ctx.file = file;
    // A template can be read in the middle of a scene. Hiding the scene's roots makes its "/"
    // paths start at its own root, and every way out of this function after this point puts the
    // list back.
    std::vector<GameObject*>* savedTops = t_sceneTops;
    t_sceneTops = nullptr;
    const TemplateChainEntry entry(file);
    try {
        std::unique_ptr<GameObject> root = TemplateReader::ReadObject(j, ctx, "", 1);
        ctx.root = root.get();
        TemplateReader::RunDeferred(ctx);
        t_sceneTops = savedTops;
        return std::make_shared<Prefab>(std::move(root), file);
    } catch (const ContentError&) {
        t_sceneTops = savedTops;
        throw;
    } catch (const std::exception& e) {
        // A component's own reader that failed in its own way is still a fault of this file.
        t_sceneTops = savedTops;
        ctx.Fail(e.what());
    } catch (...) {
        t_sceneTops = savedTops;
        throw;
    }
}

// Gives null both for a missing file and for a content error, but only the error is logged.
// "UI/Button" reads "UI/Button.json" and is known as "UI/Button" in the template chain.
std::shared_ptr<Prefab> Prefab::LoadResource(const std::string& path) {
    auto text = FileSystem::ReadAsset(path + ".json");
    if (!text) {
        return nullptr;
    }
    try {
        return Parse(*text, path);
    } catch (const ContentError& e) {
        Log::Error("{}", e.what());
        return nullptr;
    }
}

// Appends the objects to `roots` as they are read, so after an exception the caller still holds
// those finished before it.
void ParseSceneText(const std::string& text, const std::string& file,
                    std::vector<std::unique_ptr<GameObject>>& roots) {
    const Json j = ParseContentJson(text, file);
    LoadContext ctx;
    ctx.file = file;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.Fail("a scene is an object with an \"objects\" array");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // "name" is accepted at the top level, but its value is not read here.
        if (it.key() != "objects" && it.key() != "name") {
            ctx.field = it.key();
            ctx.Fail("unknown field");
        }
    }
    std::vector<GameObject*> tops;
    std::vector<GameObject*>* savedTops = t_sceneTops;
    // Points at a local vector, so it must be restored on every exit or later lookups would follow
    // a dangling pointer.
    t_sceneTops = &tops;
    try {
        for (const auto& oj : j["objects"]) {
            ctx.root = nullptr;
            auto o = TemplateReader::ReadObject(oj, ctx, "", 1);
            // A root joins the list only when it is fully read, so a "/" path resolved during
            // reading sees just the earlier roots. The deferred work runs after the loop and sees
            // them all.
            tops.push_back(o.get());
            roots.push_back(std::move(o));
        }
        ctx.root = nullptr;
        TemplateReader::RunDeferred(ctx);
    } catch (const ContentError&) {
        t_sceneTops = savedTops;
        throw;
    } catch (const std::exception& e) {
        t_sceneTops = savedTops;
        ctx.Fail(e.what());
    } catch (...) {
        t_sceneTops = savedTops;
        throw;
    }
    t_sceneTops = savedTops;
}

// False means only that the file was not found; a content error passes on to the caller, unlike in
// LoadResource.
bool ReadSceneFile(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
    auto text = FileSystem::ReadAsset("Scenes/" + name + ".json");
    if (!text) {
        return false;
    }
    ParseSceneText(*text, "Scenes/" + name, roots);
    return true;
}

namespace {
// A parent that is itself in a detached tree has no scene, so the active one is used.
Scene& TargetScene(Transform* parent) {
    if (parent != nullptr && parent->gameObject()->scene() != nullptr) {
        return *parent->gameObject()->scene();
    }
    return Runtime::Get().scenes().activeScene();
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // With false, the template's local pose is kept and counts relative to `parent`.
    return Instantiate(*prefab.root(), parent, false);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Instantiate(*prefab.root(), position, rotation, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    std::unique_ptr<GameObject> clone = CloneDetached(original);
    // Left empty, the clone keeps its local pose. Take an original at local (1, 0, 0) under an
    // unrotated, unscaled parent at (5, 0, 0): cloned without a parent it gets the world position
    // (6, 0, 0), where the local pose alone would put it at (1, 0, 0). Scale is not part of the
    // pose, so the local scale is kept.
    std::optional<Lifecycle::Pose> pose;
    // Without a parent the clone stands where the original stands in the world.
    if ((parent != nullptr && worldPositionStays) ||
        (parent == nullptr && original.parentObject() != nullptr)) {
        pose = Lifecycle::Pose{original.transform()->position(), original.transform()->rotation()};
    }
    return Lifecycle::Place(std::move(clone), TargetScene(parent), parent, pose);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    return PlaceClone(CloneDetached(original), position, rotation, parent);
}

// Takes over a clone that is still detached, so a caller can change it after CloneDetached and
// before Place activates it.
GameObject* PlaceClone(std::unique_ptr<GameObject> clone, const Vector3& position,
                       const Quaternion& rotation, Transform* parent) {
    return Lifecycle::Place(std::move(clone), TargetScene(parent), parent,
                            Lifecycle::Pose{position, rotation});
}

}  // namespace Engine
