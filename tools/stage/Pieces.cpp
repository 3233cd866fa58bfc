// Stage pieces built from the stage objects ("Piles/<name>"). Each runs 40 units on the
// track's plain road ("Piles/road", placed as the piece's "Track") and holds its objects
// under "Objects"; positions are in the piece's space (x across, z along the track). Every
// piece leaves a way past its lethal objects, for a hero that steers or shoots. The names
// "road_blocks" … "item_skill" are the endless mode's blocks.
#include <functional>
#include <map>

#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

constexpr double kLength = 40.0;

class Piece {
public:
    explicit Piece(std::string name) : m_name(std::move(name)) {}

    /// An instance of a stage-object template at a position on the piece.
    Piece& Put(const std::string& templatePath, V3 at) {
        m_objects.Instance(Next(BaseName(templatePath)), templatePath, at);
        return *this;
    }
    Piece& Add(Node n) {
        m_objects.Child(std::move(n));
        return *this;
    }

    OutputFile Finish() {
        Node root(m_name);
        root.Add({{"type", "GameStage"}, {"m_Length", kLength}});
        root.Instance("Track", "Piles/road", {0, 0, 0});
        root.Child(m_objects);
        return {"Piles/" + m_name + ".json", TrackTool::FormatTemplate(root.ToJson())};
    }

private:
    static std::string BaseName(const std::string& path) {
        const size_t slash = path.rfind('/');
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string out;
        bool upper = true;
        for (char ch : base) {
            if (ch == '_') {
                upper = true;
                continue;
            }
            out += upper ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        }
        return out;
    }
    std::string Next(const std::string& prefix) {
        return prefix + std::to_string(m_count[prefix]++);
    }

    std::string m_name;
    Node m_objects{"Objects"};
    std::map<std::string, int> m_count;
};

std::string Block(const std::string& name) {
    return kBlocks + name;
}
std::string Creature(const std::string& name) {
    return kCreatures + name;
}
std::string Pickup(const std::string& name) {
    return kPickups + name;
}

// The pick-up made for the buff record of `type`, or for the skill named `name`.
std::function<std::string(int)> BuffOfType(const Tables& tables) {
    return [&tables](int type) {
        for (const Json& b : tables.buffs) {
            if (b["type"] == type) {
                return Pickup("buff_" + Slug(b["name"]));
            }
        }
        return Pickup("coin");
    };
}

