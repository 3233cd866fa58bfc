/*
 * Draws the atlas sprites from signed distance functions and returns them as named RGBA pictures.
 * The shape builders return closures that give a point's distance to an edge; Fill samples such a
 * closure at each pixel centre, turns the distance into coverage and hands it to Picture::Blend,
 * which composites the colour over what is already there. DrawIcons starts each sprite with Make,
 * stacks fills on it and moves it into the result. Later fills cover earlier ones, so the order of
 * the calls within a sprite is part of the picture.
 */
#include "tools/atlas/Icons.h"

#include <algorithm>
#include <cmath>

namespace AtlasTool {

namespace {

constexpr float kPi = 3.14159265f;

// Serves as both point and offset. It stays an aggregate because the shapes below are written as
// bare {x, y} lists.
struct V {
    float x, y;
};
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
float Len(V a) {
    return std::sqrt(Dot(a, a));
}

/// Signed distances in pixels (negative inside), in a frame with y down.
using Shape = std::function<float(V)>;

Shape Circle(V c, float r) {
    // Captures by value, as the other builders do: the returned closure outlives the arguments of
    // the call that made it.
    return [=](V p) { return Len(p - c) - r; };
}
// `half` is measured to the outer sides, rounding included. For half 26 and r 10, a point 26 to
// the right of the centre gives q = (10, -16), then 10 + 0 - 10 = 0, on the edge; the corner at
// (26, 26) gives 14.1 - 10 = 4.1, outside. Keep r no larger than the smaller half extent, or the
// sides no longer reach it.
Shape RoundBox(V c, V half, float r) {
    return [=](V p) {
        const V q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
        const V m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        // The first term measures outside the inner box, the second is negative inside it; at most
        // one of them is nonzero.
        return Len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}
// Takes the distance to the nearest edge and gets its sign by counting edge crossings, so concave
// outlines work and the points may run in either direction. Neighbouring points must differ, the
// last and first included, because an edge of length zero divides 0 by 0 below.
Shape Polygon(std::vector<V> pts) {
    return [=](V p) {
        // `d` holds a squared distance until the return, which saves a root for each edge.
        float d = Dot(p - pts[0], p - pts[0]);
        float s = 1.f;
        // `j` trails `i` and starts at the last point, so the outline closes itself and the first
        // point must not be repeated.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            const V e = pts[j] - pts[i], w = p - pts[i];
            const float t = std::clamp(Dot(w, e) / Dot(e, e), 0.f, 1.f);
            const V b{w.x - e.x * t, w.y - e.y * t};
            d = std::min(d, Dot(b, b));
            // An edge flips the sign when it spans the height of p and passes on one given side of
            // it. The pair >= and < counts a shared corner once and skips level edges. Take (50,
            // 24), (58, 32), (50, 40) and p = (52, 32): only the edge between the last two points
            // has all three tests equal (all false), so the sign flips once, p is inside, and the
            // result is -2, the distance to the left side.
            const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                s = -s;
            }
        }
        return s * std::sqrt(d);
    };
}
// A stroke with round ends; r is half its width, and the ends reach r beyond a and b. The two
// points must differ, or the projection divides 0 by 0.
Shape Segment(V a, V b, float r) {
    return [=](V p) {
        const V pa = p - a, ba = b - a;
        // The clamp keeps the nearest point between a and b; without it the stroke would be
        // endless.
        const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.f, 1.f);
        return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
    };
}
// The thickness lies evenly on both sides of r: radius 17 and thickness 3 cover 15.5 to 18.5 from
// the centre.
Shape Ring(V c, float r, float thickness) {
    return [=](V p) { return std::abs(Len(p - c) - r) - thickness * 0.5f; };
}
Shape Star(V c, float outer, float inner, int points) {
    std::vector<V> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is up because y points down, and alternates outer and inner
        // corners. Five points make ten corners, 36 degrees apart.
        const float a = -kPi / 2.f + float(i) * kPi / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(pts);
}
Shape Heart(V c, float s) {
    return [=](V p) {
        // Two circles over a downward triangle.
        const float a = Len(p - V{c.x - s * 0.5f, c.y - s * 0.25f}) - s * 0.55f;
        const float b = Len(p - V{c.x + s * 0.5f, c.y - s * 0.25f}) - s * 0.55f;
        const float t = Polygon({{c.x - s * 1.02f, c.y - s * 0.05f},
                                 {c.x + s * 1.02f, c.y - s * 0.05f},
                                 {c.x, c.y + s * 1.1f}})(p);
        // The smallest distance is the union of the parts. For s = 20 around (32, 30) these are
        // circles of radius 11 at (22, 25) and (42, 25) and a triangle with its tip at (32, 52).
        return std::min({a, b, t});
    };
}

