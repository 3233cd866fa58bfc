// Stage pieces built from the stage objects ("Piles/<name>"). Each runs 40 units on the
// track's plain road ("Piles/road", placed as the piece's "Track") and holds its objects
// under "Objects"; positions are in the piece's space (x across, z along the track). Every
// piece leaves a way past its lethal objects, for a hero that steers or shoots. The names
// "road_blocks" … "item_skill" are the endless mode's blocks.
#include <functional>
#include <map>
#include <vector>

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

// A lethal bar (layer Obstacle, kinematic) that moves across the track for ever, its clip
// playing from the moment the piece is placed: `xs` are its centre's positions at `times`
// (seconds, the last the clip's length), eased between them. It stands on the floor at depth
// `z`, `size` across, high and deep, in the walls' danger colour with a white top.
Node Mover(const std::string& name, V3 size, double z, const std::vector<double>& times,
           const std::vector<double>& xs) {
    const double y = size.y / 2;
    Node bar(name);
    bar.Layer("Obstacle").At({xs.front(), y, z}).Scale(size);
    bar.Add({{"type", "MeshFilter"}, {"m_Mesh", "Primitives/Box"}});
    bar.Add({{"type", "MeshRenderer"}, {"m_Materials", Json::array({kMatDoor})}});
    bar.Add(TrackTool::BoxCollider());
    bar.Add({{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
    Json keys = Json::array();
    for (size_t i = 0; i < times.size(); ++i) {
        keys.push_back(Json::array({Tidy(times[i]), Tidy(xs[i]), Tidy(y), Tidy(z)}));
    }
    bar.Add({{"type", "Animation"},
             {"m_Animation",
              {{"name", "move"},
               {"length", Tidy(times.back())},
               {"loop", true},
               {"curves",
                Json::array(
                    {{{"path", ""}, {"property", "localPosition"}, {"keys", std::move(keys)}}})}}},
             {"m_PlayAutomatically", true}});
    bar.Child(Part("Top", "Box", {0, 0.52, 0}, {1.0, 0.04, 1.0}, kMatBand));
    return bar;
}

// A painted warning line across the floor before something that moves.
Node WarningLine(const std::string& name, double z) {
    return TrackTool::Box(name, {0, 0.01, z}, {8, 0.02, 0.6}, kMatWarning);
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
    // Two 2.4 m bars sweep from side to side in turn: pass each on the side it is leaving.
    {
        const double reach = 2.0, period = 4.0;
        out.push_back(Piece("sweeper")
                          .Add(WarningLine("Warning0", 9))
                          .Add(Mover("SweeperA", {2.4, 1.3, 0.8}, 13, {0, period / 2, period},
                                     {-reach, reach, -reach}))
                          .Put(Pickup("coin_row"), {0, 0, 18})
                          .Add(WarningLine("Warning1", 23))
                          .Add(Mover("SweeperB", {2.4, 1.3, 0.8}, 27, {0, period / 2, period},
                                     {reach, -reach, reach}))
                          .Put(Block("tower_3"), {2.6, 0, 36})
                          .Finish());
    }
    // Shutters: two pairs of doors close towards the middle and open again, the second pair
    // half a beat after the first; closed, they leave 1.9 m in the middle.
    {
        const double period = 2.6, open = 5.3, closed = 2.2;
        const std::vector<double> t = {0, 0.35 * period, 0.55 * period, 0.9 * period, period};
        auto pair = [&](Piece& p, double z, bool late) {
            const std::vector<double> left =
                late ? std::vector<double>{-closed, -open, -open, -closed, -closed}
                     : std::vector<double>{-open, -closed, -closed, -open, -open};
            std::vector<double> right;
            for (double x : left) {
                right.push_back(-x);
            }
            const std::string n = std::to_string(int(z));
            p.Add(Mover("ShutterL" + n, {2.5, 1.3, 0.6}, z, t, left));
            p.Add(Mover("ShutterR" + n, {2.5, 1.3, 0.6}, z, t, right));
        };
        Piece shutters("shutters");
        shutters.Add(WarningLine("Warning0", 8));
        pair(shutters, 12, false);
        shutters.Put(Pickup("coin_line"), {0, 0, 16});
        pair(shutters, 28, true);
        shutters.Put(Creature("imp"), {-2.4, 0, 35});
        out.push_back(shutters.Finish());
    }
    // A long bar crosses the whole track and back; a creature waits beyond it.
    out.push_back(Piece("crossing")
                      .Add(WarningLine("Warning0", 12))
                      .Put(Pickup("coin_row"), {-2.6, 0, 8})
                      .Add(Mover("Crosser", {3.6, 1.3, 0.8}, 18, {0, 2.5, 5.0}, {-6.0, 6.0, -6.0}))
                      .Put(Creature("spiker"), {2.2, 0, 30})
                      .Put(Block("stack_2x2"), {-2.5, 0, 35})
                      .Finish());
    // A warden that keeps three followers, with two imps on guard before it.
    out.push_back(Piece("warden_pack")
                      .Put(Creature("imp"), {-2.4, 0, 12})
                      .Put(Creature("imp"), {2.4, 0, 12})
                      .Put(Pickup("coin_row"), {0, 0, 14})
                      .Put(Creature("warden"), {0, 0, 27})
                      .Finish());
    // A herd of imps in a wedge, each holding a follower, and a brute at its point.
    {
        Piece herd("imp_herd");
        const V3 at[] = {{0, 0, 30}, {-1.2, 0, 24}, {1.2, 0, 24}, {-2.4, 0, 18}, {2.4, 0, 18}};
        herd.Put(Creature("brute"), at[0]);
        for (int i = 1; i < 5; ++i) {
            herd.Put(Creature("imp"), at[i]);
        }
        herd.Put(Pickup("coin_row"), {0, 0, 8});
        out.push_back(herd.Finish());
    }
    // A bonus stretch: a magnet, gold across every lane and a piggy bank to break.
    {
        Piece rush("gold_rush");
        rush.Put(buff(9), {0, 0, 4});
        for (double x : {-3.0, -1.0, 1.0, 3.0}) {
            rush.Put(Pickup("coin_row"), {x, 0, 10});
        }
        rush.Put(Pickup("coin_wave"), {0, 0, 22});
        rush.Put(Creature("piggy"), {0, 0, 33});
        for (double x : {-2.8, 2.8}) {
            rush.Put(Pickup("coin_row"), {x, 0, 30});
        }
        out.push_back(rush.Finish());
    }
    // A chain of bombs along a heavy wall: one shot at the first sets them all off and opens
    // the wall; the narrow way past on the left stays open for a hero that does not shoot.
    out.push_back(Piece("bomb_chain")
                      .Put(Creature("bomb"), {-0.5, 0, 19.5})
                      .Put(Creature("bomb"), {1.5, 0, 19.5})
                      .Put(Creature("bomb"), {3.2, 0, 19.5})
                      .Put(Block("wall_5x2"), {1.0, 0, 21})
                      .Put(Creature("imp"), {1.0, 0, 29})
                      .Put(Pickup("coin_row"), {-2.8, 0, 26})
                      .Finish());
    // Staggered walls of blocks with gaps on alternating sides, crates in the gaps.
    out.push_back(Piece("block_maze")
                      .Put(Block("wall_5x2"), {-1.0, 0, 10})
                      .Put(Block("crates_2x2"), {2.8, 0, 13})
                      .Put(Block("wall_5x2"), {1.0, 0, 20})
                      .Put(Creature("spiker"), {0, 0, 25})
                      .Put(Block("wall_5x2"), {-1.0, 0, 30})
                      .Put(Pickup("coin_row"), {2.8, 0, 34})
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
