// The endless scene: a night city of light that never ends. Its world comes in three parts
// for the game's EndlessScene: the "Walls" (a distant skyline that travels with the hero), and
// two tiles, the "Ground" and the "Scenery", each exactly kTile long, that the game copies once
// and leap-frogs as the hero passes them. Tile parts are drawn as moving renderers (they jump),
// and nothing in a tile reaches past its ends, so the copies join without a seam.
#include "engine/core/Random.h"
#include "tools/track/Track.h"

namespace TrackTool {

namespace {

constexpr double kTileStart = -50.0;
constexpr double kTile = 400.0;  // longer than the 300 m the game streams ahead

double Rand(double lo, double hi) {
    return Engine::Random::Range(float(lo), float(hi));
}

int Side() {
    return Engine::Random::Range(0, 2) == 0 ? -1 : 1;
}

Node Moving(const std::string& name, const std::string& mesh, V3 centre, V3 size,
            const std::string& material) {
    return Shape(name, mesh, centre, size, material, true);
}

Node MovingBox(const std::string& name, V3 centre, V3 size, const std::string& material) {
    return Moving(name, "Primitives/Box", centre, size, material);
}

// A glowing pylon beside the track: a dark post with a light band near its top.
Node Pylon(const std::string& name, V3 at, double height) {
    Node pylon(name);
    pylon.At(at);
    pylon.Child(
        MovingBox("Post", {0, height / 2, 0}, {0.8, height, 0.8}, "Materials/endless_tower"));
    pylon.Child(MovingBox("Band", {0, height - 1.2, 0}, {1.0, 0.5, 1.0}, "Materials/endless_glow"));
    pylon.Child(MovingBox("Cap", {0, height + 0.3, 0}, {1.2, 0.6, 1.2}, kTheme2));
    return pylon;
}

// A block of the city below the track: a dark tower with lit floors.
Node Building(const std::string& name, V3 at, double w, double h, double d) {
    Node b(name);
    b.At(at).Rotate({0, Rand(-8, 8), 0});
    b.Child(MovingBox("Body", {0, h / 2, 0}, {w, h, d}, "Materials/endless_tower"));
    for (double y = 3.0; y < h - 1.0; y += Rand(3.5, 6.0)) {
        b.Child(MovingBox("Floor" + std::to_string(int(y * 10)), {0, y, 0}, {w + 0.1, 0.3, d + 0.1},
                          "Materials/endless_window"));
    }
    return b;
}

Node Ground() {
    Node ground("Ground");
    ground.At({0, kGroundY - 0.5, kTileStart + kTile / 2});
    ground.Child(MovingBox("Floor", {0, 0, 0}, {900, 1, kTile}, "Materials/endless_ground"));
    // Light lines across the ground every 20 m make the speed readable far below.
    for (int i = 0; i < int(kTile / 20.0); ++i) {
        const double z = -kTile / 2 + 10.0 + i * 20.0;
        ground.Child(MovingBox("Line" + std::to_string(i), {0, 0.52, z}, {240, 0.04, 0.6},
                               "Materials/endless_line"));
    }
    return ground;
}

Node Scenery() {
    Node scenery("Scenery");
    // Verges along both sides span the whole tile: the tile's measured length is kTile.
    for (int side : {-1, 1}) {
        scenery.Child(MovingBox(side < 0 ? "VergeL" : "VergeR",
                                {side * 9.0, kGroundY + 0.1, kTileStart + kTile / 2},
                                {1.0, 0.2, kTile}, "Materials/endless_line"));
    }
    int n = 0;
    for (double z = kTileStart + 10.0; z < kTileStart + kTile - 10.0; z += 20.0) {
        for (int side : {-1, 1}) {
            scenery.Child(Pylon("Pylon" + std::to_string(n++), {side * 9.0, kGroundY, z}, 11.0));
        }
    }
    for (int i = 0; i < 40; ++i) {
        const double w = Rand(8, 18), d = Rand(8, 18), h = Rand(10, 34);
        const double z = Rand(kTileStart + d, kTileStart + kTile - d);
        scenery.Child(Building("Building" + std::to_string(i), {Side() * Rand(20, 70), kGroundY, z},
                               w, h, d));
    }
    for (int i = 0; i < 30; ++i) {
        const double s = Rand(0.8, 1.8);
        scenery.Child(MovingBox("Cube" + std::to_string(i),
                                {Side() * Rand(12, 30), Rand(2, 12),
                                 Rand(kTileStart + 2, kTileStart + kTile - 2)},
                                {s, s, s}, "Materials/endless_glow")
                          .Rotate({Rand(0, 90), Rand(0, 90), 0}));
    }
    return scenery;
}

// The skyline far out on both sides, which travels with the hero.
Node Walls() {
    Node walls("Walls");
    for (int i = 0; i < 36; ++i) {
        const double w = Rand(30, 70), h = Rand(60, 160);
        walls.Child(MovingBox("Tower" + std::to_string(i),
                              {Side() * Rand(140, 300), kGroundY + h / 2 - 2, Rand(-60, 420)},
                              {w, h, w * Rand(0.6, 1.0)}, "Materials/endless_skyline"));
    }
    return walls;
}

OutputFile Scene() {
    Engine::Random::InitState(3603);
    std::vector<Json> objects;
    Node sun("Sun");
    sun.Rotate({40, 20, 0})
        .Add({{"type", "Light"}, {"m_Color", Rgba(0.78, 0.8, 1.0)}, {"m_Intensity", 0.8}});
    objects.push_back(sun.ToJson());
    Node env("Environment");
    env.Add({{"type", "RenderSettings"},
             {"m_AmbientLight", Rgba(0.36, 0.34, 0.52)},
             {"m_Fog", true},
             {"m_FogColor", Rgba(0.27, 0.16, 0.42)},
             {"m_FogStartDistance", 50},
             {"m_FogEndDistance", 300}});
    env.Add({{"type", "SceneSky"},
             {"m_SkyTopColor", Rgba(0.05, 0.04, 0.18)},
             {"m_SkyHorizonColor", Rgba(0.27, 0.16, 0.42)},
             {"m_SkyBottomColor", Rgba(0.10, 0.06, 0.20)}});
    objects.push_back(env.ToJson());
    objects.push_back(Walls().ToJson());
    Node tiles("Tiles");
    tiles.Child(Ground());
    tiles.Child(Scenery());
    objects.push_back(tiles.ToJson());
    Node endless("Endless");
    endless.Add({{"type", "EndlessScene"},
                 {"m_Walls", "/Walls"},
                 {"m_Ground", "/Tiles/Ground"},
                 {"m_Objects", "/Tiles/Scenery"},
                 {"m_Color1", Rgba(0.30, 0.24, 0.62)},
                 {"m_Emission1", Rgba(0.04, 0.02, 0.10)},
                 {"m_Color2", Rgba(0.20, 0.92, 0.96)},
                 {"m_Emission2", Rgba(0.06, 0.30, 0.32)}});
    objects.push_back(endless.ToJson());
    return {"Scenes/test_endless.json", FormatScene("test_endless", objects)};
}

}  // namespace

std::vector<OutputFile> BuildEndless() {
    return {Scene()};
}

}  // namespace TrackTool
