#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/configs/ConfigTable.h"

namespace Quorvel::Tobrivanto::Configs {

namespace detail {
class RecordReader;
}  // namespace detail

/// One skill: hero and bullet values that hold for `duration` seconds (0 or less: a base skill).
/// Read-only once loaded; owned by its table.
class SkillDataItem {
public:
    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    float duration() const { return m_Duration; }
    const std::optional<std::string>& role_effect() const { return m_Role_effect; }
    const std::optional<std::string>& scene_effect() const { return m_Scene_effect; }
    float speed_factor() const { return m_Speed_factor; }
    float role_scale() const { return m_Role_scale; }
    int32_t hurt_free() const { return m_Hurt_free; }
    const std::optional<std::string>& bullet() const { return m_Bullet; }
    float bullet_speed() const { return m_Bullet_speed; }
    float bullet_lifetime() const { return m_Bullet_lifetime; }
    float bullet_interval() const { return m_Bullet_interval; }
    const std::optional<std::string>& crash_bullet() const { return m_Crash_bullet; }
    int32_t magnetic() const { return m_Magnetic; }
    const std::optional<std::string>& icon() const { return m_Icon; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/SkillData".
    static SkillDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    float m_Duration = 0.f;
    std::optional<std::string> m_Role_effect;
    std::optional<std::string> m_Scene_effect;
    float m_Speed_factor = 0.f;
    float m_Role_scale = 0.f;
    int32_t m_Hurt_free = 0;
    std::optional<std::string> m_Bullet;
    float m_Bullet_speed = 0.f;
    float m_Bullet_lifetime = 0.f;
    float m_Bullet_interval = 0.f;
    std::optional<std::string> m_Crash_bullet;
    int32_t m_Magnetic = 0;
    std::optional<std::string> m_Icon;
};

/// The table "Configs/SkillData", sorted by ascending `id`.
class SkillData : public ConfigTable<SkillDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static SkillData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
