// tobrivanto-gates: writes the gates after the first twenty into "Configs/GateData.json".
// Gates 1-20 are written by hand and kept as they stand; every later gate is laid out here
// from its design line below (scene, tip, the pieces it is about) and a mix of pieces that
// grows harder from gate to gate: fewer quiet stretches, more of the later pieces, tougher
// arena creatures, longer courses. Bonus gates (every ten from 25) are easy runs of gold.
// The lengths of the pieces are read from "Piles/", so a course always fits the 30-60 s a
// gate should last. Its output is committed; the game never runs it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/track/TrackBuilder.h"

namespace {

using TrackTool::Json;

constexpr int kFirstGenerated = 21;
constexpr int kLastGate = 60;

// Course length from the start piece's end to the goal piece's start, in units: the first
// generated gate and the last (about 44 and 51 s to the goal at 10 units/s).
constexpr double kShortestCourse = 400.0;
constexpr double kLongestCourse = 470.0;

enum class Kind { Normal, Bonus };

struct Design {
    int id;
    const char* scene;
    Kind kind;
    int icon;  // 0 default, 1 bonus (a coin in the strip), 2 a new scene
    const char* tip;
    std::vector<std::string> features;  // pieces the gate is about, spread along its course
    // Another draw of the mix, for a gate whose first draw played badly.
    uint32_t variant = 0;
};

// The pieces the mix draws from.
const std::vector<std::string> kQuiet = {"road", "road_lamps", "arch", "bridge", "ramp", "gap"};
const std::vector<std::string> kHelp = {"item_buff", "guard_lanes", "buff_lanes", "item_skill"};
const std::vector<std::string> kClassic = {
    "road_blocks", "road_wall",    "road_creature", "road_clog", "flash_tiles", "narrow",
    "narrow_left", "narrow_right", "split",         "slalom",    "bomb_field",  "trigger_walls",
    "hbg"};
// The later pieces, each joining the mix from the gate that introduces it.
const std::map<std::string, int> kLater = {
    {"squeeze", 21}, {"sweeper", 22},  {"warden_pack", 23}, {"chicane", 24},    {"shutters", 26},
    {"posts", 27},   {"imp_herd", 28}, {"crossing", 29},    {"bomb_chain", 30}, {"block_maze", 30}};
const std::set<std::string> kMoving = {"sweeper", "shutters", "crossing"};

// One line a gate: id, scene, icon, tip, features[, variant].
// clang-format off
const std::vector<Design> kDesigns = {
    {21, "Frost", Kind::Normal, 2, "Squeeze through the bends", {"squeeze", "squeeze"}},
    {22, "Frost", Kind::Normal, 0, "Slip past the sweepers", {"sweeper", "sweeper"}, 1},
    {23, "Frost", Kind::Normal, 0, "Wardens hold three each", {"warden_pack", "warden_pack"}},
    {24, "Frost", Kind::Normal, 0, "Zigzag through the chicane", {"chicane", "chicane"}},
    {25, "Frost", Kind::Bonus, 1, "Bonus: gold on the ice", {}},
    {26, "Frost", Kind::Normal, 0, "Time the shutters", {"shutters", "shutters"}},
    {27, "Frost", Kind::Normal, 0, "Thread the posts", {"posts", "posts"}},
    {28, "Frost", Kind::Normal, 0, "Break up the herd", {"imp_herd", "imp_herd"}},
    {29, "Frost", Kind::Normal, 0, "Let the long bar pass", {"crossing", "crossing"}},
    {30, "Frost", Kind::Normal, 0, "One shot sets off a chain", {"bomb_chain", "block_maze"}, 1},
    {31, "Canyon", Kind::Normal, 2, "Find the way through", {"block_maze", "block_maze"}},
    {32, "Canyon", Kind::Normal, 0, "Sweepers guard the wardens", {"sweeper", "warden_pack"}, 1},
    {33, "Canyon", Kind::Normal, 0, "Keep to the open side", {"chicane", "crossing"}},
    {34, "Canyon", Kind::Normal, 0, "Tight all the way", {"squeeze", "posts"}, 1},
    {35, "Canyon", Kind::Bonus, 1, "Bonus: canyon gold", {}},
    {36, "Canyon", Kind::Normal, 0, "Doors, then bombs", {"shutters", "bomb_chain"}},
    {37, "Canyon", Kind::Normal, 0, "Free the whole herd", {"imp_herd", "warden_pack"}, 1},
    {38, "Canyon", Kind::Normal, 0, "No straight line here", {"chicane", "squeeze", "slalom"}},
    {39, "Canyon", Kind::Normal, 0, "Watch both bars", {"sweeper", "crossing"}},
    {40, "Canyon", Kind::Normal, 0, "Forty gates, every trick", {"sweeper", "warden_pack", "chicane", "bomb_chain"}, 1},
    {41, "Meadow", Kind::Normal, 0, "Back to the fields", {"posts", "shutters"}},
    {42, "Meadow", Kind::Normal, 0, "Wardens on the road", {"warden_pack", "warden_pack"}},
    {43, "Meadow", Kind::Normal, 0, "Nothing stands still", {"sweeper", "shutters", "trigger_walls"}, 4},
    {44, "Meadow", Kind::Normal, 0, "Aim before the bend", {"bomb_chain", "squeeze"}},
    {45, "Meadow", Kind::Bonus, 1, "Bonus: a golden harvest", {}},
    {46, "Dusk", Kind::Normal, 0, "Sweepers at sunset", {"sweeper", "crossing", "sweeper"}, 2},
    {47, "Dusk", Kind::Normal, 0, "Posts in the dusk", {"posts", "posts"}},
    {48, "Dusk", Kind::Normal, 0, "A herd by the sea", {"imp_herd", "warden_pack"}},
    {49, "Dusk", Kind::Normal, 0, "Shutters by the shore", {"shutters", "chicane", "shutters"}},
    {50, "Dusk", Kind::Normal, 0, "Fifty: keep your head", {"shutters", "posts", "imp_herd", "crossing"}},
    {51, "Frost", Kind::Normal, 0, "Cold and narrow", {"squeeze", "posts", "squeeze"}, 1},
    {52, "Frost", Kind::Normal, 0, "A maze of ice", {"block_maze", "block_maze"}, 1},
    {53, "Frost", Kind::Normal, 0, "Everything moves", {"sweeper", "shutters", "crossing"}, 3},
    {54, "Frost", Kind::Normal, 0, "Free them all", {"warden_pack", "imp_herd", "warden_pack"}},
    {55, "Frost", Kind::Bonus, 1, "Bonus: a snowfall of gold", {}},
    {56, "Canyon", Kind::Normal, 0, "Chains and mazes", {"bomb_chain", "block_maze"}},
    {57, "Canyon", Kind::Normal, 0, "The narrow canyon", {"chicane", "squeeze", "posts"}, 1},
    {58, "Canyon", Kind::Normal, 0, "Bars at every turn", {"sweeper", "crossing", "sweeper"}, 1},
    {59, "Canyon", Kind::Normal, 0, "Wardens at the gate", {"warden_pack", "imp_herd", "shutters"}},
    {60, "Canyon", Kind::Normal, 0, "The last gate", {"sweeper", "shutters", "squeeze", "warden_pack", "block_maze", "crossing"}},
};
// clang-format on

// Floor (theme 1) and accent (theme 2) colours per scene as 0xRRGGBB: light floors that the
// red-orange walls and the gold stand out on, and deeper accents for curbs and scenery (the
// new scenes' accents keep clear of the walls' danger colour).
struct Palette {
    std::vector<uint32_t> floors;
    std::vector<uint32_t> accents;
    double floorGlow;  // how much of the floor's colour it emits (dusk scenes glow a little)
};

const std::map<std::string, Palette> kPalettes = {
    {"Meadow",
     {{0x6b99e6, 0x8ec5e8, 0x7fb77e, 0x58c4b0, 0xa7b8c8, 0x40a0dc, 0x5ac878},
      {0xfa8cb8, 0x5e4fa2, 0xe65a78, 0xfac83c, 0x3f88c5, 0xdc7846, 0x9664d2},
      0.0}},
    {"Dusk",
     {{0xf5ebd6, 0xb59bd6, 0x6fd6c7, 0xf0963c, 0xc850a0, 0x6e5adc, 0xfabe46},
      {0x4c59e6, 0x2e4a7d, 0xa05cf2, 0x783cc8, 0x46bed2, 0xf0c85a, 0xc8465a},
      0.06}},
    {"Frost",
     {{0x9cc8e8, 0xb4b0e0, 0x9ed8cf, 0xa8bcd8, 0x7ec0d0, 0xc4d8f0, 0x8cb4e6},
      {0x2c4c8c, 0xc84c8c, 0x6a4cc0, 0x1e8c96, 0xe6b43c, 0x3c64c8, 0x8c3ca0},
      0.0}},
    {"Canyon",
     {{0x58b4b4, 0xe8d4b8, 0x9cc08c, 0x78aadc, 0xf0e0c0, 0x64c8a0, 0xb4c8dc},
      {0x24a0a8, 0x6e4a8c, 0x2850b4, 0xdca030, 0x823c78, 0x1e6e8c, 0x3c8c64},
      0.0}},
};

// A generator whose draws are the same on every machine (the standard fixes mt19937's
// sequence, not the distributions', so the ranges are our own).
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    int Below(int n) { return n <= 1 ? 0 : int(m_engine() % uint32_t(n)); }
    double Unit() { return double(m_engine()) / 4294967295.0; }
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from[size_t(Below(int(from.size())))];
    }

