/*
 * Builds a small set of game data as JSON text and writes it through the TempAssets it is given,
 * so that a controller can run on tables and templates whose numbers the tests know. The two local
 * helpers make the repeated pieces, a hero row and an animation state, and WriteRunContent splices
 * them into whole documents. The documents refer to one another by bare names and ids: hero rows
 * name a model and two skills, skills and buffs name effects, and the hero template names its
 * death effect. A name changed in one place must therefore change in the others too.
 */
#include <string>

#include "tests/game/gaming/ControllerFixture.h"

namespace GamingTests {

namespace {

// The model name goes in unescaped, so it must hold no quote or backslash. std::to_string writes
// floats with six decimals, so a speed of 8 becomes 8.000000, which is still a valid JSON number.
std::string Hero(int id, const char* model, float speed, float maxEnergy) {
    return "{\"id\": " + std::to_string(id) + R"(, "name": "H", "model": ")" + model +
           R"(", "role_tex": "", "speed": )" + std::to_string(speed) +
           R"(, "speed_max": 16, "skill": 101, "skill_sprint": 201, "max_energy": )" +
           std::to_string(maxEnergy) +
           R"(, "category": 1, "effect_win": "", "parm": 0, "unlock_level": 0, "rank": "",
              "description": "", "chargerate": 0, "chargerateMax": 0, "attack": 1,
              "attack_max": 1, "attack_distance": 1, "attack_distance_max": 1,
              "attack_rate": 1, "attack_rate_max": 1, "power_time": 1,
              "leaderboard_head": ""})";
}

// A clip that keeps one part still: enough for a state to exist and have a length.
std::string State(const char* name, bool loop) {
    // One name serves both the state and its clip. The length of 0.5 matters to RoleTest: a step
    // of 0.02 seconds must move the normalized time by 0.02 / 0.5 = 0.04. The curve's path "Body"
    // is the child of the animated "Model" object.
    return std::string(R"({"name": ")") + name + R"(", "clip": {"name": ")" + name +
           R"(", "length": 0.5, "loop": )" + (loop ? "true" : "false") +
           R"(, "curves": [{"path": "Body", "property": "localPosition.y",
              "keys": [[0, 0], [0.5, 0]]}]}})";
}

}  // namespace