/// Fills a shape with anti-aliased edges; `outline` > 0 adds a dark rim of that width.
void Fill(Picture& pic, const Shape& shape, const float color[4], float outline = 0.f) {
    static const float rim[4] = {0.12f, 0.1f, 0.16f, 1.f};
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            // The half moves the sample to the pixel's centre. Coverage is then 0.5 - d: half when
            // the edge runs through the centre, full from half a pixel inside, none from half a
            // pixel outside.
            const float d = shape({float(x) + 0.5f, float(y) + 0.5f});
            if (outline > 0.f) {
                // The whole shape is laid down in the rim colour first, then the colour on top,
                // drawn in by the outline. A circle of radius 26 with outline 2.5 keeps its colour
                // up to 23.5, and the soft inner edge blends into the rim and not into
                // transparency.
                pic.Blend(x, y, rim, std::clamp(0.5f - d, 0.f, 1.f));
                pic.Blend(x, y, color, std::clamp(0.5f - (d + outline), 0.f, 1.f));
            } else {
                pic.Blend(x, y, color, std::clamp(0.5f - d, 0.f, 1.f));
            }
        }
    }
}

// RGBA in 0..1, as plain arrays so that they pass as the float pointers Fill and the helpers below
// take. Each alpha is 1, so coverage alone decides how opaque a pixel gets.
struct Palette {
    float gold[4] = {1.f, 0.8f, 0.15f, 1.f};
    float goldDark[4] = {0.85f, 0.55f, 0.05f, 1.f};
    float diamond[4] = {0.35f, 0.85f, 1.f, 1.f};
    float diamondLight[4] = {0.8f, 0.97f, 1.f, 1.f};
    float red[4] = {0.95f, 0.25f, 0.3f, 1.f};
    float cyan[4] = {0.25f, 0.9f, 0.95f, 1.f};
    float violet[4] = {0.65f, 0.4f, 1.f, 1.f};
    float white[4] = {1.f, 1.f, 1.f, 1.f};
    float brown[4] = {0.6f, 0.38f, 0.2f, 1.f};
    float grey[4] = {0.55f, 0.58f, 0.65f, 1.f};
    float dark[4] = {0.16f, 0.15f, 0.22f, 1.f};
    float orange[4] = {1.f, 0.5f, 0.15f, 1.f};
    float green[4] = {0.35f, 0.85f, 0.4f, 1.f};
};

// A transparent square without sliced borders. The default of 64 is the canvas that most
// coordinates in DrawIcons are written for; a sprite of another size needs its own centre.
Icon Make(const std::string& name, int size = 64) {
    return Icon{name, Picture(size, size), {0, 0, 0, 0}};
}

}  // namespace

