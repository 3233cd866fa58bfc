/*
 * Stores a material's property values and draw state, reads materials from JSON, and groups those
 * that differ only in colour so that their draws can be shared. The setters go through `Changed`,
 * which counts every edit in one version and edits beyond the two colours in a second one.
 * `FindClass` compares that second count with the one it last saw to decide whether its cached
 * colour class still holds. `LoadResource` wraps `Parse`, turning its content errors into a log
 * line and a null result.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// Atomic, so materials constructed on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};

using Json = nlohmann::json;

// Alpha starts at 1 and is overwritten only by a fourth element: [1, 0.5, 0] gives (1, 0.5, 0, 1).
Color ReadColor(const Json& j, const std::string& file, const std::string& field) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        throw ContentError(file, "", field, "expected [r, g, b] or [r, g, b, a]");
    }
    Color c{0.f, 0.f, 0.f, 1.f};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            throw ContentError(file, "", field, "expected numbers from 0 to 1");
        }
        c[int(i)] = j[i].get<float>();
    }
    return c;
}

// The kind must match as well as the name, so a float property listed under "colors" is rejected.
// `Parse` needs this check because the setters accept an unknown name and simply add a value for
// it.
const ShaderProperty& RequireProperty(const Shader& shader, const std::string& name,
                                      ShaderPropertyType type, const std::string& file,
                                      const std::string& field) {
    const ShaderProperty* p = shader.FindProperty(name);
    if (p == nullptr || p->type != type) {
        throw ContentError(file, "", field,
                           "shader '" + shader.name() + "' has no property of this kind");
    }
    return *p;
}

// Hands `v` back so the check can sit in the loop header, ahead of the first `key()` call, which
// the JSON library allows on objects only.
const Json& RequireObject(const Json& v, const std::string& key, const std::string& file) {
    if (!v.is_object()) {
        throw ContentError(file, "", key, "expected an object of named values");
    }
    return v;
}

}  // namespace

// Keeps a pointer to the shader, which must therefore outlive the material.
Material::Material(const Shader& shader, std::string name)
    : m_name(std::move(name)),
      m_shader(&shader),
      m_blend(shader.defaultBlend()),
      m_cull(shader.defaultCull()),
      m_queue(shader.defaultRenderQueue()),
      m_serial(g_nextSerial++) {
    // Seeding every property in shader order gives `values()` its documented order; values added
    // later go behind these.
    for (const ShaderProperty& p : shader.properties()) {
        m_values.push_back({p.name, p.type, p.defaultColor, p.defaultFloat, nullptr});
    }
}

// The cached class is copied together with both state versions, so a copy can use it without a new
// lookup. `m_version` and `m_isClass` are left out and take their defaults, which means that a
// copy of a colour class is an ordinary material. Textures are shared, not duplicated.
Material::Material(const Material& other)
    : m_name(other.m_name),
      m_shader(other.m_shader),
      m_values(other.m_values),
      m_blend(other.m_blend),
      m_cull(other.m_cull),
      m_queue(other.m_queue),
      m_serial(g_nextSerial++),
      m_stateVersion(other.m_stateVersion),
      m_class(other.m_class),
      m_classOf(other.m_classOf) {}

// Name and type are matched together, so one name can hold separate values of different types. The
// pointer is good until `m_values` grows.
Material::Value* Material::Find(const std::string& name, ShaderPropertyType type) {
    for (Value& v : m_values) {
        if (v.type == type && v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

const Material::Value* Material::Find(const std::string& name, ShaderPropertyType type) const {
    return const_cast<Material*>(this)->Find(name, type);
}

// Asks the shader, not `m_values`, so a value added under a name the shader lacks still reports
// false.
bool Material::HasProperty(const std::string& name) const {
    return m_shader->FindProperty(name) != nullptr;
}

void Material::SetColor(const std::string& name, const Color& value) {
    // The two colours do not count as a state change because they are not part of the class key.
    // Recolouring a material therefore keeps its cached class and costs no lookup.
    Changed(name != "_Color" && name != "_EmissionColor");
    if (Value* v = Find(name, ShaderPropertyType::Color)) {
        v->color = value;
    } else {
        m_values.push_back({name, ShaderPropertyType::Color, value, 0.f, nullptr});
    }
}

Color Material::GetColor(const std::string& name) const {
    const Value* v = Find(name, ShaderPropertyType::Color);
    return v ? v->color : Colors::clear;
}

void Material::SetFloat(const std::string& name, float value) {
    Changed(true);
    if (Value* v = Find(name, ShaderPropertyType::Float)) {
        v->number = value;
    } else {
        m_values.push_back({name, ShaderPropertyType::Float, Color{0.f}, value, nullptr});
    }
}

float Material::GetFloat(const std::string& name) const {
    const Value* v = Find(name, ShaderPropertyType::Float);
    return v ? v->number : 0.f;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    Changed(true);
    if (Value* v = Find(name, ShaderPropertyType::Texture)) {
        v->texture = std::move(texture);
    } else {
        m_values.push_back(
            {name, ShaderPropertyType::Texture, Color{0.f}, 0.f, std::move(texture)});
    }
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const {
    const Value* v = Find(name, ShaderPropertyType::Texture);
    return v ? v->texture : nullptr;
}

namespace {

// Colour classes by everything that tells materials apart but `_Color`. Weak, so a class
// goes with the last material of it; the expired ones are swept as the table grows.
std::unordered_map<std::string, std::weak_ptr<Material>>& Classes() {
    // The table has no lock, so class lookups must stay on one thread.
    static std::unordered_map<std::string, std::weak_ptr<Material>> classes;
    return classes;
}

// Compares addresses, not names, so it relies on `Shader::Lit()` and `Shader::Unlit()` returning
// the same object each time.
bool MultipliesColor(const Shader& shader) {
    return &shader == &Shader::Lit() || &shader == &Shader::Unlit();
}

// Appends raw bytes, zeros included, so numbers are compared bit for bit without being formatted
// as text.
void AppendBytes(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}

}  // namespace

// Null means the material is its own class. Otherwise the result points to this material's
// `m_class`, so it must not outlive the material, and a later lookup after a state change replaces
// what it points to.
const std::shared_ptr<Material>* Material::FindClass() const {
    if (m_isClass || !MultipliesColor(*m_shader)) {
        return nullptr;
    }
    if (m_class && m_classOf == m_stateVersion) {
        return &m_class;
    }
    // Only a change of state gets here (rare: themes, content), so building the key may
    // allocate.
    std::string key = m_shader->name();
    for (const Value& v : m_values) {
        if (v.type == ShaderPropertyType::Color &&
            (v.name == "_Color" || v.name == "_EmissionColor")) {
            continue;
        }
        key += '|';
        key += v.name;
        const int type = int(v.type);
        AppendBytes(key, &type, sizeof type);
        AppendBytes(key, &v.color, sizeof v.color);
        AppendBytes(key, &v.number, sizeof v.number);
        // Serial 0 stands for no texture.
        const uint64_t texture = v.texture ? v.texture->serial() : 0;
        AppendBytes(key, &texture, sizeof texture);
    }
    // Without the draw state in the key, an opaque and an additive material with equal values
    // would end up in one class.
    const int state[3] = {int(m_blend), int(m_cull), m_queue};
    AppendBytes(key, state, sizeof state);

    auto& classes = Classes();
    // A key not seen before gets an empty weak pointer here, so a new class and an expired one
    // both lock to null and are built the same way.
    std::shared_ptr<Material> found = classes[key].lock();
    if (!found) {
        found = std::make_shared<Material>(*this);
        found->SetName(m_shader->name() + " (colour class)");
        // White leaves the draw's tint unchanged when multiplied, and black adds nothing to its
        // emission.
        found->SetColor("_Color", Colors::white);
        // Without this check `SetColor` would add an emission value the shader does not have.
        if (found->HasProperty("_EmissionColor")) {
            found->SetColor("_EmissionColor", Colors::black);
        }
        // Stops the class from looking up a class of its own. It would find itself under the same
        // key, and the shared pointer to itself would keep it alive for good.
        found->m_isClass = true;
        classes[key] = found;
        static size_t sweepAt = 64;
        // The limit moves with the survivors, so sweeps stay rare: if 50 of 64 entries are alive
        // the next one comes at 100, and if 20 are alive, at 64 again. `found` still holds the new
        // class, so its entry cannot be swept.
        if (classes.size() >= sweepAt) {
            std::erase_if(classes, [](const auto& kv) { return kv.second.expired(); });
            sweepAt = std::max<size_t>(64, classes.size() * 2);
        }
    }
    // This strong reference keeps the class alive, as the table holds it only weakly. The version
    // is stored with it so that the next call can return early.
    m_class = std::move(found);
    m_classOf = m_stateVersion;
    return &m_class;
}

const Material& Material::colorClass() const {
    const std::shared_ptr<Material>* c = FindClass();
    return c ? **c : *this;
}

std::shared_ptr<Material> Material::ColorClassOf(const std::shared_ptr<Material>& material) {
    // A null material passes through and comes back as null.
    const std::shared_ptr<Material>* c = material ? material->FindClass() : nullptr;
    return c ? *c : material;
}

std::shared_ptr<Material> Material::LoadResource(const std::string& path) {
    auto text = FileSystem::ReadAsset(path + ".json");
    // A missing file returns null without logging.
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

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& file) {
    const Json j = ParseContentJson(text, file);
    if (!j.is_object()) {
        throw ContentError(file, "", "", "a material is a JSON object");
    }
    if (!j.contains("shader") || !j["shader"].is_string()) {
        throw ContentError(file, "", "shader", "expected the name of a shader");
    }
    // The shader is settled before the loop, since the other fields are checked against its
    // properties and the JSON library visits keys in sorted order, "colors" before "shader".
    const Shader* shader = Shader::Find(j["shader"].get<std::string>());
    if (shader == nullptr) {
        throw ContentError(file, "", "shader",
                           "unknown shader '" + j["shader"].get<std::string>() + "'");
    }
    auto m = std::make_shared<Material>(*shader, file);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "shader") {
            continue;
        }
        if (key == "colors") {
            for (auto c = RequireObject(v, key, file).begin(); c != v.end(); ++c) {
                const std::string field = "colors." + c.key();
                RequireProperty(*shader, c.key(), ShaderPropertyType::Color, file, field);
                m->SetColor(c.key(), ReadColor(c.value(), file, field));
            }
        } else if (key == "floats") {
            for (auto f = RequireObject(v, key, file).begin(); f != v.end(); ++f) {
                const std::string field = "floats." + f.key();
                RequireProperty(*shader, f.key(), ShaderPropertyType::Float, file, field);
                if (!f.value().is_number()) {
                    throw ContentError(file, "", field, "expected a number");
                }
                m->SetFloat(f.key(), f.value().get<float>());
            }
        } else if (key == "textures") {
            for (auto t = RequireObject(v, key, file).begin(); t != v.end(); ++t) {
                const std::string field = "textures." + t.key();
                RequireProperty(*shader, t.key(), ShaderPropertyType::Texture, file, field);
                // Null leaves the slot as the constructor set it, with no texture.
                if (t.value().is_null()) {
                    continue;
                }
                if (!t.value().is_string()) {
                    throw ContentError(file, "", field, "expected a texture path or null");
                }
                auto tex = Resources::Load<Texture2D>(t.value().get<std::string>());
                // One missing texture fails the whole material, so a partly filled one is not
                // returned.
                if (!tex) {
                    throw ContentError(file, "", field,
                                       "no texture at '" + t.value().get<std::string>() + "'");
                }
                m->SetTexture(t.key(), std::move(tex));
            }
        } else if (key == "blend") {
            // Blend does not touch the render queue: a material with "alpha" and no "renderQueue"
            // keeps the shader's default queue, though `transparent()` then returns true.
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "opaque") {
                m->SetBlend(BlendMode::Opaque);
            } else if (s == "alpha") {
                m->SetBlend(BlendMode::Alpha);
            } else if (s == "additive") {
                m->SetBlend(BlendMode::Additive);
            } else {
                throw ContentError(file, "", key, "expected \"opaque\", \"alpha\" or \"additive\"");
            }
        } else if (key == "cull") {
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s != "back" && s != "off") {
                throw ContentError(file, "", key, "expected \"back\" or \"off\"");
            }
            m->SetCull(s == "back" ? CullMode::Back : CullMode::Off);
        } else if (key == "renderQueue") {
            // A number written as 2000.0 is refused, because the JSON library stores it as a
            // float.
            if (!v.is_number_integer()) {
                throw ContentError(file, "", key, "expected an integer");
            }
            m->SetRenderQueue(v.get<int>());
        } else {
            // Rejecting unknown keys means that a misspelling such as "color" is reported instead
            // of ignored.
            throw ContentError(file, "", key, "unknown field");
        }
    }
    return m;
}

// Created on first use and kept until the program ends. The pointer is const but the material is
// not, so changing it changes every object that uses it.
std::shared_ptr<Material> Material::DefaultLit() {
    static const std::shared_ptr<Material> m =
        std::make_shared<Material>(Shader::Lit(), "Default-Lit");
    return m;
}

}  // namespace Engine