private:
    std::mt19937 m_engine;
};

uint32_t Packed(uint32_t rgb, double scale = 1.0) {
    auto channel = [&](int shift) {
        const double c = double((rgb >> shift) & 0xff) * scale;
        return uint32_t(c < 0 ? 0 : c > 255 ? 255 : c + 0.5);
    };
    return channel(16) << 24 | channel(8) << 16 | channel(0) << 8 | 0xffu;
}

std::string PieceOf(const std::string& entry) {
    return entry.substr(0, entry.find('('));
}

// The tuning measured by scripts/difficulty (docs/DIFFICULTY.md): per gate, changes made to
// the drawn course so that its win rate sits on the curve. Pieces are counted from 1 with the
// start, gaps not counted, as the difficulty table names them; each change refers to the
// course as drawn, before the gate's other changes.
struct Tuning {
    enum class Op { Gap, Swap };
    Op op;
    int piece;
    std::string arg;  // the gap in units, or the piece put in its place
};
const std::map<int, std::vector<Tuning>> kTuning = {
    {21, {{Tuning::Op::Swap, 10, "road"}, {Tuning::Op::Swap, 5, "narrow"}}},
    {22, {{Tuning::Op::Swap, 8, "road"}, {Tuning::Op::Gap, 7, "8"}}},
    {26, {{Tuning::Op::Swap, 12, "road"}, {Tuning::Op::Swap, 10, "road"}}},
    {27, {{Tuning::Op::Swap, 6, "road_blocks"}}},
    {30, {{Tuning::Op::Swap, 8, "road_wall"}}},
    {34, {{Tuning::Op::Swap, 5, "road_blocks"}, {Tuning::Op::Gap, 7, "10"}}},
    {37, {{Tuning::Op::Swap, 11, "road_creature"}}},
    {38, {{Tuning::Op::Swap, 6, "road"}, {Tuning::Op::Swap, 8, "road"}}},
    {39, {{Tuning::Op::Gap, 8, "8"}}},
    {40, {{Tuning::Op::Swap, 5, "road_wall"}}},
    {41, {{Tuning::Op::Swap, 8, "road"}, {Tuning::Op::Swap, 11, "road_blocks"}}},
    {44, {{Tuning::Op::Swap, 8, "narrow"}}},
    {46, {{Tuning::Op::Swap, 2, "road_wall"}}},
    {47, {{Tuning::Op::Swap, 6, "road_blocks"}, {Tuning::Op::Swap, 3, "road"}}},
    {48, {{Tuning::Op::Swap, 8, "road_blocks"}, {Tuning::Op::Swap, 12, "road"}}},
    {49, {{Tuning::Op::Gap, 5, "5"}}},
    {51, {{Tuning::Op::Swap, 5, "road_blocks"}}},
    {52, {{Tuning::Op::Swap, 11, "narrow"}}},
    {54, {{Tuning::Op::Swap, 7, "road_creature"}, {Tuning::Op::Swap, 10, "road_creature"}}},
    {57, {{Tuning::Op::Gap, 5, "8"}}},
};