// Composites "over" with straight alpha: the stored colour is not multiplied by its alpha. Points
// outside the picture and coverage of 0 or less change nothing.
void Picture::Blend(int x, int y, const float color[4], float a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0.f) {
        return;
    }
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    const float sa = std::clamp(a * color[3], 0.f, 1.f);
    const float da = p[3] / 255.f;
    const float oa = sa + da * (1.f - sa);
    for (int i = 0; i < 3; ++i) {
        const float dc = p[i] / 255.f;
        // Dividing by the resulting alpha keeps soft edges clean in colour: white at coverage 0.5
        // over an empty pixel gives 1 * 0.5 / 0.5 = 1, so it is stored as full white with alpha
        // 128. The test on oa avoids 0 / 0 when both source and pixel are transparent.
        const float oc = oa > 0.f ? (color[i] * sa + dc * da * (1.f - sa)) / oa : 0.f;
        p[i] = uint8_t(std::lround(std::clamp(oc, 0.f, 1.f) * 255.f));
    }
    p[3] = uint8_t(std::lround(oa * 255.f));
}

// The order of the push_back calls is the order of the sprites in the result. Coordinates are
// pixels with y down, so a smaller y is higher up.
std::vector<Icon> DrawIcons() {
    const Palette c;
    std::vector<Icon> out;
    const V m{32.f, 32.f};

    {  // Currencies and item rewards.
        Icon i = Make("icon_gold");
        Fill(i.picture, Circle(m, 26.f), c.gold, 2.5f);
        Fill(i.picture, Ring(m, 17.f, 3.f), c.goldDark);
        Fill(i.picture, Segment({32.f, 22.f}, {32.f, 42.f}, 3.f), c.goldDark);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_gold_bag");
        Fill(i.picture, Circle({32.f, 40.f}, 20.f), c.brown, 2.5f);
        // The neck narrows to 8 pixels at y = 22, two below the top of the round part at y = 20,
        // so the two pieces overlap and leave no gap.
        Fill(i.picture, Polygon({{22.f, 8.f}, {42.f, 8.f}, {36.f, 22.f}, {28.f, 22.f}}), c.brown,
             2.5f);
        Fill(i.picture, Circle({32.f, 42.f}, 9.f), c.gold, 2.f);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_gold_chest");
        Fill(i.picture, RoundBox({32.f, 40.f}, {26.f, 16.f}, 3.f), c.brown, 2.5f);
        // The lid ends at y = 30 and overlaps the body, which starts at 24. The clasp drawn next
        // spans 25 to 39 and covers the middle of that seam.
        Fill(i.picture, RoundBox({32.f, 20.f}, {26.f, 10.f}, 8.f), c.brown, 2.5f);
        Fill(i.picture, RoundBox({32.f, 32.f}, {5.f, 7.f}, 2.f), c.gold, 2.f);
        for (float x : {20.f, 44.f}) {
            Fill(i.picture, Circle({x, 14.f}, 5.f), c.gold, 1.5f);
        }
        out.push_back(std::move(i));
    }
    // Draws a cut stone, alone or on a pouch. `scale` multiplies offsets from the stone's centre,
    // which moves down to the pouch's centre at y = 40. At 0.65 the stone is 14.3 to each side and
    // fits the pouch's radius of 21; at 1.2 it is 26.4 and fills the canvas.
    auto gem = [&](const std::string& name, float scale, bool pouch) {
        Icon i = Make(name);
        if (pouch) {
            Fill(i.picture, Circle({32.f, 40.f}, 21.f), c.violet, 2.5f);
            Fill(i.picture, Polygon({{22.f, 8.f}, {42.f, 8.f}, {36.f, 22.f}, {28.f, 22.f}}),
                 c.violet, 2.5f);
        }
        const float s = scale;
        const V g{32.f, pouch ? 40.f : 32.f};
        Fill(i.picture,
             Polygon({{g.x - 22.f * s, g.y - 8.f * s},
                      {g.x - 12.f * s, g.y - 20.f * s},
                      {g.x + 12.f * s, g.y - 20.f * s},
                      {g.x + 22.f * s, g.y - 8.f * s},
                      {g.x, g.y + 22.f * s}}),
             c.diamond, 2.5f);
        Fill(i.picture,
             Polygon({{g.x - 12.f * s, g.y - 8.f * s},
                      {g.x, g.y - 18.f * s},
                      {g.x + 12.f * s, g.y - 8.f * s},
                      {g.x, g.y + 14.f * s}}),
             c.diamondLight);
        out.push_back(std::move(i));
    };
    gem("icon_diamond", 1.2f, false);
    gem("icon_diamond_pouch", 0.65f, true);
    {
        Icon i = Make("icon_heart");
        Fill(i.picture, Heart({32.f, 30.f}, 20.f), c.red, 2.5f);
        out.push_back(std::move(i));
    }
    auto mystery = [&](const std::string& name, const float* color) {
        Icon i = Make(name);
        Fill(i.picture, RoundBox(m, {26.f, 26.f}, 10.f), color, 2.5f);
        // A question mark: an arc and a dot.
        Fill(
            i.picture,
            [&](V p) {
                const float ring = Ring({32.f, 24.f}, 10.f, 6.f)(p);
                // Cuts the lower left quarter out of the ring to open the arc. A distance of 1000
                // clamps to coverage 0, so those pixels stay untouched.
                return p.x < 28.f && p.y > 24.f ? 1e3f : ring;
            },
            c.white);
        Fill(i.picture, Segment({32.f, 34.f}, {32.f, 39.f}, 3.f), c.white);
        Fill(i.picture, Circle({32.f, 48.f}, 3.5f), c.white);
        out.push_back(std::move(i));
    };
    mystery("icon_mystery_hero", c.orange);
    mystery("icon_mystery_action", c.violet);

    {  // The bar's collections: the heroes (two of them, side by side) and their dances.
        Icon i = Make("icon_heroes");
        Fill(i.picture, RoundBox(m, {26.f, 26.f}, 10.f), c.orange, 2.5f);
        const float pale[4] = {1.f, 0.86f, 0.7f, 1.f};
        // The one behind, then the one in front with a dark rim between them.
        Fill(i.picture, Circle({42.f, 22.f}, 6.f), pale);
        // The bodies overlap between x = 32 and 39, so the figure behind has to be drawn before
        // the one in front.
        Fill(i.picture, RoundBox({42.f, 42.f}, {10.f, 10.f}, 7.f), pale);
        Fill(i.picture, Circle({26.f, 24.f}, 8.f), c.white, 2.f);
        Fill(i.picture, RoundBox({26.f, 47.f}, {13.f, 12.f}, 9.f), c.white, 2.f);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_dances");
        Fill(i.picture, RoundBox(m, {26.f, 26.f}, 10.f), c.violet, 2.5f);
        // A dancer with both arms thrown up and one knee lifted.
        Fill(i.picture, Circle({30.f, 21.f}, 6.f), c.white);
        // The strokes of the figure share end points at shoulder (30, 30), hip (30, 41) and knee
        // (39, 45); their round ends close the joints.
        Fill(i.picture, Segment({30.f, 28.f}, {30.f, 41.f}, 4.f), c.white);
        Fill(i.picture, Segment({30.f, 30.f}, {19.f, 18.f}, 2.8f), c.white);
        Fill(i.picture, Segment({30.f, 30.f}, {41.f, 18.f}, 2.8f), c.white);
        Fill(i.picture, Segment({30.f, 41.f}, {24.f, 53.f}, 3.2f), c.white);
        Fill(i.picture, Segment({30.f, 41.f}, {39.f, 45.f}, 3.2f), c.white);
        Fill(i.picture, Segment({39.f, 45.f}, {38.f, 53.f}, 3.2f), c.white);
        // A note beside the dancer.
        Fill(i.picture, Circle({46.f, 46.f}, 3.5f), c.gold);
        Fill(i.picture, Segment({49.f, 46.f}, {49.f, 33.f}, 1.5f), c.gold);
        Fill(i.picture, Segment({49.f, 33.f}, {53.f, 36.f}, 1.5f), c.gold);
        out.push_back(std::move(i));
    }

    {  // Buffs (cyan and violet) and skills.
        Icon i = Make("icon_bomb");
        Fill(i.picture, Circle({30.f, 38.f}, 20.f), c.dark, 2.f);
        // The fuse starts exactly on the bomb's edge: (42, 22) is 20 away from the centre (30,
        // 38). The spark drawn after it hides the other end.
        Fill(i.picture, Segment({42.f, 22.f}, {50.f, 12.f}, 2.5f), c.brown);
        Fill(i.picture, Star({52.f, 10.f}, 8.f, 3.5f, 5), c.orange);
        out.push_back(std::move(i));
    }
    auto chevrons = [&](const std::string& name, const float* color, int count) {
        Icon i = Make(name);
        Fill(i.picture, Circle(m, 28.f), color, 2.5f);
        for (int k = 0; k < count; ++k) {
            // Chevrons stand 12 apart, and the row starts 3 further left for each one added: two
            // begin at x = 19 and 31, three at 16, 28 and 40.
            const float x = 22.f + float(k) * 12.f - float(count - 1) * 3.f;
            Fill(i.picture, Segment({x, 20.f}, {x + 10.f, 32.f}, 3.f), c.white);
            Fill(i.picture, Segment({x + 10.f, 32.f}, {x, 44.f}, 3.f), c.white);
        }
        out.push_back(std::move(i));
    };
    chevrons("icon_fast", c.cyan, 2);
    chevrons("icon_speed", c.violet, 3);
    chevrons("icon_sprint", c.orange, 2);
    {
        Icon i = Make("icon_giant");
        Fill(i.picture, Circle(m, 28.f), c.violet, 2.5f);
        Fill(i.picture, Circle({32.f, 22.f}, 7.f), c.white);
        Fill(i.picture, RoundBox({32.f, 42.f}, {11.f, 12.f}, 5.f), c.white);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_invincible");
        Fill(i.picture, Star(m, 28.f, 12.f, 5), c.gold, 2.5f);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_long");
        Fill(i.picture, Circle(m, 28.f), c.cyan, 2.5f);
        Fill(i.picture, Segment({14.f, 32.f}, {50.f, 32.f}, 3.f), c.white);
        // The head covers the round end of the shaft, which would otherwise reach to x = 53.
        Fill(i.picture, Polygon({{50.f, 24.f}, {58.f, 32.f}, {50.f, 40.f}}), c.white);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_magnet");
        // A horseshoe: the upper half of a ring and two legs.
        Fill(
            i.picture,
            [](V p) {
                // The arc keeps only what lies above y = 28. The legs start there at x = 16 and
                // 48, the ring's middle radius, and are as wide as its thickness of 10, so their
                // union hides the cut and the rim runs around one shape.
                const float arc = p.y > 28.f ? 1e3f : Ring({32.f, 28.f}, 16.f, 10.f)(p);
                return std::min({arc, Segment({16.f, 28.f}, {16.f, 50.f}, 5.f)(p),
                                 Segment({48.f, 28.f}, {48.f, 50.f}, 5.f)(p)});
            },
            c.red, 2.f);
        for (float x : {16.f, 48.f}) {
            Fill(i.picture, RoundBox({x, 50.f}, {5.f, 4.f}, 1.f), c.white);
        }
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_rapid");
        Fill(i.picture, Circle(m, 28.f), c.cyan, 2.5f);
        for (float y : {22.f, 32.f, 42.f}) {
            Fill(i.picture, Segment({18.f, y}, {40.f, y}, 3.f), c.white);
            Fill(i.picture, Circle({46.f, y}, 4.f), c.white);
        }
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_shield");
        Fill(i.picture,
             Polygon({{10.f, 12.f},
                      {32.f, 4.f},
                      {54.f, 12.f},
                      {50.f, 38.f},
                      {32.f, 60.f},
                      {14.f, 38.f}}),
             c.cyan, 2.5f);
        // Covers the right half only, from x = 32 on, as a lit side.
        Fill(i.picture, Polygon({{32.f, 12.f}, {46.f, 17.f}, {43.f, 36.f}, {32.f, 50.f}}),
             c.diamondLight);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_frenzy");
        Fill(i.picture, Star(m, 29.f, 18.f, 8), c.red, 2.5f);
        Fill(i.picture, Circle(m, 10.f), c.gold);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_nova");
        Fill(i.picture, Circle(m, 28.f), c.violet, 2.5f);
        Fill(i.picture, Star(m, 20.f, 6.f, 4), c.white);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_thunder");
        Fill(i.picture, Circle(m, 28.f), c.gold, 2.5f);
        Fill(i.picture,
             Polygon({{36.f, 8.f},
                      {18.f, 36.f},
                      {30.f, 36.f},
                      {26.f, 56.f},
                      {46.f, 26.f},
                      {34.f, 26.f}}),
             c.white);
        out.push_back(std::move(i));
    }

    {  // The later heroes' sprint skills.
        Icon i = Make("icon_seek");
        Fill(i.picture, Circle(m, 28.f), c.green, 2.5f);
        // A shot curving up onto a target.
        Fill(i.picture, Ring({44.f, 22.f}, 7.f, 3.f), c.white);
        Fill(
            i.picture,
            [](V p) {
                // Keeps the lower left quarter of the ring, which runs from (18, 32) to (32, 46).
                // The stroke below goes on from its lower end and the dot marks its start.
                return p.x > 32.f || p.y < 32.f ? 1e3f : Ring({32.f, 32.f}, 14.f, 3.f)(p);
            },
            c.white);
        Fill(i.picture, Segment({32.f, 46.f}, {40.f, 30.f}, 1.5f), c.white);
        Fill(i.picture, Circle({18.f, 32.f}, 4.f), c.white);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_wave");
        Fill(i.picture, Circle(m, 28.f), c.diamond, 2.5f);
        // Two crests, one behind the other.
        for (float y : {26.f, 40.f}) {
            Fill(
                i.picture,
                [y](V p) {
                    // Two half rings side by side. Their centres lie at y + 4 and all below that
                    // is cut, so with radius 7 the crests peak around y - 3.
                    const float arcs = std::min(Ring({22.f, y + 4.f}, 7.f, 2.5f)(p),
                                                Ring({42.f, y + 4.f}, 7.f, 2.5f)(p));
                    return p.y > y + 4.f ? 1e3f : arcs;
                },
                c.white);
        }
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_flame");
        Fill(i.picture, Circle(m, 28.f), c.red, 2.5f);
        // The notch on the left, at (24, 24) and (27, 32), makes this outline concave, which
        // Polygon's crossing count allows.
        Fill(i.picture,
             Polygon({{32.f, 8.f},
                      {46.f, 30.f},
                      {46.f, 42.f},
                      {38.f, 52.f},
                      {26.f, 52.f},
                      {18.f, 42.f},
                      {18.f, 32.f},
                      {24.f, 24.f},
                      {27.f, 32.f}}),
             c.orange);
        Fill(i.picture,
             Polygon({{32.f, 28.f}, {39.f, 40.f}, {36.f, 50.f}, {28.f, 50.f}, {25.f, 41.f}}),
             c.gold);
        out.push_back(std::move(i));
    }
    {
        Icon i = Make("icon_leaf");
        Fill(i.picture, Circle(m, 28.f), c.green, 2.5f);
        Fill(
            i.picture,
            [](V p) {
                // A leaf: where two discs overlap, tilted along the diagonal.
                return std::max(Circle({24.f, 24.f}, 19.f)(p), Circle({40.f, 40.f}, 19.f)(p));
            },
            c.white);
        // The vein lies along the leaf's long axis in the background's colour and so looks cut
        // out. The stalk comes afterwards and covers its lower end.
        Fill(i.picture, Segment({20.f, 44.f}, {42.f, 22.f}, 1.5f), c.green);
        Fill(i.picture, Segment({14.f, 50.f}, {22.f, 42.f}, 2.f), c.white);
        out.push_back(std::move(i));
    }

    {  // Pieces of screens: plain and rounded panels for sliced images, and small marks.
        Icon white = Make("white", 8);
        // The box reaches one pixel past the 8 pixel picture on each side, so the border pixels
        // get full coverage too and the sprite is solid white throughout.
        Fill(white.picture, RoundBox({4.f, 4.f}, {5.f, 5.f}, 0.f), c.white);
        out.push_back(std::move(white));
        Icon panel = Make("panel", 48);
        Fill(panel.picture, RoundBox({24.f, 24.f}, {23.f, 23.f}, 14.f), c.white);
        // The corners end 15 pixels in, a margin of 1 plus the radius of 14. A border of 18 keeps
        // them whole and leaves the middle 12 of 48 pixels to stretch. The frame below has the
        // same outline and needs the same value.
        for (int& b : panel.border) {
            b = 18;
        }
        out.push_back(std::move(panel));
        Icon frame = Make("panel_frame", 48);
        Fill(frame.picture, RoundBox({24.f, 24.f}, {23.f, 23.f}, 14.f), c.white, 3.f);
        for (int& b : frame.border) {
            b = 18;
        }
        out.push_back(std::move(frame));
        Icon circle = Make("circle");
        Fill(circle.picture, Circle(m, 31.f), c.white);
        out.push_back(std::move(circle));
        Icon dot = Make("red_dot", 24);
        Fill(dot.picture, Circle({12.f, 12.f}, 10.f), c.red, 2.f);
        out.push_back(std::move(dot));
        Icon lock = Make("lock");
        Fill(lock.picture, Ring({32.f, 24.f}, 12.f, 6.f), c.grey, 2.f);
        // Drawn after the ring, the body covers it from y = 28 down and leaves only the upper bow
        // showing as a shackle.
        Fill(lock.picture, RoundBox({32.f, 42.f}, {18.f, 14.f}, 4.f), c.gold, 2.5f);
        Fill(lock.picture, Circle({32.f, 40.f}, 4.f), c.dark);
        out.push_back(std::move(lock));
        Icon video = Make("video");
        Fill(video.picture, RoundBox({28.f, 32.f}, {20.f, 14.f}, 4.f), c.white, 2.5f);
        Fill(video.picture, Polygon({{48.f, 32.f}, {60.f, 22.f}, {60.f, 42.f}}), c.white, 2.5f);
        Fill(video.picture, Polygon({{22.f, 24.f}, {36.f, 32.f}, {22.f, 40.f}}), c.red);
        out.push_back(std::move(video));
        Icon check = Make("check");
        Fill(check.picture, Circle(m, 28.f), c.green, 2.5f);
        Fill(check.picture, Segment({18.f, 32.f}, {28.f, 42.f}, 4.f), c.white);
        Fill(check.picture, Segment({28.f, 42.f}, {46.f, 22.f}, 4.f), c.white);
        out.push_back(std::move(check));
        Icon star = Make("star");
        Fill(star.picture, Star(m, 29.f, 13.f, 5), c.gold, 2.5f);
        out.push_back(std::move(star));
        for (int dir = 0; dir < 2; ++dir) {
            Icon arrow = Make(dir == 0 ? "arrow_left" : "arrow_right");
            // Mirrors the triangle about x = 32: the tip is at 14 for s = 1 and at 50 for s = -1.
            // The corners then run the other way round, which does not affect Polygon.
            const float s = dir == 0 ? 1.f : -1.f;
            Fill(arrow.picture,
                 Polygon(
                     {{32.f - 18.f * s, 32.f}, {32.f + 10.f * s, 10.f}, {32.f + 10.f * s, 54.f}}),
                 c.white, 2.5f);
            out.push_back(std::move(arrow));
        }
    }
    return out;
}

}  // namespace AtlasTool
