// The stage pieces. Every piece starts at its local z = 0 and runs along +z for its
// `m_Length`; its floor is at y = 0 and the walkable floor is 8 m wide (x = -4 .. 4) between
// low curbs, so the hero's steering region (7 m wide) always stays on the floor. Floors,
// curbs, banks and bridge rails are static colliders on layer Ground (blocks and bullets meet
// them; the helper triggers that travel with the hero never do). The walls of the narrow
// passages are static colliders on layer Obstacle: touching them ends the run. Everything
// else is decoration without colliders, drawn as static (batched) renderers. Obstacle
// colliders stay above y = -0.9, clear of the obstacle counter sheet one unit below the
// steering region.
#include <cmath>
#include <map>
#include <vector>

#include "tools/track/Track.h"

namespace TrackTool {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCurbX = kFloorHalfWidth + kCurbWidth / 2;
constexpr double kSkirtHalfWidth = kFloorHalfWidth + kCurbWidth;
constexpr double kSlabThickness = 0.5;
constexpr double kSkirtBottom = -1.4;
constexpr double kMarkHeight = 0.02;     // floor markings stand this far above the floor
constexpr double kOverlayHeight = 0.01;  // translucent floor shading, under the markings
constexpr double kArchHeight = 9.0;  // above the game camera (7 m), so arches never hide the track
constexpr double kWallHeight = 1.3;

// A piece under construction: the root with its `GameStage` and one group per kind of part.
class Piece {
public:
    Piece(std::string name, double length) : m_name(std::move(name)), m_length(length) {}

    const std::string& name() const { return m_name; }
    double length() const { return m_length; }

    /// "Slab" → "Slab0", "Slab1", …: unique names keep paths into the piece readable.
    std::string Next(const std::string& prefix) {
        return prefix + std::to_string(m_count[prefix]++);
    }

    Node floor{"Floor"};
    Node structure{"Structure"};
    Node markings{"Markings"};
    Node walls{"Walls"};
    Node scenery{"Scenery"};
    std::vector<Node> extra;