// Applies a gate's tuning to its stage list: a gap goes before the piece, a swap replaces it.
Json Tuned(int id, Json stages) {
    const auto it = kTuning.find(id);
    if (it == kTuning.end()) {
        return stages;
    }
    std::vector<Tuning> changes = it->second;
    // Later pieces first, so that a gap put in does not move the pieces still to change.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Tuning& a, const Tuning& b) { return a.piece > b.piece; });
    for (const Tuning& t : changes) {
        int seen = 0;
        size_t at = stages.size();
        for (size_t i = 0; i < stages.size(); ++i) {
            const std::string entry = stages[i].get<std::string>();
            char* rest = nullptr;
            std::strtod(entry.c_str(), &rest);
            const bool gap = !entry.empty() && rest != nullptr && *rest == '\0';
            if (!gap && ++seen == t.piece) {
                at = i;
                break;
            }
        }
        if (at == stages.size()) {
            throw std::runtime_error("gate " + std::to_string(id) + " has no piece " +
                                     std::to_string(t.piece) + " to tune");
        }
        if (t.op == Tuning::Op::Gap) {
            stages.insert(stages.begin() + std::ptrdiff_t(at), t.arg);
        } else {
            stages[at] = t.arg;
        }
    }
    return stages;
}

class Generator {
public:
    explicit Generator(std::map<std::string, double> lengths) : m_lengths(std::move(lengths)) {}

