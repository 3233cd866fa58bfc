// The gate scenes. A gate scene holds only its world: the sun, ambient light and fog, the
// sky, the ground eight metres below the track and scenery along it. The controller, the
// steering region with the camera, the touch surface and the UI come from scene "Main" and
// survive every load, and the stage pieces are placed by the controller, so none of them are
// here. Scenery spans z = -100 .. 1200, enough for the longest course; fog hides its end.
#include <cmath>

#include "engine/core/Random.h"
#include "tools/track/Track.h"

namespace TrackTool {

namespace {

// Both limits are z positions. Ground uses them to get its length (1300) and centre (z = 550), and
// most loops derive their range from them, but some placements use literal ends such as 1050 or
// 1150, so moving these limits does not move everything.
constexpr double kSceneStart = -100.0, kSceneEnd = 1200.0;

// The casts choose the float form of Range, which gives fractional values. Whole-number choices
// below call Engine::Random::Range directly with int arguments instead. Both kinds of call go
// through the same seeded generator.
double Rand(double lo, double hi) {
    return Engine::Random::Range(float(lo), float(hi));
}

// Returns -1 or 1 for the side of the track. Callers multiply it by a positive distance, so the
// lower bound of that distance is the half-width of the strip kept free of object centres: Side()
// * Rand(9, 160) never lands between -9 and 9.
int Side() {
    return Engine::Random::Range(0, 2) == 0 ? -1 : 1;
}

// The scene builders fill this by position, without field names, so the order of the fields is
// part of the contract. Swapping two fields of the same type still compiles and silently
// exchanges, for example, the sky colours.
struct Environment {
    Json sunColor;
    double sunIntensity;
    V3 sunRotation;
    Json ambient;
    // Kept equal or very close to skyHorizon in the four scenes, so that distant scenery fades
    // into the sky instead of standing out as a tinted outline.
    Json fogColor;
    // Distances at which fog begins and ends. The end lies between 250 and 280 in the four scenes,
    // far less than the length of the ground.
    double fogStart, fogEnd;
    Json skyTop, skyHorizon, skyBottom;
};

// The sun, and one object with the ambient light, the fog and the sky.
void AddEnvironment(std::vector<Json>& objects, const Environment& e) {
    Node sun("Sun");
    sun.Rotate(e.sunRotation)
        .Add({{"type", "Light"}, {"m_Color", e.sunColor}, {"m_Intensity", Tidy(e.sunIntensity)}});
    objects.push_back(sun.ToJson());
    Node env("Environment");
    env.Add({{"type", "RenderSettings"},
             {"m_AmbientLight", e.ambient},
             {"m_Fog", true},
             {"m_FogColor", e.fogColor},
             {"m_FogStartDistance", Tidy(e.fogStart)},
             {"m_FogEndDistance", Tidy(e.fogEnd)}});
    env.Add({{"type", "SceneSky"},
             {"m_SkyTopColor", e.skyTop},
             {"m_SkyHorizonColor", e.skyHorizon},
             {"m_SkyBottomColor", e.skyBottom}});
    objects.push_back(env.ToJson());
}

// The slab is one unit thick and centred half a unit below kGroundY, so its upper face lies
// exactly at kGroundY and scenery can use that value as its base height. Its width of 900 reaches
// 450 to each side, beyond the farthest object centres at 320.
Node Ground(const std::string& material) {
    const double length = kSceneEnd - kSceneStart;
    return Box("Ground", {0, kGroundY - 0.5, (kSceneStart + kSceneEnd) / 2}, {900, 1, length},
               material);
}

// A spinning part: its renderers move, so they are not batched.
Json Spin(const std::string& path, const std::string& property, double seconds) {
    return {{"type", "Animation"},
            {"m_PlayAutomatically", true},
            {"m_Animation",
             {{"name", "spin"},
              {"length", Tidy(seconds)},
              {"loop", true},
              {"curves",
               Json::array({{{"path", path},
                             {"property", property},
                             {"interpolation", "linear"},
                             {"keys", Json::array({Json::array({0, 0}),
                                                   Json::array({Tidy(seconds), 360})})}}})}}}};
}

// --- Meadow --------------------------------------------------------------------------------

Node RoundTree(const std::string& name, V3 at, double height, double crown, bool light) {
    Node tree(name);
    tree.At(at).Rotate({0, Rand(0, 90), 0});
    tree.Child(Cylinder("Trunk", {0, height / 2, 0}, {0.7, height, 0.7}, "Materials/meadow_trunk"));
    const std::string leaves = light ? "Materials/meadow_leaves_light" : "Materials/meadow_leaves";
    tree.Child(Sphere("Crown", {0, height + crown * 0.3, 0}, {crown, crown * 0.9, crown}, leaves));
    return tree;
}

// A poplar: a tall narrow crown on a short trunk.
Node Poplar(const std::string& name, V3 at, double height) {
    Node tree(name);
    tree.At(at);
    tree.Child(Cylinder("Trunk", {0, 1.0, 0}, {0.5, 2.0, 0.5}, "Materials/meadow_trunk"));
    // The height belongs to the crown here, not to the whole tree. The crown starts at 1.4 while
    // the trunk reaches 2.0, so they overlap by 0.6. A height of 10 gives a crown 2.8 wide and a
    // tree 11.4 tall.
    const double w = height * 0.28;
    tree.Child(
        Sphere("Crown", {0, 1.4 + height / 2, 0}, {w, height, w}, "Materials/meadow_leaves"));
    return tree;
}

Node Cottage(const std::string& name, V3 at) {
    Node house(name);
    const double w = Rand(4, 6), d = Rand(4, 7), h = Rand(2.6, 3.4);
    house.At(at).Rotate({0, Rand(-25, 25), 0});
    house.Child(Box("Walls", {0, h / 2, 0}, {w, h, d}, "Materials/meadow_wall"));
    // A box turned 45 degrees about z, half sunk into the walls, makes a gabled roof.
    const double r = w * 0.74;
    house.Child(Box("Roof", {0, h, 0}, {r, r, d + 0.5}, kTheme2).Rotate({0, 0, 45}));
    house.Child(Box("Chimney", {w * 0.25, h + r * 0.55, d * 0.2}, {0.6, 1.4, 0.6},
                    "Materials/meadow_stone"));
    return house;
}

Node Windmill(const std::string& name, V3 at) {
    Node mill(name);
    // The blades sit on the local -z side, and a yaw around 180 degrees turns that side towards
    // +z, with up to 30 degrees of variation either way.
    mill.At(at).Rotate({0, Rand(150, 210), 0});
    const double h = 11.0;
    mill.Child(Cylinder("Tower", {0, h / 2, 0}, {2.6, h, 2.6}, "Materials/meadow_wall"));
    mill.Child(Box("Cap", {0, h + 0.6, 0}, {2.2, 1.6, 2.8}, kTheme2));
    Node blades("Blades");
    // The cap is 2.8 deep, so its front face is at z = -1.4. Placing the pivot at -1.6 lets the
    // sails turn in front of it without cutting through. Hub height is 11.6, and the sails reach
    // 6.4 from it, so their tips stay 5.2 above the base.
    blades.At({0, h + 0.6, -1.6});
    for (int i = 0; i < 4; ++i) {
        Node arm("Arm" + std::to_string(i));
        // Each arm carries its own quarter turn, so all four sails can use the same local
        // position. The spin then turns only the parent, and the arms keep their spacing.
        arm.Rotate({0, 0, i * 90.0});
        // Only the sails and the hub pass true as the last argument; they are the parts that move
        // with the spin. The tower and cap stand still and use the plain helpers.
        arm.Child(Shape("Sail", "Primitives/Box", {0, 3.4, 0}, {1.2, 6.0, 0.1}, kTheme2, true));
        blades.Child(arm);
    }
    blades.Child(Shape("Hub", "Primitives/Box", {0, 0, -0.1}, {0.6, 0.6, 0.4},
                       "Materials/meadow_stone", true));
    mill.Child(blades);
    // The path must match the name given to the blades node above, because the animation finds its
    // target by that name. The random duration keeps the mills from all turning at one speed.
    mill.Add(Spin("Blades", "localEulerAngles.z", Rand(9, 13)));
    return mill;
}

OutputFile Meadow() {
    // Each scene seeds the generator before its first draw, so its layout does not depend on which
    // scenes were built earlier. Within a scene all draws share one sequence: adding, removing or
    // moving a Rand call changes everything placed after it.
    Engine::Random::InitState(1201);
    std::vector<Json> objects;
    AddEnvironment(objects, {Rgba(1.0, 0.97, 0.9),
                             0.85,
                             {50, -30, 0},
                             Rgba(0.42, 0.45, 0.52),
                             Rgba(0.77, 0.88, 0.97),
                             60,
                             280,
                             Rgba(0.30, 0.55, 0.92),
                             Rgba(0.77, 0.88, 0.97),
                             Rgba(0.56, 0.70, 0.52)});
    objects.push_back(Ground("Materials/meadow_grass").ToJson());

    Node fields("Fields");
    for (int i = 0; i < 70; ++i) {
        const double x = Side() * Rand(9, 160), z = Rand(kSceneStart, kSceneEnd - 100);
        const bool crop = Engine::Random::Range(0, 3) == 0;
        // Fields are 0.1 thick and rest on the ground, so their tops are 0.1 above it and do not
        // share a plane with the grass, which would flicker. Up to 36 wide and as near as x = 9, a
        // field may run under the track.
        fields.Child(Box("Field" + std::to_string(i), {x, kGroundY + 0.05, z},
                         {Rand(14, 36), 0.1, Rand(18, 44)},
                         crop ? "Materials/meadow_field" : "Materials/meadow_grass_dark")
                         .Rotate({0, Rand(-20, 20), 0}));
    }
    for (int i = 0; i < 8; ++i) {
        const double r = Rand(10, 22);
        // Centred 0.03 higher than the fields, so where a pond and a field overlap the water is
        // the upper surface. The unequal scales make it oval: r = 10 gives 20 by 14.
        fields.Child(Cylinder("Pond" + std::to_string(i),
                              {Side() * Rand(20, 90), kGroundY + 0.08, Rand(0, 1000)},
                              {r * 2, 0.1, r * 1.4}, "Materials/meadow_water"));
    }
    // ToJson records the node as it stands, so a group is converted only once all its children are
    // in. A child added after this line would not reach the scene.
    objects.push_back(fields.ToJson());

    Node woods("Woods");
    // One counter serves both kinds of tree. Names stay unique within the group, though the
    // numbers of either kind have gaps.
    int n = 0;
    // The random step makes the row count vary with the seed. With an average step of 7 over 1160
    // units there are about 166 rows, and since each side is skipped one time in four, roughly 250
    // trees.
    for (double z = kSceneStart + 40; z < kSceneEnd - 100; z += Rand(5, 9)) {
        for (int side : {-1, 1}) {
            if (Engine::Random::Range(0, 4) == 0) {
                continue;
            }
            // Most trees stand near the track; a few wander out into the fields.
            const double x = side * (Engine::Random::Range(0, 3) == 0 ? Rand(22, 70) : Rand(9, 18));
            const V3 at{x, kGroundY, z + Rand(-2, 2)};
            if (Engine::Random::Range(0, 3) == 0) {
                woods.Child(Poplar("Poplar" + std::to_string(n++), at, Rand(7, 11)));
            } else {
                woods.Child(RoundTree("Tree" + std::to_string(n++), at, Rand(4, 7), Rand(3.5, 6),
                                      Engine::Random::Range(0, 2) == 0));
            }
        }
    }
    objects.push_back(woods.ToJson());

    Node village("Village");
    for (int i = 0; i < 18; ++i) {
        village.Child(Cottage("Cottage" + std::to_string(i),
                              {Side() * Rand(24, 60), kGroundY, Rand(-40, 1000)}));
    }
    for (int i = 0; i < 5; ++i) {
        // Each mill has its own 200-unit stretch and moves at most 80 within it, so two neighbours
        // are at least 120 apart in z: the first lies in 40 to 120, the second in 240 to 320.
        village.Child(Windmill("Windmill" + std::to_string(i),
                               {Side() * Rand(26, 55), kGroundY, 40 + i * 200 + Rand(0, 80)}));
    }
    objects.push_back(village.ToJson());

    Node hills("Hills");
    for (int i = 0; i < 22; ++i) {
        const double w = Rand(120, 220), h = Rand(40, 90);
        // The centre is sunk by a fifth of the height, so only the upper 30 percent of the
        // ellipsoid shows above ground. A hill with h = 40 rises 12, one with h = 90 rises 27,
        // which gives broad, gentle slopes.
        hills.Child(Sphere("Hill" + std::to_string(i),
                           {Side() * Rand(110, 280), kGroundY - h * 0.2, Rand(-50, 1150)},
                           {w, h, w * Rand(0.7, 1.2)}, "Materials/meadow_hill"));
    }
    objects.push_back(hills.ToJson());

    Node clouds("Clouds");
    for (int i = 0; i < 24; ++i) {
        Node cloud("Cloud" + std::to_string(i));
        // The height is absolute, not measured from kGroundY as for things that stand on the
        // ground.
        cloud.At({Side() * Rand(30, 150), Rand(30, 55), Rand(-40, 1100)});
        for (int j = 0; j < 3; ++j) {
            const double s = Rand(8, 16);
            // An outer puff is shifted by 0.7 * s but is 0.75 * s in half-width, so it always
            // reaches past the middle of the cloud. The three therefore overlap in x even though
            // each draws its own size.
            cloud.Child(Sphere("Puff" + std::to_string(j),
                               {(j - 1) * s * 0.7, Rand(-1, 2), Rand(-3, 3)}, {s * 1.5, s * 0.6, s},
                               "Materials/meadow_cloud"));
        }
        clouds.Child(cloud);
    }
    objects.push_back(clouds.ToJson());
    return {"Scenes/Meadow.json", FormatScene("Meadow", objects)};
}

// --- Dusk ----------------------------------------------------------------------------------

Node SeaStack(const std::string& name, V3 at, double height, double width) {
    Node stack(name);
    stack.At(at).Rotate({0, Rand(0, 90), 0});
    const int tiers = 3;
    double y = 0;
    for (int i = 0; i < tiers; ++i) {
        const double h = height * (i == 0 ? 0.5 : 0.25);
        const double w = width * (1.0 - i * 0.22);
        stack.Child(Box("Tier" + std::to_string(i), {Rand(-0.4, 0.4), y + h / 2, Rand(-0.4, 0.4)},
                        {w, h, w * Rand(0.7, 1.0)},
                        i + 1 == tiers ? "Materials/dusk_rock_top" : "Materials/dusk_rock")
                        .Rotate({Rand(-4, 4), Rand(-12, 12), Rand(-4, 4)}));
        y += h;
    }
    return stack;
}

Node Boat(const std::string& name, V3 at) {
    Node boat(name);
    boat.At(at).Rotate({0, Rand(-30, 30), 0});
    // The hull spans -0.1 to 0.7, so it dips slightly below the water surface. The mast starts at
    // 0.6, inside the hull, and the sail's edge at z = 0.3 meets the mast's centre line.
    boat.Child(Box("Hull", {0, 0.3, 0}, {1.6, 0.8, 4.6}, "Materials/dusk_hull"));
    boat.Child(Box("Mast", {0, 3.2, 0.3}, {0.12, 5.2, 0.12}, "Materials/dusk_hull"));
    boat.Child(Box("Sail", {0, 3.4, -0.6}, {0.06, 3.8, 1.8}, kTheme2));
    return boat;
}

// A gateway standing in the water, in the theme's accent colour.
Node WaterGate(const std::string& name, V3 at) {
    Node gate(name);
    gate.At(at).Rotate({0, Rand(-10, 10), 0});
    const double h = Rand(8, 11), half = Rand(3, 4);
    for (int side : {-1, 1}) {
        gate.Child(
            Box(side < 0 ? "PostL" : "PostR", {side * half, h / 2, 0}, {0.7, h, 0.7}, kTheme2));
    }
    // The top beam lies on the posts, its underside at h, and extends 1.2 past each post centre.
    // The tie below it ends at the post centres, so its ends are hidden inside them. With half =
    // 3.5 the beam is 9.4 long and the tie 7.
    gate.Child(Box("Top", {0, h + 0.3, 0}, {half * 2 + 2.4, 0.6, 0.9}, kTheme2));
    gate.Child(Box("Tie", {0, h - 1.6, 0}, {half * 2, 0.4, 0.5}, kTheme2));
    return gate;
}

OutputFile Dusk() {
    Engine::Random::InitState(2402);
    std::vector<Json> objects;
    // Of the four scenes this one has the lowest sun pitch, 22 degrees, and the nearest fog, from
    // 40 to 250.
    AddEnvironment(objects, {Rgba(1.0, 0.72, 0.52),
                             1.0,
                             {22, 65, 0},
                             Rgba(0.42, 0.36, 0.56),
                             Rgba(0.88, 0.57, 0.52),
                             40,
                             250,
                             Rgba(0.17, 0.14, 0.40),
                             Rgba(0.92, 0.60, 0.50),
                             Rgba(0.32, 0.22, 0.38)});
    objects.push_back(Ground("Materials/dusk_water").ToJson());

    Node glints("Glints");
    for (int i = 0; i < 90; ++i) {
        // Glints are thin strips spanning 0.02 to 0.06 above the water, clear of its surface so
        // that the two do not flicker.
        glints.Child(
            Box("Glint" + std::to_string(i),
                {Side() * Rand(8, 140), kGroundY + 0.04, Rand(kSceneStart, kSceneEnd - 100)},
                {Rand(0.2, 0.5), 0.04, Rand(3, 10)}, "Materials/dusk_glint"));
    }
    objects.push_back(glints.ToJson());

    Node rocks("Rocks");
    int n = 0;
    for (double z = kSceneStart + 30; z < kSceneEnd - 100; z += Rand(14, 26)) {
        const int side = Side();
        // A nearer, smaller stack always stands on the drawn side. Half the time a larger one
        // joins it on the opposite side, at least 50 out, so big rocks form a backdrop and do not
        // crowd the track.
        rocks.Child(SeaStack("Stack" + std::to_string(n++), {side * Rand(12, 40), kGroundY, z},
                             Rand(10, 26), Rand(4, 8)));
        if (Engine::Random::Range(0, 2) == 0) {
            rocks.Child(SeaStack("Stack" + std::to_string(n++),
                                 {-side * Rand(50, 150), kGroundY, z + Rand(-6, 6)}, Rand(20, 45),
                                 Rand(10, 22)));
        }
    }
    objects.push_back(rocks.ToJson());

    Node mountains("Mountains");
    for (int i = 0; i < 16; ++i) {
        const double s = Rand(90, 160);
        // Centred at ground level, so the lower part is buried. The 45 degree tilt about x stands
        // the box on edge, so it shows a ridge and not a flat top.
        mountains.Child(Box("Mountain" + std::to_string(i),
                            {Side() * Rand(170, 320), kGroundY, Rand(-50, 1150)},
                            {s, s * Rand(0.6, 0.9), s}, "Materials/dusk_mountain")
                            .Rotate({45, Rand(0, 90), 0}));
    }
    objects.push_back(mountains.ToJson());

    Node harbour("Harbour");
    for (int i = 0; i < 14; ++i) {
        harbour.Child(
            Boat("Boat" + std::to_string(i), {Side() * Rand(14, 60), kGroundY, Rand(-40, 1050)}));
    }
    for (int i = 0; i < 9; ++i) {
        // Slots of 120 with up to 40 of shift keep neighbouring gates at least 80 apart in z; the
        // ninth lies between 990 and 1030.
        harbour.Child(WaterGate("WaterGate" + std::to_string(i),
                                {Side() * Rand(16, 30), kGroundY, 30 + i * 120 + Rand(0, 40)}));
    }
    objects.push_back(harbour.ToJson());

    Node lanterns("Lanterns");
    for (int i = 0; i < 110; ++i) {
        const double s = Rand(0.45, 0.8);
        // Lantern heights are absolute, so they float around track level and not on the water. The
        // closest centre is at x = 7.5 and the largest radius is 0.4, which leaves 7.1 clear on
        // each side.
        lanterns.Child(Sphere("Lantern" + std::to_string(i),
                              {Side() * Rand(7.5, 34), Rand(1.0, 9.0), Rand(-40, 1100)},
                              {s, s * 1.2, s}, "Materials/dusk_lantern"));
    }
    objects.push_back(lanterns.ToJson());
    return {"Scenes/Dusk.json", FormatScene("Dusk", objects)};
}

// --- Frost ---------------------------------------------------------------------------------

// A pine: three tiers of boxes turned 45 degrees, smaller towards the top, capped with snow.
Node Pine(const std::string& name, V3 at, double height) {
    Node tree(name);
    tree.At(at).Rotate({0, Rand(0, 90), 0});
    tree.Child(Cylinder("Trunk", {0, height * 0.12, 0}, {0.5, height * 0.24, 0.5},
                        "Materials/meadow_trunk"));
    for (int i = 0; i < 3; ++i) {
        const double w = height * (0.5 - i * 0.13), h = height * 0.3;
        // Tiers begin at 0.22, 0.46 and 0.70 of the height and are 0.3 of it tall, so each
        // overlaps the next by 0.06 and the last ends exactly at height. For height 10 they span
        // 2.2 to 5.2, 4.6 to 7.6 and 7 to 10, with widths 5, 3.7 and 2.4. The trunk reaches 2.4,
        // just into the first tier.
        const double y = height * (0.22 + i * 0.24) + h / 2;
        tree.Child(Box("Tier" + std::to_string(i), {0, y, 0}, {w, h, w}, "Materials/frost_pine")
                       .Rotate({0, 45, 0}));
        tree.Child(Box("Snow" + std::to_string(i), {0, y + h * 0.42, 0},
                       {w * 0.62, h * 0.2, w * 0.62}, "Materials/frost_snow")
                       .Rotate({0, 45, 0}));
    }
    return tree;
}

// A block of ice standing out of the snow, leaning a little.
Node IceSpire(const std::string& name, V3 at, double height, double width) {
    Node spire(name);
    // The lean is set on the parent, whose origin is at the base, so the ice and its cap tilt
    // together and stay joined.
    spire.At(at).Rotate({Rand(-6, 6), Rand(0, 90), Rand(-6, 6)});
    spire.Child(Box("Ice", {0, height / 2, 0}, {width, height, width * Rand(0.6, 1.0)},
                    "Materials/frost_ice"));
    spire.Child(
        Box("Cap", {0, height + 0.2, 0}, {width * 0.8, 0.4, width * 0.7}, "Materials/frost_snow"));
    return spire;
}

// A log cabin with a snowy roof and a lit window; the door frame follows the theme.
Node Cabin(const std::string& name, V3 at) {
    Node cabin(name);
    const double w = Rand(4, 5.5), d = Rand(4, 6), h = Rand(2.4, 3.0);
    cabin.At(at).Rotate({0, Rand(-30, 30), 0});
    cabin.Child(Box("Walls", {0, h / 2, 0}, {w, h, d}, "Materials/frost_log"));
    const double r = w * 0.74;
    cabin.Child(Box("Roof", {0, h, 0}, {r, r, d + 0.6}, "Materials/frost_snow").Rotate({0, 0, 45}));
    cabin.Child(Box("Door", {0, h * 0.4, -d / 2 - 0.05}, {1.1, h * 0.8, 0.1}, kTheme2));
    // At the narrowest width, 4, the window begins at x = 0.8 while the door ends at 0.55, so they
    // never overlap. Both are 0.1 thick with their backs flush against the front wall at -d / 2.
    cabin.Child(Box("Window", {w * 0.3, h * 0.55, -d / 2 - 0.05}, {0.8, 0.7, 0.1},
                    "Materials/frost_window"));
    return cabin;
}

OutputFile Frost() {
    Engine::Random::InitState(3603);
    std::vector<Json> objects;
    AddEnvironment(objects, {Rgba(0.96, 0.98, 1.0),
                             0.9,
                             {38, 40, 0},
                             Rgba(0.50, 0.56, 0.68),
                             Rgba(0.84, 0.90, 0.97),
                             50,
                             260,
                             Rgba(0.28, 0.48, 0.82),
                             Rgba(0.84, 0.90, 0.97),
                             Rgba(0.80, 0.86, 0.93)});
    objects.push_back(Ground("Materials/frost_snow").ToJson());

    // Frozen lakes and drifts on the snow.
    Node lakes("Lakes");
    for (int i = 0; i < 14; ++i) {
        const double r = Rand(12, 30);
        lakes.Child(Cylinder("Lake" + std::to_string(i),
                             {Side() * Rand(14, 120), kGroundY + 0.06, Rand(kSceneStart, 1050)},
                             {r * 2, 0.1, r * 1.3}, "Materials/frost_lake"));
    }
    for (int i = 0; i < 40; ++i) {
        const double w = Rand(6, 16);
        // Centred on the ground, so half of each ellipsoid is buried and a drift rises only 0.75
        // to 1.75 above the snow.
        lakes.Child(Sphere("Drift" + std::to_string(i),
                           {Side() * Rand(9, 90), kGroundY, Rand(kSceneStart, kSceneEnd - 100)},
                           {w, Rand(1.5, 3.5), w * Rand(1.2, 2.0)}, "Materials/frost_drift"));
    }
    objects.push_back(lakes.ToJson());

    Node forest("Forest");
    int n = 0;
    for (double z = kSceneStart + 30; z < kSceneEnd - 100; z += Rand(4, 8)) {
        for (int side : {-1, 1}) {
            if (Engine::Random::Range(0, 3) == 0) {
                continue;
            }
            const double x = side * (Engine::Random::Range(0, 3) == 0 ? Rand(24, 80) : Rand(9, 20));
            forest.Child(
                Pine("Pine" + std::to_string(n++), {x, kGroundY, z + Rand(-2, 2)}, Rand(6, 12)));
        }
    }
    objects.push_back(forest.ToJson());

    Node ice("Ice");
    for (int i = 0; i < 30; ++i) {
        ice.Child(IceSpire("Spire" + std::to_string(i),
                           {Side() * Rand(12, 60), kGroundY, Rand(-60, 1100)}, Rand(4, 14),
                           Rand(1.5, 4)));
    }
    objects.push_back(ice.ToJson());

    Node village("Village");
    for (int i = 0; i < 14; ++i) {
        village.Child(
            Cabin("Cabin" + std::to_string(i), {Side() * Rand(22, 55), kGroundY, Rand(-40, 1050)}));
    }
    objects.push_back(village.ToJson());

    // Snowy peaks far out, their tops white.
    Node peaks("Peaks");
    for (int i = 0; i < 18; ++i) {
        const double s = Rand(90, 170);
        Node peak("Peak" + std::to_string(i));
        // The yaw is on the parent so that both boxes turn as one. The tilt about x stays on each
        // box, which keeps the two aligned with each other for every yaw.
        peak.At({Side() * Rand(160, 320), kGroundY, Rand(-50, 1150)}).Rotate({0, Rand(0, 90), 0});
        peak.Child(Box("Rock", {0, 0, 0}, {s, s * Rand(0.7, 1.0), s}, "Materials/frost_rock")
                       .Rotate({45, 0, 0}));
        peak.Child(
            Box("SnowTop", {0, s * 0.36, 0}, {s * 0.34, s * 0.3, s * 0.34}, "Materials/frost_snow")
                .Rotate({45, 0, 0}));
        peaks.Child(peak);
    }
    objects.push_back(peaks.ToJson());

    // Ribbons of the northern lights high over the valley.
    Node aurora("Aurora");
    for (int i = 0; i < 12; ++i) {
        const double z = Rand(0, 1100), x = Side() * Rand(20, 120);
        aurora.Child(Box("Ribbon" + std::to_string(i), {x, Rand(50, 75), z},
                         {Rand(50, 110), Rand(4, 9), 0.5},
                         i % 2 == 0 ? "Materials/frost_aurora" : "Materials/frost_aurora_violet")
                         .Rotate({Rand(-8, 8), Rand(-35, 35), Rand(-6, 6)}));
    }
    objects.push_back(aurora.ToJson());
    return {"Scenes/Frost.json", FormatScene("Frost", objects)};
}

// --- Canyon --------------------------------------------------------------------------------

// A mesa: layered rock, each band a shade of its own, narrowing towards a flat top.
Node Mesa(const std::string& name, V3 at, double height, double width) {
    Node mesa(name);
    mesa.At(at).Rotate({0, Rand(0, 90), 0});
    // Indexed by the loop below, so the number of entries and the loop count of four must change
    // together.
    const char* bands[] = {"Materials/canyon_rock", "Materials/canyon_band",
                           "Materials/canyon_rock", "Materials/canyon_top"};
    double y = 0;
    for (int i = 0; i < 4; ++i) {
        // The shares 0.4, 0.2, 0.2 and 0.2 add up to the full height: 30 gives bands of 12, 6, 6
        // and 6, with y as the base of the next one. Widths fall by 12 percent of the original
        // each time, ending at 64 percent.
        const double h = height * (i == 0 ? 0.4 : 0.2);
        const double w = width * (1.0 - i * 0.12);
        mesa.Child(Box("Band" + std::to_string(i), {0, y + h / 2, 0}, {w, h, w * Rand(0.6, 0.9)},
                       bands[i]));
        y += h;
    }
    return mesa;
}

// A cactus: a column with one or two arms bent upwards.
Node Cactus(const std::string& name, V3 at, double height) {
    Node cactus(name);
    cactus.At(at).Rotate({0, Rand(0, 180), 0});
    // Unlike the boxes, the capsule is scaled by half the height. For a mesh two units tall this
    // spans from the ground to height.
    cactus.Child(Shape("Stem", "Primitives/Capsule", {0, height / 2, 0}, {0.7, height / 2, 0.7},
                       "Materials/canyon_cactus"));
    // The upper bound is excluded, so this gives 1 or 2. The first arm goes to -x and the second
    // to +x, so two arms never share a side.
    const int arms = Engine::Random::Range(1, 3);
    for (int i = 0; i < arms; ++i) {
        const int side = i == 0 ? -1 : 1;
        const double y = height * Rand(0.4, 0.6);
        // The elbow runs from 0.25 to 1.15 out from the axis. Its inner end is inside the stem,
        // whose radius is 0.35, and its outer end lies under the arm centred at 1.0, so it joins
        // the two.
        cactus.Child(Box("Elbow" + std::to_string(i), {side * 0.7, y, 0}, {0.9, 0.45, 0.45},
                         "Materials/canyon_cactus"));
        cactus.Child(Shape("Arm" + std::to_string(i), "Primitives/Capsule",
                           {side * 1.0, y + 0.7, 0}, {0.45, 0.7, 0.45}, "Materials/canyon_cactus"));
    }
    return cactus;
}

// A flat-roofed clay house with an awning in the theme's accent colour.
Node ClayHouse(const std::string& name, V3 at) {
    Node house(name);
    const double w = Rand(4, 7), d = Rand(4, 6), h = Rand(2.6, 4.2);
    house.At(at).Rotate({0, Rand(-20, 20), 0});
    house.Child(Box("Walls", {0, h / 2, 0}, {w, h, d}, "Materials/canyon_clay"));
    house.Child(
        Box("Parapet", {0, h + 0.2, 0}, {w + 0.2, 0.4, d + 0.2}, "Materials/canyon_clay_dark"));
    // The awning is 1.2 deep and centred 0.6 in front of the wall, so before the tilt its inner
    // edge touches the wall.
    house.Child(Box("Awning", {0, h * 0.7, -d / 2 - 0.6}, {w * 0.7, 0.12, 1.2}, kTheme2)
                    .Rotate({-12, 0, 0}));
    for (int i = 0; i < 3; ++i) {
        // Turning the cylinder 90 degrees about x lays it along z. Its length of 0.6 then runs
        // from the wall face outwards, at -0.3, 0 and 0.3 of the width.
        house.Child(Cylinder("Beam" + std::to_string(i), {(i - 1) * w * 0.3, h - 0.3, -d / 2 - 0.3},
                             {0.2, 0.6, 0.2}, "Materials/meadow_trunk")
                        .Rotate({90, 0, 0}));
    }
    return house;
}

// A hot-air balloon drifting over the canyon, its envelope in the theme's accent colour.
Node Balloon(const std::string& name, V3 at) {
    Node balloon(name);
    const double s = Rand(5, 8);
    balloon.At(at);
    // The envelope's lowest point is at the node's origin and its top at 1.2 * s, while the basket
    // hangs below the origin. For s = 6 the basket spans -2 to -1, so the given height is not the
    // balloon's lowest point.
    balloon.Child(Sphere("Envelope", {0, s * 0.6, 0}, {s, s * 1.2, s}, kTheme2));
    // Two percent wider than the envelope at the same centre, so it shows as a stripe around the
    // middle and does not vanish inside.
    balloon.Child(
        Sphere("Band", {0, s * 0.6, 0}, {s * 1.02, s * 0.25, s * 1.02}, "Materials/canyon_top"));
    balloon.Child(Box("Basket", {0, -s * 0.25, 0}, {1.3, 1.0, 1.3}, "Materials/dusk_hull"));
    return balloon;
}

OutputFile Canyon() {
    Engine::Random::InitState(4804);
    std::vector<Json> objects;
    AddEnvironment(objects, {Rgba(1.0, 0.93, 0.80),
                             0.95,
                             {58, -55, 0},
                             Rgba(0.52, 0.44, 0.42),
                             Rgba(0.96, 0.83, 0.64),
                             60,
                             270,
                             Rgba(0.38, 0.62, 0.90),
                             Rgba(0.96, 0.83, 0.64),
                             Rgba(0.80, 0.58, 0.40)});
    objects.push_back(Ground("Materials/canyon_sand").ToJson());

    // Dry washes and patches of darker sand.
    Node washes("Washes");
    for (int i = 0; i < 50; ++i) {
        washes.Child(
            Box("Patch" + std::to_string(i),
                {Side() * Rand(9, 150), kGroundY + 0.05, Rand(kSceneStart, kSceneEnd - 100)},
                {Rand(10, 30), 0.1, Rand(16, 40)},
                i % 3 == 0 ? "Materials/canyon_clay_dark" : "Materials/canyon_sand_dark")
                .Rotate({0, Rand(-30, 30), 0}));
    }
    objects.push_back(washes.ToJson());

    Node rocks("Rocks");
    int n = 0;
    for (double z = kSceneStart + 30; z < kSceneEnd - 100; z += Rand(16, 30)) {
        const int side = Side();
        // Smaller buttes stand on the drawn side and, half the time, a larger mesa on the other
        // side farther out. Both use Mesa and one counter, so only the sizes, distance and name
        // differ.
        rocks.Child(Mesa("Butte" + std::to_string(n++), {side * Rand(18, 44), kGroundY, z},
                         Rand(10, 24), Rand(5, 10)));
        if (Engine::Random::Range(0, 2) == 0) {
            rocks.Child(Mesa("Mesa" + std::to_string(n++),
                             {-side * Rand(50, 140), kGroundY, z + Rand(-8, 8)}, Rand(24, 50),
                             Rand(24, 50)));
        }
    }
    objects.push_back(rocks.ToJson());

    // Canyon walls far out on both sides.
    Node walls("CanyonWalls");
    for (int i = 0; i < 20; ++i) {
        // The same builder makes the canyon walls simply by being given larger sizes. With widths
        // up to 150 and centres at least 170 out, they stay well behind the nearer rocks.
        walls.Child(Mesa("Wall" + std::to_string(i),
                         {Side() * Rand(170, 300), kGroundY, Rand(-50, 1150)}, Rand(50, 90),
                         Rand(80, 150)));
    }
    objects.push_back(walls.ToJson());

    Node plants("Cacti");
    for (int i = 0; i < 90; ++i) {
        plants.Child(Cactus("Cactus" + std::to_string(i),
                            {Side() * Rand(8, 45), kGroundY, Rand(-60, 1100)}, Rand(2.5, 5.5)));
    }
    objects.push_back(plants.ToJson());

    Node town("Town");
    for (int i = 0; i < 16; ++i) {
        town.Child(ClayHouse("House" + std::to_string(i),
                             {Side() * Rand(20, 50), kGroundY, Rand(-40, 1050)}));
    }
    objects.push_back(town.ToJson());

    Node sky("Balloons");
    for (int i = 0; i < 10; ++i) {
        sky.Child(Balloon("Balloon" + std::to_string(i),
                          {Side() * Rand(18, 90), Rand(18, 40), Rand(0, 1100)}));
    }
    objects.push_back(sky.ToJson());
    return {"Scenes/Canyon.json", FormatScene("Canyon", objects)};
}

}  // namespace

// Builds the four scenes in turn and returns each as a path with its formatted text. To add a
// scene, write another builder that seeds the generator itself and list it here.
std::vector<OutputFile> BuildScenes() {
    return {Meadow(), Dusk(), Frost(), Canyon()};
}

}  // namespace TrackTool