    OutputFile Finish() {
        Node root(m_name);
        root.Add({{"type", "GameStage"}, {"m_Length", Tidy(m_length)}});
        for (Node* group : {&floor, &structure, &markings, &walls, &scenery}) {
            if (group->HasChildren()) {
                root.Child(*group);
            }
        }
        for (Node& n : extra) {
            root.Child(n);
        }
        return {"Piles/" + m_name + ".json", FormatTemplate(root.ToJson())};
    }

private:
    std::string m_name;
    double m_length;
    std::map<std::string, int> m_count;
};

// The walkable slab (Ground collider, theme colour 1) and the darker skirt under it.
void Slab(Piece& p, double z0, double z1) {
    const double mid = (z0 + z1) / 2, len = z1 - z0;
    p.floor.Child(Box(p.Next("Slab"), {0, -kSlabThickness / 2, mid},
                      {2 * kFloorHalfWidth, kSlabThickness, len}, kTheme1)
                      .Layer("Ground")
                      .Add(BoxCollider()));
    const double skirtTop = -kSlabThickness;
    p.structure.Child(Box(p.Next("Skirt"), {0, (skirtTop + kSkirtBottom) / 2, mid},
                          {2 * kSkirtHalfWidth, skirtTop - kSkirtBottom, len}, kDeck));
    // Translucent overlays shade whatever colour the theme gives the floor: lighter bands
    // across it every 4 m (they show the speed) and darker gutters where the steering
    // region ends.
    for (double z = std::ceil(z0 / 4.0) * 4.0; z < z1; z += 4.0) {
        const double a = z, b = std::min(z + 2.0, z1);
        if (b > a) {
            p.markings.Child(Box(p.Next("Band"), {0, kOverlayHeight / 2, (a + b) / 2},
                                 {2 * kFloorHalfWidth, kOverlayHeight, b - a}, kSheen));
        }
    }
    for (int side : {-1, 1}) {
        p.markings.Child(Box(p.Next("Gutter"),
                             {side * (kFloorHalfWidth - 0.25), kOverlayHeight / 2, mid},
                             {0.5, kOverlayHeight, len}, kShade));
    }
}

// Low curbs on both sides (Ground colliders, theme colour 2): they mark the edge without
// keeping knocked blocks on the track.
void Curbs(Piece& p, double z0, double z1) {
    const double mid = (z0 + z1) / 2, len = z1 - z0;
    const double bottom = -kSlabThickness;
    for (int side : {-1, 1}) {
        p.floor.Child(Box(p.Next("Curb"), {side * kCurbX, (bottom + kCurbHeight) / 2, mid},
                          {kCurbWidth, kCurbHeight - bottom, len}, kTheme2)
                          .Layer("Ground")
                          .Add(BoxCollider()));
    }
}

// Two dashed lines split the floor into three lanes; their rhythm shows the speed.
void LaneDashes(Piece& p, double z0, double z1) {
    for (double z = z0 + 2.0; z + 2.0 <= z1; z += 6.0) {
        for (int side : {-1, 1}) {
            p.markings.Child(Box(p.Next("Dash"), {side * 1.33, kMarkHeight / 2, z + 1.0},
                                 {0.14, kMarkHeight, 2.0}, kStripe));
        }
    }
}

// A pair of pillars under the deck, down to the scene's ground.
void Pillars(Piece& p, double z) {
    const double top = kSkirtBottom, bottom = kGroundY - 0.5;
    for (int side : {-1, 1}) {
        p.structure.Child(Box(p.Next("Pillar"), {side * 3.0, (top + bottom) / 2, z},
                              {1.0, top - bottom, 1.0}, kDeck));
    }
}

void Deck(Piece& p, double z0, double z1) {
    Slab(p, z0, z1);
    Curbs(p, z0, z1);
    LaneDashes(p, z0, z1);
    for (double z = z0 + 10.0; z < z1; z += 20.0) {
        Pillars(p, z);
    }
}

// An arrow painted on the floor, its tip at (x, z), pointing along `angle` degrees (0 = +z,
// 90 = +x); each arm runs back from the tip at 45 degrees to the arrow's direction.
void Chevron(Piece& p, double x, double z, double arm, double angle) {
    for (int side : {-1, 1}) {
        const double armAngle = angle + side * 135.0;
        const double r = armAngle * kPi / 180.0;
        const double cx = x + std::sin(r) * arm / 2, cz = z + std::cos(r) * arm / 2;
        p.markings.Child(
            Box(p.Next("Arrow"), {cx, kMarkHeight / 2, cz}, {0.22, kMarkHeight, arm}, kStripe)
                .Rotate({0, armAngle, 0}));
    }
}

// An arch over the track: two pillars rising from the ground beside the deck and a beam
// above the camera's height, in theme colour 2, with a strip of lights under the beam.
void Arch(Piece& p, double z, double halfSpan) {
    const std::string name = p.Next("Arch");
    Node arch(name);
    arch.At({0, 0, z});
    const double top = kArchHeight;
    for (int side : {-1, 1}) {
        arch.Child(Box(side < 0 ? "PillarL" : "PillarR", {side * halfSpan, (top + kGroundY) / 2, 0},
                       {0.9, top - kGroundY, 0.9}, kTheme2));
    }
    arch.Child(Box("Beam", {0, top + 0.45, 0}, {2 * halfSpan + 0.9, 0.9, 1.0}, kTheme2));
    arch.Child(Box("Lights", {0, top - 0.07, -0.3}, {2 * halfSpan - 0.9, 0.14, 0.14}, kGlow));
    p.scenery.Child(arch);
}

// A lamp post standing on a curb, its arm and light reaching over the floor.
void Lamp(Piece& p, int side, double z) {
    Node lamp(p.Next("Lamp"));
    lamp.At({side * kCurbX, kCurbHeight, z});
    const double h = 3.4;
    lamp.Child(Box("Post", {0, h / 2, 0}, {0.16, h, 0.16}, kTheme2));
    lamp.Child(Box("Arm", {-side * 0.45, h, 0}, {0.9, 0.12, 0.12}, kTheme2));
    lamp.Child(Box("Light", {-side * 0.8, h - 0.12, 0}, {0.36, 0.14, 0.26}, kGlow));
    p.scenery.Child(lamp);
}

// A pennant pole beside the track with a flag in theme colour 1 (it faces the camera).
void Flag(Piece& p, int side, double z, double height) {
    Node flag(p.Next("Flag"));
    flag.At({side * (kSkirtHalfWidth + 0.6), kSkirtBottom, z});
    const double h = height - kSkirtBottom;
    flag.Child(Box("Pole", {0, h / 2, 0}, {0.14, h, 0.14}, kTheme2));
    flag.Child(Box("Cloth", {side * 0.55, h - 0.6, 0}, {1.0, 1.0, 0.05}, kTheme1));
    p.scenery.Child(flag);
}

// A lethal wall on the floor (layer Obstacle) from x0 to x1 and z0 to z1: danger colour, a
// lighter top, and white lines along its top edges so its outline reads from above.
void Wall(Piece& p, double x0, double x1, double z0, double z1) {
    const std::string name = p.Next("Wall");
    const V3 centre{(x0 + x1) / 2, kWallHeight / 2, (z0 + z1) / 2};
    Node wall = Box(name, centre, {x1 - x0, kWallHeight, z1 - z0}, kWall);
    wall.Layer("Obstacle").Add(BoxCollider());
    p.walls.Child(wall);
    p.walls.Child(Box(name + "Top", {centre.x, kWallHeight + 0.02, centre.z},
                      {x1 - x0, 0.04, z1 - z0}, kWallTop));
    for (double x : {x0, x1}) {
        if (std::abs(x) < kFloorHalfWidth) {
            p.walls.Child(Box(p.Next(name + "Edge"),
                              {x + (x == x0 ? 0.06 : -0.06), kWallHeight + 0.05, centre.z},
                              {0.12, 0.06, z1 - z0}, kStripe));
        }
    }
    p.walls.Child(Box(p.Next(name + "Edge"), {centre.x, kWallHeight + 0.05, z0 + 0.06},
                      {x1 - x0, 0.06, 0.12}, kStripe));
}

// --- the pieces ---------------------------------------------------------------------------

OutputFile Start() {
    Piece p("start", 30);
    // The apron behind z = 0 is under the camera while the hero waits.
    Deck(p, -14, 30);
    p.markings.Child(Box("StartLine", {0, kMarkHeight / 2, 0.4},
                         {2 * kFloorHalfWidth, kMarkHeight, 0.35}, kStripe));
    Arch(p, 4, kSkirtHalfWidth + 1.2);
    for (double z : {14.0, 26.0}) {
        Lamp(p, -1, z);
        Lamp(p, 1, z);
    }
    return p.Finish();
}

// The endless course's opening: a gantry over the track carrying the endless mark, two rings
// of light side by side, above the camera's height.
OutputFile Logo() {
    Piece p("logo", 20);
    Deck(p, 0, 20);
    Arch(p, 10, kSkirtHalfWidth + 1.2);
    Node mark("Mark");
    mark.At({0, kArchHeight + 4.2, 10});
    constexpr int kSegments = 18;
    const double radius = 2.6;
    for (int ring : {-1, 1}) {
        for (int i = 0; i < kSegments; ++i) {
            const double a = 2 * kPi * i / kSegments;
            const double x = ring * radius + std::cos(a) * radius, y = std::sin(a) * radius;
            mark.Child(Box(p.Next("Ring"), {x, y, 0}, {0.5, 1.0, 0.5}, ring < 0 ? kTheme2 : kGlow)
                           .Rotate({0, 0, a * 180.0 / kPi}));
        }
    }
    p.scenery.Child(mark);
    for (double z : {3.0, 17.0}) {
        Flag(p, -1, z, 3.2);
        Flag(p, 1, z, 3.2);
    }
    return p.Finish();
}

OutputFile Road() {
    Piece p("road", 40);
    Deck(p, 0, 40);
    return p.Finish();
}

OutputFile RoadLamps() {
    Piece p("road_lamps", 40);
    Deck(p, 0, 40);
    for (int i = 0; i < 4; ++i) {
        Lamp(p, i % 2 == 0 ? -1 : 1, 5 + i * 10);
    }
    return p.Finish();
}

OutputFile ArchPiece() {
    Piece p("arch", 40);
    Deck(p, 0, 40);
    for (double z : {12.0, 30.0}) {
        Arch(p, z, kSkirtHalfWidth + 1.0);
    }
    for (double z : {4.0, 21.0, 38.0}) {
        Flag(p, -1, z, 3.2);
        Flag(p, 1, z, 3.2);
    }
    return p.Finish();
}

// Three open strips across the track: the hero skims them, knocked blocks fall through.
OutputFile Gap() {
    Piece p("gap", 30);
    const double holes[][2] = {{7.0, 9.5}, {15.0, 17.5}, {23.0, 25.5}};
    double z = 0;
    for (const auto& h : holes) {
        Slab(p, z, h[0]);
        LaneDashes(p, z, h[0]);
        for (double edge : {h[0], h[1]}) {
            const double inward = edge == h[0] ? -0.15 : 0.15;
            p.markings.Child(Box(p.Next("Edge"), {0, kMarkHeight / 2, edge + inward},
                                 {2 * kFloorHalfWidth, kMarkHeight, 0.3}, kStripe));
        }
        // Cross ties under the open strip keep the frame reading as one structure.
        p.structure.Child(Box(p.Next("Tie"), {0, -1.0, (h[0] + h[1]) / 2},
                              {2 * kSkirtHalfWidth, 0.3, 0.3}, kDeck));
        z = h[1];
    }
    Slab(p, z, 30);
    LaneDashes(p, z, 30);
    Curbs(p, 0, 30);
    Pillars(p, 3.5);
    Pillars(p, 20.25);
    return p.Finish();
}

// A suspension bridge: a thin deck without pillars, railings, two towers and their cables.
OutputFile Bridge() {
    Piece p("bridge", 40);
    const double len = 40;
    p.floor.Child(Box("Deck", {0, -0.2, len / 2}, {2 * kFloorHalfWidth, 0.4, len}, kTheme1)
                      .Layer("Ground")
                      .Add(BoxCollider()));
    p.structure.Child(Box("Girder", {0, -0.55, len / 2}, {2 * kSkirtHalfWidth, 0.3, len}, kDeck));
    LaneDashes(p, 0, len);
    for (int side : {-1, 1}) {
        p.floor.Child(
            Box(p.Next("Kerb"), {side * kCurbX, 0.1, len / 2}, {kCurbWidth, 0.2, len}, kTheme2)
                .Layer("Ground")
                .Add(BoxCollider()));
        p.scenery.Child(
            Box(p.Next("Rail"), {side * kCurbX, 1.0, len / 2}, {0.12, 0.12, len}, kTheme2));
        for (double z = 1.25; z < len; z += 2.5) {
            p.scenery.Child(
                Box(p.Next("Baluster"), {side * kCurbX, 0.6, z}, {0.1, 0.8, 0.1}, kTheme2));
        }
    }
    const double towerX = kSkirtHalfWidth + 1.0, towerTop = 13.0;
    for (double z : {4.0, 36.0}) {
        for (int side : {-1, 1}) {
            p.structure.Child(Box(p.Next("Tower"), {side * towerX, (towerTop + kGroundY) / 2, z},
                                  {0.9, towerTop - kGroundY, 0.9}, kTheme2));
        }
        p.structure.Child(Box(p.Next("TowerBeam"), {0, towerTop - 0.5, z},
                              {2 * towerX + 0.9, 0.6, 0.6}, kTheme2));
    }
    for (int side : {-1, 1}) {
        // The main cable sags between the towers and hangers drop to the railing.
        const double x = side * towerX;
        V3 previous{x, towerTop - 1.0, 4.0};
        const int segments = 8;
        for (int i = 1; i <= segments; ++i) {
            const double t = double(i) / segments;
            const double z = 4.0 + t * 32.0;
            const double sag = 4.0 * t * (1 - t) * 9.0;
            const V3 point{x, towerTop - 1.0 - sag, z};
            p.scenery.Child(Beam(p.Next("Cable"), previous, point, 0.12, kStripe));
            if (i < segments) {
                p.scenery.Child(
                    Beam(p.Next("Hanger"), point, {side * kCurbX, 1.0, z}, 0.06, kStripe));
            }
            previous = point;
        }
    }
    return p.Finish();
}

// Banked sides: knocked blocks ride up the banks and tumble back or fly off the track.
OutputFile Ramp() {
    Piece p("ramp", 30);
    const double len = 30, mid = 15;
    Slab(p, 0, len);
    LaneDashes(p, 0, 4);
    const double width = 2.4, thickness = 0.3, angle = 30.0;
    const double a = angle * kPi / 180.0;
    // The bank's top surface starts at the floor's edge (x = ±4, y = 0).
    const double cx = width / 2 * std::cos(a) + thickness / 2 * std::sin(a);
    const double cy = width / 2 * std::sin(a) - thickness / 2 * std::cos(a);
    for (int side : {-1, 1}) {
        p.floor.Child(Box(p.Next("Bank"), {side * (kFloorHalfWidth + cx), cy, mid},
                          {width, thickness, len}, kTheme2)
                          .Rotate({0, 0, side * angle})
                          .Layer("Ground")
                          .Add(BoxCollider()));
        const double lipX = kFloorHalfWidth + width * std::cos(a);
        p.structure.Child(Box(p.Next("BankWall"),
                              {side * (lipX - 0.15), (width * std::sin(a) + kSkirtBottom) / 2, mid},
                              {0.3, width * std::sin(a) - kSkirtBottom, len}, kDeck));
        p.structure.Child(Box(p.Next("BankBase"),
                              {side * (kSkirtHalfWidth + (lipX - kSkirtHalfWidth) / 2), -0.95, mid},
                              {lipX - kSkirtHalfWidth, 0.9, len}, kDeck));
    }
    for (double z = 7.0; z <= 25.0; z += 6.0) {
        Chevron(p, 0, z, 1.4, 0);
    }
    Pillars(p, 7.5);
    Pillars(p, 22.5);
    return p.Finish();
}

// Walls narrow the floor to one opening 3.4 m wide: centred, or at the left or right side.
OutputFile Narrow(const std::string& name, double openFrom, double openTo) {
    Piece p(name, 30);
    Deck(p, 0, 30);
    const double z0 = 9.0, z1 = 23.0;
    if (openFrom > -kFloorHalfWidth) {
        Wall(p, -kFloorHalfWidth, openFrom, z0, z1);
    }
    if (openTo < kFloorHalfWidth) {
        Wall(p, openTo, kFloorHalfWidth, z0, z1);
    }
    const double centre = (openFrom + openTo) / 2;
    // Arrows lead from the middle of the track into the opening.
    for (int i = 0; i < 2; ++i) {
        const double z = 3.0 + i * 2.5;
        const double x = centre * (0.4 + 0.3 * i);
        Chevron(p, x, z, 1.2, std::atan2(centre, 6.0) * 180.0 / kPi);
    }
    Flag(p, -1, z0, 3.0);
    Flag(p, 1, z0, 3.0);
    return p.Finish();
}

// A wall down the middle: take the left or the right lane.
OutputFile Split() {
    Piece p("split", 30);
    Deck(p, 0, 30);
    Wall(p, -1.1, 1.1, 9.0, 23.0);
    for (int side : {-1, 1}) {
        Chevron(p, side * 2.4, 5.0, 1.2, side * 20.0);
    }
    return p.Finish();
}

// Stubs from alternating sides: weave left, right, left.
OutputFile Slalom() {
    Piece p("slalom", 40);
    Deck(p, 0, 40);
    const double stubs[][2] = {{8.0, -1}, {20.0, 1}, {32.0, -1}};
    for (const auto& s : stubs) {
        const double z = s[0];
        if (s[1] < 0) {
            Wall(p, -kFloorHalfWidth, 0.6, z, z + 1.6);
        } else {
            Wall(p, -0.6, kFloorHalfWidth, z, z + 1.6);
        }
        Chevron(p, -s[1] * 2.3, z - 3.0, 1.1, 0);
    }
    return p.Finish();
}

// A bending corridor 2.8 m wide: three stretches of wall whose opening steps 0.7 m to the
// side each time, so the hero follows it without a straight line through.
OutputFile Squeeze() {
    Piece p("squeeze", 40);
    Deck(p, 0, 40);
    const double open = 2.8;
    const double centres[] = {-0.7, 0.0, 0.7};
    for (int i = 0; i < 3; ++i) {
        const double z0 = 7.0 + i * 9.0, z1 = z0 + 9.0;
        Wall(p, -kFloorHalfWidth, centres[i] - open / 2, z0, z1);
        Wall(p, centres[i] + open / 2, kFloorHalfWidth, z0, z1);
    }
    Chevron(p, -0.5, 4.0, 1.1, -10.0);
    Flag(p, -1, 6.0, 3.0);
    Flag(p, 1, 6.0, 3.0);
    return p.Finish();
}

// Openings 3 m wide on alternating sides, 9.5 m apart: left, right, left.
OutputFile Chicane() {
    Piece p("chicane", 40);
    Deck(p, 0, 40);
    const double open = 3.0;
    const double depth = 2.5;
    int side = -1;
    for (double z = 5.0; z < 34.0; z += depth + 9.5) {
        if (side < 0) {
            Wall(p, -kFloorHalfWidth + open, kFloorHalfWidth, z, z + depth);
        } else {
            Wall(p, -kFloorHalfWidth, kFloorHalfWidth - open, z, z + depth);
        }
        Chevron(p, side * 2.4, z - 2.5, 1.0, side * 25.0);
        side = -side;
    }
    return p.Finish();
}

// A grove of posts in staggered rows, two and three to a row: the hero threads gaps of 2 m.
OutputFile Posts() {
    Piece p("posts", 40);
    Deck(p, 0, 40);
    const double post = 0.8;
    for (int row = 0; row < 5; ++row) {
        const double z = 7.0 + row * 6.5;
        const std::vector<double> xs =
            row % 2 == 0 ? std::vector<double>{-1.4, 1.4} : std::vector<double>{-2.8, 0.0, 2.8};
        for (double x : xs) {
            Wall(p, x - post / 2, x + post / 2, z, z + post);
        }
    }
    for (double z : {4.0, 36.0}) {
        Lamp(p, -1, z);
        Lamp(p, 1, z);
    }
    return p.Finish();
}

// An arena with three creature slots. The creatures themselves come with the stage objects:
// each is placed as a child of "Creatures/Slot0", "Slot1" and "Slot2", so that in hierarchy
// order the i-th argument of an entry "hbg(a:b:c)" reaches the creature in slot i.
const std::string kArenaCreatures[] = {"Stage/Creatures/imp", "Stage/Creatures/spiker",
                                       "Stage/Creatures/brute"};

OutputFile Arena() {
    Piece p("hbg", 40);
    Deck(p, 0, 40);
    const V3 slots[] = {{-2.0, 0, 14.0}, {2.0, 0, 14.0}, {0, 0, 27.0}};
    Node creatures("Creatures");
    for (int i = 0; i < 3; ++i) {
        Node slot("Slot" + std::to_string(i));
        slot.At(slots[i]);
        slot.Child(Cylinder("Pedestal", {0, 0.015, 0}, {2.4, 0.03, 2.4}, kTheme2));
        slot.Child(Cylinder("Ring", {0, 0.01, 0}, {2.9, 0.02, 2.9}, kStripe));
        slot.Instance("Creature", kArenaCreatures[i], {0, 0.03, 0});
        creatures.Child(slot);
    }
    p.extra.push_back(creatures);
    for (double z : {6.0, 20.0, 34.0}) {
        Flag(p, -1, z, 3.6);
        Flag(p, 1, z, 3.6);
    }
    return p.Finish();
}

// The finish: a chequered line under an arch, the goal trigger over it, a plaza to coast and
// celebrate on (nothing tall within 6 m of the centre line, where the winning camera orbits)
// and a grandstand closing the view.
OutputFile Goal() {
    Piece p("goal", 30);
    const double len = 30, lineZ = 6.0, plazaHalf = 7.0;
    Deck(p, 0, 3);
    Slab(p, 3, len);
    for (int side : {-1, 1}) {
        // The plaza widens the floor beyond the curbs; its top is floor too.
        p.floor.Child(Box(p.Next("Plaza"),
                          {side * (kFloorHalfWidth + (plazaHalf - kFloorHalfWidth) / 2), -0.25,
                           (3 + len) / 2},
                          {plazaHalf - kFloorHalfWidth, 0.5, len - 3}, kTheme1)
                          .Layer("Ground")
                          .Add(BoxCollider()));
        p.structure.Child(Box(p.Next("PlazaSkirt"),
                              {side * (kSkirtHalfWidth + (plazaHalf + 0.4 - kSkirtHalfWidth) / 2),
                               -0.95, (3 + len) / 2},
                              {plazaHalf + 0.4 - kSkirtHalfWidth, 0.9, len - 3}, kDeck));
        p.floor.Child(Box(p.Next("PlazaCurb"), {side * (plazaHalf + 0.2), -0.075, (3 + len) / 2},
                          {0.4, 0.85, len - 3}, kTheme2)
                          .Layer("Ground")
                          .Add(BoxCollider()));
        Pillars(p, 10);
        p.structure.Child(Box(p.Next("PlazaPillar"),
                              {side * 6.0, (kSkirtBottom + kGroundY - 0.5) / 2, 20},
                              {1.0, kSkirtBottom - kGroundY + 0.5, 1.0}, kDeck));
    }
    // The chequered finish line, two rows of half-metre squares.
    const int across = 28;
    const double square = 2 * plazaHalf / across;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < across; ++i) {
            const bool dark = (i + row) % 2 == 0;
            p.markings.Child(Box(p.Next("Chequer"),
                                 {-plazaHalf + (i + 0.5) * square, kMarkHeight / 2,
                                  lineZ - square / 2 + row * square},
                                 {square, kMarkHeight, square},
                                 dark ? kChequerDark : kChequerLight));
        }
    }
    // The arch and its chequered banner.
    Node arch("FinishArch");
    arch.At({0, 0, lineZ});
    const double archHalf = plazaHalf - 0.4, archTop = 6.5;
    for (int side : {-1, 1}) {
        arch.Child(Box(side < 0 ? "PillarL" : "PillarR", {side * archHalf, archTop / 2, 0},
                       {0.8, archTop, 0.8}, kTheme2));
        arch.Child(Box(side < 0 ? "LightL" : "LightR",
                       {side * (archHalf - 0.42), archTop / 2, -0.3}, {0.08, archTop - 1.0, 0.08},
                       kGlow));
    }
    arch.Child(Box("Beam", {0, archTop + 0.5, 0}, {2 * archHalf + 0.8, 1.0, 0.9}, kTheme2));
    const int cells = 24;
    const double cell = 2 * archHalf / cells;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < cells; ++i) {
            const bool dark = (i + row) % 2 == 0;
            arch.Child(Box("Banner" + std::to_string(row * cells + i),
                           {-archHalf + (i + 0.5) * cell, archTop - 0.35 - row * cell, -0.1},
                           {cell, cell, 0.1}, dark ? kChequerDark : kChequerLight));
        }
    }
    p.scenery.Child(arch);
    // The goal: a trigger across the whole plaza at the finish line, on layer Goal.
    Node goal("Goal");
    goal.Layer("Goal").At({0, 2.0, lineZ}).Scale({2 * plazaHalf, 4.0, 1.0}).Add(BoxCollider(true));
    p.extra.push_back(goal);
    // Flags around the plaza, outside the winning camera's circle.
    for (double z : {12.0, 18.0}) {
        for (int side : {-1, 1}) {
            Node flag(p.Next("PlazaFlag"));
            flag.At({side * (plazaHalf - 0.3), 0, z});
            flag.Child(Box("Pole", {0, 2.0, 0}, {0.14, 4.0, 0.14}, kTheme2));
            flag.Child(Box("Cloth", {-side * 0.55, 3.4, 0}, {1.0, 1.0, 0.05}, kTheme1));
            p.scenery.Child(flag);
        }
    }
    // The grandstand: steps rising away from the plaza, seats in theme colour 2.
    for (int step = 0; step < 5; ++step) {
        const double z = 24.5 + step * 1.2, top = 0.6 + step * 0.8;
        p.scenery.Child(Box(p.Next("Step"), {0, (top + kSkirtBottom) / 2, z},
                            {2 * plazaHalf + 0.8, top - kSkirtBottom, 1.2}, kDeck));
        p.scenery.Child(
            Box(p.Next("Seats"), {0, top + 0.15, z + 0.1}, {2 * plazaHalf, 0.3, 0.7}, kTheme2));
    }
    p.scenery.Child(Box("StandBack", {0, 5.5, 30.5}, {2 * plazaHalf + 0.8, 8.0, 0.6}, kTheme1));
    p.scenery.Child(Box("StandLights", {0, 9.6, 30.2}, {2 * plazaHalf, 0.2, 0.2}, kGlow));
    return p.Finish();
}

}  // namespace

std::vector<OutputFile> BuildPieces() {
    return {
        Start(),
        Logo(),
        Road(),
        RoadLamps(),
        ArchPiece(),
        Gap(),
        Bridge(),
        Ramp(),
        Narrow("narrow", -1.7, 1.7),
        Narrow("narrow_left", -kFloorHalfWidth, -kFloorHalfWidth + 3.4),
        Narrow("narrow_right", kFloorHalfWidth - 3.4, kFloorHalfWidth),
        Split(),
        Slalom(),
        Squeeze(),
        Chicane(),
        Posts(),
        Arena(),
        Goal(),
    };
}

}  // namespace TrackTool
