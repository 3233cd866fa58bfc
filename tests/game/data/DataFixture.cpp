/*
 * Turns the short hero, action and gate rows of a test into complete config tables that stand in
 * front of the real ones. The few values a test chooses are joined with fixed filler, written as
 * JSON through the fixture's `assets`, and the loaded configs are then reset so that the next
 * reader gets the new tables.
 */
#include "tests/game/data/DataFixture.h"

#include <nlohmann/json.hpp>

namespace DataTests {

// Each call rewrites all three files whole. An empty vector therefore gives an empty table and
// does not keep the rows of an earlier call.
void DataFixture::WriteTables(const std::vector<Hero>& heroes, const std::vector<Action>& actions,
                              const std::vector<int32_t>& gates) {
    using nlohmann::ordered_json;
    ordered_json roles = ordered_json::array();
    for (const Hero& h : heroes) {
        // Only id, category, parm and rank come from the test. All heroes share the same speeds,
        // skills and attack values, so a test cannot tell them apart by those.
        roles.push_back({{"id", h.id},
                         {"name", "Hero " + std::to_string(h.id)},
                         {"model", "hero_dash"},
                         {"role_tex", "hero_dash"},
                         {"speed", 10.0},
                         {"speed_max", 16.0},
                         {"skill", 101},
                         {"skill_sprint", 201},
                         {"max_energy", 30.0},
                         {"category", h.category},
                         {"effect_win", "win_confetti"},
                         {"parm", h.parm},
                         {"unlock_level", 0},
                         {"rank", h.rank},
                         {"description", ""},
                         {"chargerate", 0},
                         {"chargerateMax", 0},
                         {"attack", 10},
                         {"attack_max", 50},
                         {"attack_distance", 30.0},
                         {"attack_distance_max", 60.0},
                         {"attack_rate", 0.25},
                         {"attack_rate_max", 1.0},
                         {"power_time", 4.0},
                         {"leaderboard_head", "hero_dash"}});
    }
    ordered_json acts = ordered_json::array();
    for (const Action& a : actions) {
        // An `ani_name` without a value becomes JSON null, while an empty string stays an empty
        // string, so a test can write either form.
        acts.push_back(
            {{"id", a.id},
             {"name", "Action " + std::to_string(a.id)},
             {"role_tex", "action"},
             {"category", a.category},
             {"parm", a.parm},
             {"description", ""},
             {"ani_name", a.ani_name ? ordered_json(*a.ani_name) : ordered_json(nullptr)}});
    }
    ordered_json gateRows = ordered_json::array();
    for (int32_t id : gates) {
        gateRows.push_back({{"id", id},
                            {"name", std::to_string(id)},
                            {"scene", "Main"},
                            {"theme_color_1", 255},
                            {"theme_emission_1", 255},
                            {"theme_color_2", 255},
                            {"theme_emission_2", 255},
                            {"gate_icon_type", 0},
                            {"gate_tip", ""},
                            {"unlock", ""},
                            {"stages", ordered_json::array()}});
    }
    assets.Write("Configs/RoleData.json", roles.dump(1));
    assets.Write("Configs/RoleActionData.json", acts.dump(1));
    assets.Write("Configs/GateData.json", gateRows.dump(1));
    // Has to follow the writes, so that nothing read from the earlier files stays in use.
    Quorvel::Tobrivanto::GameConfigs::Reset();
}

}  // namespace DataTests