    Json Gate(const Design& d) const {
        Dice dice(uint32_t(d.id) * 7919u + 17u + d.variant * 104729u);
        const Palette& palette = kPalettes.at(d.scene);
        // Neighbouring gates of a scene never share a floor colour.
        const size_t floorIndex = size_t(d.id) % palette.floors.size();
        const size_t accentIndex = (size_t(d.id) * 3 + 1) % palette.accents.size();
        const uint32_t floor = palette.floors[floorIndex];
        const uint32_t accent = palette.accents[accentIndex];

        Json g;
        g["id"] = d.id;
        g["name"] = std::to_string(d.id);
        g["scene"] = d.scene;
        g["theme_color_1"] = Packed(floor);
        g["theme_emission_1"] = Packed(floor, palette.floorGlow);
        g["theme_color_2"] = Packed(accent);
        g["theme_emission_2"] = Packed(accent, 0.08);
        g["gate_icon_type"] = d.icon;
        g["gate_tip"] = d.tip;
        g["unlock"] = "";
        g["stages"] = Tuned(d.id, d.kind == Kind::Bonus ? Bonus(dice) : Course(d, dice));
        return g;
    }

private:
    double Length(const std::string& entry) const {
        const auto it = m_lengths.find(PieceOf(entry));
        if (it == m_lengths.end()) {
            throw std::runtime_error("no stage piece '" + entry + "'");
        }
        return it->second;
    }

    // Mostly gold: rounds of the four gold pieces in a shuffled order, with one stretch of
    // harmless crates and one quiet stretch; never the same piece twice in a row.
    Json Bonus(Dice& dice) const {
        std::vector<std::string> gold = {"gold_rush", "road_coins", "piggy_banks", "magnet_coins"};
        Json stages = Json::array({"start"});
        std::string previous;
        double length = 0;
        size_t next = gold.size();
        for (int i = 0; length < kShortestCourse; ++i) {
            std::string piece;
            if (i == 3) {
                piece = "road_clog";
            } else if (i == 7) {
                piece = "road_lamps";
            } else {
                if (next == gold.size()) {
                    do {
                        for (size_t k = gold.size(); k > 1; --k) {
                            std::swap(gold[k - 1], gold[size_t(dice.Below(int(k)))]);
                        }
                    } while (gold.front() == previous);
                    next = 0;
                }
                piece = gold[next++];
            }
            stages.push_back(piece);
            length += Length(piece);
            previous = piece;
        }
        stages.push_back("goal");
        return stages;
    }