void WriteRunContent(TestSupport::TempAssets& assets) {
    // Heroes 1 and 3 share a model and differ in speed and energy, so a swap between them shows in
    // the record. Hero 2 names a model that is not written below; RoleTest expects choosing it to
    // log an error and keep the present hero.
    assets.Write("Configs/RoleData.json", "[" + Hero(1, "test_hero", 10, 50) + "," +
                                              Hero(2, "no_such_model", 12, 50) + "," +
                                              Hero(3, "test_hero", 8, 0) + "]");
    // The hero rows point at 101 and 201, so those two ids must stay. RoleTest also reads the
    // bullet "single" of 101 back as "Bullets/single".
    assets.Write("Configs/SkillData.json", R"([
        {"id": 101, "name": "", "duration": 0, "role_effect": "", "scene_effect": "",
         "speed_factor": 1, "role_scale": 1, "hurt_free": 0, "bullet": "single",
         "bullet_speed": 60, "bullet_lifetime": 1.2, "bullet_interval": 0.25,
         "crash_bullet": "", "magnetic": 0, "icon": ""},
        {"id": 201, "name": "Sprint", "duration": 4, "role_effect": "test_aura",
         "scene_effect": "test_lines", "speed_factor": 1.5, "role_scale": 1.2, "hurt_free": 1,
         "bullet": "single", "bullet_speed": 70, "bullet_lifetime": 1, "bullet_interval": 0.15,
         "crash_bullet": "crash", "magnetic": 1, "icon": "icon_sprint"},
        {"id": 301, "name": "Frenzy", "duration": 3, "role_effect": "test_aura",
         "scene_effect": "", "speed_factor": 1.2, "role_scale": 1, "hurt_free": 0,
         "bullet": "spread3", "bullet_speed": 65, "bullet_lifetime": 1.2,
         "bullet_interval": 0.12, "crash_bullet": "", "magnetic": 0, "icon": "icon_frenzy"}])");
    // The rows cover edge values as well as plain ones: a duration of 0 (id 3), a null string
    // beside empty ones (id 7), the same type with and without its string (ids 6 and 5), and an
    // effect name with no template here (id 10).
    assets.Write("Configs/BuffData.json", R"([
        {"id": 1, "name": "Fast shot", "type": 3, "icon": "icon_fast", "duration": 6,
         "role_effect": "test_aura", "scene_effect": "", "param_str": "", "param_float": 90},
        {"id": 2, "name": "Slow", "type": 5, "icon": "icon_slow", "duration": 2,
         "role_effect": "", "scene_effect": "", "param_str": "", "param_float": 0.5},
        {"id": 3, "name": "Flash", "type": 3, "icon": "icon_flash", "duration": 0,
         "role_effect": "test_aura", "scene_effect": "test_lines", "param_str": "",
         "param_float": 120},
        {"id": 4, "name": "Jam", "type": 1, "icon": "icon_jam", "duration": 1,
         "role_effect": "", "scene_effect": "", "param_str": "", "param_float": 0},
        {"id": 5, "name": "Hollow shield", "type": 8, "icon": "icon_shield", "duration": 5,
         "role_effect": "", "scene_effect": "", "param_str": "", "param_float": 0},
        {"id": 6, "name": "Shield", "type": 8, "icon": "icon_shield", "duration": 5,
         "role_effect": "", "scene_effect": "", "param_str": "shield", "param_float": 0},
        {"id": 7, "name": "Ghost", "type": 7, "icon": "icon_ghost", "duration": 2,
         "role_effect": "", "scene_effect": "", "param_str": null, "param_float": 0},
        {"id": 8, "name": "Magnet", "type": 9, "icon": "icon_magnet", "duration": 3,
         "role_effect": "", "scene_effect": "", "param_str": "", "param_float": 0},
        {"id": 9, "name": "Nothing", "type": 0, "icon": "icon_x", "duration": 3,
         "role_effect": "test_aura", "scene_effect": "", "param_str": "", "param_float": 0},
        {"id": 10, "name": "", "type": 5, "icon": "icon_quiet", "duration": 2,
         "role_effect": "no_such_effect", "scene_effect": "", "param_str": "",
         "param_float": 2}])");
    // Component references are paths from the root, so renaming "Model" or "Trail" breaks them.
    // The null in m_Trails is there for RoleTest, which expects it to be skipped. The capsule
    // reaches from 0 to 1.7 above the origin (0.85 ± 0.85), which puts the hero's feet at its
    // position.
    assets.Write("character/test_hero.json",
                 R"({"name": "test_hero", "layer": "Role",
        "components": [
          {"type": "Role", "m_Animator": "Model", "m_DeadEffect": "Effect/test_dead",
           "m_Trails": ["Model/Trail", null]},
          {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 0.85, 0],
           "radius": 0.35, "height": 1.7, "direction": 1},
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
        "children": [{"name": "Model",
          "components": [{"type": "Animator", "m_DefaultState": "dance", "m_States": [)" +
                     State("run", true) + "," + State("run_fast", true) + "," +
                     State("dance", true) + "," + State("lose", false) + R"(]}],
          "children": [{"name": "Body"}, {"name": "Trail"}]}]})");
    // A name is enough here: the tests look at whether an effect object exists, not at how it
    // looks.
    for (const char* fx : {"test_aura", "test_lines", "test_dead"}) {
        assets.Write(std::string("Effect/") + fx + ".json",
                     std::string(R"({"name": ")") + fx + R"("})");
    }
    // The layer sits on the child that has the collider, not on the root. With its centre at 2 and
    // a height of 4 the box stands on the ground, and along z it covers 5.5 to 6.5 from the
    // stage's origin.
    assets.Write("Piles/goal.json", R"({"name": "goal",
        "components": [{"type": "GameStage", "m_Length": 30}],
        "children": [{"name": "Line", "layer": "Goal", "transform": {"position": [0, 2, 6]},
                      "components": [{"type": "BoxCollider", "isTrigger": true,
                                      "size": [14, 4, 1]}]}]})");
}

}  // namespace GamingTests