// A door beside the track (layer Obstacle, kinematic) that slides in across the track when
// its animation plays: from `restX` to `closedX`, at depth `z`.
Node Door(const std::string& name, double restX, double closedX, double z) {
    const double y = 0.65;
    Node door(name);
    door.Layer("Obstacle").At({restX, y, z}).Scale({2.5, 1.3, 0.6});
    door.Add({{"type", "MeshFilter"}, {"m_Mesh", "Primitives/Box"}});
    door.Add({{"type", "MeshRenderer"}, {"m_Materials", Json::array({kMatDoor})}});
    door.Add(TrackTool::BoxCollider());
    door.Add({{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
    door.Add({{"type", "Animation"},
              {"m_Animation",
               {{"name", "close"},
                {"length", 0.9},
                {"curves",
                 Json::array({{{"path", ""},
                               {"property", "localPosition"},
                               {"keys", Json::array({Json::array({0, restX, y, z}),
                                                     Json::array({0.9, closedX, y, z})})}}})}}},
              {"m_PlayAutomatically", false}});
    return door;
}

// A stage trigger across the whole track at depth `z`, with a painted line on the floor.
Node StageTrigger(double z, Json activate, Json animations) {
    Node t("Trigger");
    t.Layer("ObjectTrigger").At({0, 1.5, z});
    Json box = TrackTool::BoxCollider(true);
    box["size"] = Vec({9, 3, 1});
    t.Add(box);
    t.Add({{"type", "TriggerObject"},
           {"m_ActiveObjects", std::move(activate)},
           {"m_PlayAnimations", std::move(animations)}});
    t.Child(TrackTool::Box("Line", {0, -1.49, 0}, {8, 0.02, 0.6}, kMatWarning));
    return t;
}

}  // namespace

std::vector<OutputFile> BuildPieces(const Tables& tables) {
    const auto buff = BuffOfType(tables);
    std::vector<OutputFile> out;

    // Blocks to shoot down or steer round; coins for going the long way.
    out.push_back(Piece("road_blocks")
                      .Put(Block("stack_2x2"), {-2, 0, 12})
                      .Put(Block("tower_3"), {2.5, 0, 18})
                      .Put(Pickup("coin_row"), {-2.5, 0, 20})
                      .Put(Block("wall_3x2"), {0, 0, 27})
                      .Put(Block("tower_heavy_2"), {-2.5, 0, 34})
                      .Finish());
    // A wall with a gap on the right, then a heavy one with a gap on the left.
    out.push_back(Piece("road_wall")
                      .Put(Pickup("coin_row"), {2.75, 0, 10})
                      .Put(Block("wall_5x2"), {-1, 0, 20})
                      .Put(Block("wall_heavy_3x1"), {2, 0, 33})
                      .Finish());
    // Three creatures of rising strength, each holding a follower.
    out.push_back(Piece("road_creature")
                      .Put(Creature("imp"), {-2.2, 0, 14})
                      .Put(Creature("spiker"), {2.2, 0, 21})
                      .Put(Pickup("coin_row"), {-2.2, 0, 22})
                      .Put(Creature("brute"), {0, 0, 31})
                      .Finish());
    out.push_back(Piece("road_coins")
                      .Put(Pickup("coin_line"), {0, 0, 4})
                      .Put(Pickup("coin_wave"), {0, 0, 22})
                      .Finish());
    // Harmless crates cluttering the road around a few blocks.
    out.push_back(Piece("road_clog")
                      .Put(Block("crates_2x2"), {-2, 0, 10})
                      .Put(Block("crates_3x1"), {1.5, 0, 16})
                      .Put(Block("block"), {-2.5, 0.5, 21})
                      .Put(Block("crates_3x1"), {-1.5, 0, 26})
                      .Put(Block("tower_3"), {2.5, 0, 30})
                      .Put(Block("crates_2x2"), {0.5, 0, 35})
                      .Finish());
    // Three buffs to choose from: speed, the magnet, bomb shots.
    out.push_back(Piece("item_buff")
                      .Put(Pickup("coin_row"), {0, 0, 6})
                      .Put(buff(5), {-2.5, 0, 20})
                      .Put(buff(9), {0, 0, 20})
                      .Put(buff(1), {2.5, 0, 20})
                      .Put(Block("stack_2x2"), {0, 0, 33})
                      .Finish());
    out.push_back(Piece("item_skill")
                      .Put(Pickup("skill_frenzy"), {-2, 0, 20})
                      .Put(Pickup("skill_sprint"), {2, 0, 20})
                      .Put(Block("wall_3x2"), {0, 0, 34})
                      .Finish());
    // The bullet's buffs: rapid fire, long shot, fast shot; then something to try them on.
    out.push_back(Piece("buff_lanes")
                      .Put(buff(4), {-2.5, 0, 16})
                      .Put(buff(2), {0, 0, 16})
                      .Put(buff(3), {2.5, 0, 16})
                      .Put(Block("wall_3x2"), {0, 0, 32})
                      .Finish());
    // The hero's guards: shield, invincibility, giant size.
    out.push_back(Piece("guard_lanes")
                      .Put(buff(8), {-2.5, 0, 16})
                      .Put(buff(7), {0, 0, 16})
                      .Put(buff(6), {2.5, 0, 16})
                      .Put(Block("tower_3"), {-1.5, 0, 30})
                      .Put(Block("tower_3"), {1.5, 0, 34})
                      .Finish());
    // A magnet first, then gold spread over every lane for it to pull in.
    Piece magnet("magnet_coins");
    magnet.Put(buff(9), {0, 0, 6});
    for (double x : {-3.0, -1.5, 1.5, 3.0}) {
        magnet.Put(Pickup("coin_row"), {x, 0, 14});
    }
    magnet.Put(Pickup("coin_line"), {0, 0, 22});
    out.push_back(magnet.Finish());
    // Piggy banks: crack them for a few coins, break them for a ring of gold.
    out.push_back(Piece("piggy_banks")
                      .Put(Creature("piggy"), {-2, 0, 15})
                      .Put(Creature("piggy"), {2, 0, 26})
                      .Put(Pickup("coin_row"), {0, 0, 30})
                      .Finish());
    // A bomb before a wall: one shot clears it, sets off the bomb in the right-hand gap and
    // takes the imp behind the wall with it. The left-hand gap stays open.
    out.push_back(Piece("bomb_field")
                      .Put(Creature("bomb"), {0, 0, 21.5})
                      .Put(Block("wall_5x2"), {0, 0, 24})
                      .Put(Creature("bomb"), {2.9, 0, 23.5})
                      .Put(Creature("imp"), {0, 0, 28})
                      .Put(Block("tower_heavy_2"), {-2.5, 0, 35})
                      .Finish());
    // Crossing the line sets the stage moving: two doors slide in from the sides, narrowing
    // the road to its middle, and two creatures jump out beyond them.
    Node ambush("Ambush");
    ambush.Inactive();
    ambush.Instance("Imp", Creature("imp"), {-1.6, 0, 37});
    ambush.Instance("Spiker", Creature("spiker"), {1.8, 0, 37});
    out.push_back(
        Piece("trigger_walls")
            .Add(StageTrigger(6, Json::array({"../Ambush"}), Json::array({"../DoorL", "../DoorR"})))
            .Add(Door("DoorL", -4.9, -2.85, 24))
            .Add(Door("DoorR", 4.9, 2.85, 31))
            .Add(ambush)
            .Put(Pickup("coin_line"), {0, 0, 22})
            .Finish());
    // Colour tiles: harmless, and every hit flashes them into the next colour.
    out.push_back(Piece("flash_tiles")
                      .Put(Block("tiles_4x2"), {-1.5, 0, 14})
                      .Put(Pickup("coin_row"), {2.75, 0, 10})
                      .Put(Block("tiles_4x2"), {1.5, 0, 28})
                      .Put(Pickup("coin_row"), {-2.75, 0, 24})
                      .Finish());
    return out;
}

}  // namespace StageTool