    // A normal gate: its feature pieces spread along a mix that hardens with the gate number.
    Json Course(const Design& d, Dice& dice) const {
        const double t = double(d.id - kFirstGenerated) / double(kLastGate - kFirstGenerated);
        const double target = kShortestCourse + (kLongestCourse - kShortestCourse) * t;
        const double quietShare = 0.24 - 0.18 * t;
        const double laterShare = 0.3 + 0.45 * t;
        // The arena's creatures grow tougher: 3, 4 and 6 hit points at first, 6, 7 and 9 last.
        const int extra = int(3.0 * t + 0.5);
        const std::string arena = "hbg(" + std::to_string(3 + extra) + ":" +
                                  std::to_string(4 + extra) + ":" + std::to_string(6 + extra) + ")";

        // A gate that introduces a piece shows it through its features only.
        std::vector<std::string> later;
        for (const auto& [name, from] : kLater) {
            if (from < d.id) {
                later.push_back(name);
            }
        }
        std::vector<std::string> course;
        // A buff to start with, while the gates are still kind; later only now and then.
        if (t < 0.5 || dice.Below(3) == 0) {
            course.push_back(dice.Pick(kHelp));
        }
        const int slots = int(target / 37.0 + 0.5);
        size_t nextFeature = 0;
        double length = 0;
        for (const std::string& p : course) {
            length += Length(p);
        }
        while (length < target || nextFeature < d.features.size()) {
            const int slot = int(course.size());
            const size_t dueFeature =
                d.features.empty() ? 0
                                   : size_t((slot + 1) * int(d.features.size() + 1) / (slots + 1));
            const std::string previous = course.empty() ? "" : PieceOf(course.back());
            std::string piece;
            if (nextFeature < d.features.size() &&
                (dueFeature > nextFeature || length + 40.0 >= target) &&
                d.features[nextFeature] != previous) {
                piece = d.features[nextFeature++];
            } else {
                piece = Draw(dice, quietShare, laterShare, later, course, t);
            }
            course.push_back(piece == "hbg" ? arena : piece);
            length += Length(piece);
        }
        Json stages = Json::array({"start"});
        for (const std::string& p : course) {
            stages.push_back(p);
        }
        stages.push_back("goal");
        return stages;
    }

    std::string Draw(Dice& dice, double quietShare, double laterShare,
                     const std::vector<std::string>& later, const std::vector<std::string>& course,
                     double t) const {
        const std::string previous = course.empty() ? "" : PieceOf(course.back());
        for (int attempt = 0;; ++attempt) {
            const double roll = dice.Unit();
            const std::vector<std::string>& pool = roll < quietShare ? kQuiet
                                                   : dice.Unit() < laterShare && !later.empty()
                                                       ? later
                                                       : kClassic;
            std::string piece = dice.Pick(pool);
            // The same piece at most twice a course (its features count), never twice running.
            const bool repeats = piece == previous ||
                                 (&pool != &kQuiet && std::count_if(course.begin(), course.end(),
                                                                    [&](const std::string& e) {
                                                                        return PieceOf(e) == piece;
                                                                    }) >= 2);
            // Until the second half, two moving pieces never follow each other.
            const bool crowded = t < 0.5 && kMoving.count(piece) && kMoving.count(previous);
            if ((!repeats && !crowded) || attempt > 30) {
                return piece;
            }
        }
    }

    std::map<std::string, double> m_lengths;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every piece's `m_Length`, from the `GameStage` on its root.
std::map<std::string, double> PieceLengths(const std::filesystem::path& piles) {
    std::map<std::string, double> lengths;
    for (const auto& entry : std::filesystem::directory_iterator(piles)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const Json piece = Json::parse(ReadFile(entry.path()));
        for (const Json& c : piece.value("components", Json::array())) {
            if (c.value("type", "") == "GameStage") {
                lengths[entry.path().stem().string()] = c.value("m_Length", 0.0);
            }
        }
    }
    return lengths;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-gates <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    const std::filesystem::path table = assets / "Configs/GateData.json";
    try {
        const Generator generator(PieceLengths(assets / "Piles"));
        std::vector<Json> gates;
        for (const Json& g : Json::parse(ReadFile(table))) {
            if (g.value("id", 0) < kFirstGenerated) {
                gates.push_back(g);
            }
        }
        for (const Design& d : kDesigns) {
            gates.push_back(generator.Gate(d));
        }
        std::string text = "[\n";
        for (size_t i = 0; i < gates.size(); ++i) {
            text += "  " + TrackTool::FormatFlat(gates[i]) + (i + 1 < gates.size() ? ",\n" : "\n");
        }
        text += "]\n";
        std::ofstream out(table, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "tobrivanto-gates: cannot write %s\n", table.c_str());
            return 1;
        }
        std::printf("tobrivanto-gates: wrote %zu gates into %s\n", gates.size(), table.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tobrivanto-gates: %s\n", e.what());
        return 1;
    }
    return 0;
}
