// Blocks ("Stage/Blocks/"): 1 m cubes with dynamic bodies that bullets knock over. Red-orange
// blocks stand on layer Obstacle (touching one ends the run); wooden crates and colour tiles
// stand on SafeObstacle (harmless, they only get in the bullets' way). Walls, stacks and
// towers are templates of block instances, so a stage piece places one by name.
#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

Json Body(double mass) {
    return {{"type", "Rigidbody"}, {"mass", mass}, {"angularDrag", 0.3}};
}

Node Cube(const std::string& name, const std::string& layer, const std::string& material,
          double mass) {
    Node n(name);
    n.Layer(layer);
    n.Add({{"type", "MeshFilter"}, {"m_Mesh", "Primitives/Box"}});
    n.Add({{"type", "MeshRenderer"}, {"m_Materials", Json::array({material})}});
    n.Add(TrackTool::BoxCollider());
    n.Add(Body(mass));
    return n;
}

OutputFile File(const std::string& name, const Node& root) {
    return {kBlocks + name + ".json", TrackTool::FormatTemplate(root.ToJson())};
}

// `columns` × `rows` instances of `block`, centred on x, standing on the floor, one deep.
OutputFile Stack(const std::string& name, const std::string& block, int columns, int rows) {
    Node root(name);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const double x = col - (columns - 1) / 2.0;
            root.Instance("B" + std::to_string(row) + "_" + std::to_string(col), kBlocks + block,
                          {x, 0.5 + row, 0});
        }
    }
    return File(name, root);
}

}  // namespace

std::vector<OutputFile> BuildBlocks() {
    std::vector<OutputFile> out;
    out.push_back(File("block", Cube("block", "Obstacle", kMatBlock, kBlockMass)));
    // Heavier: a pale band shows it; it gives strong bullets a harder, stronger hit.
    Node heavy = Cube("block_heavy", "Obstacle", kMatBlockHeavy, kHeavyBlockMass);
    heavy.Child(Part("Band", "Box", {0, 0, 0}, {1.02, 0.18, 1.02}, kMatBand));
    out.push_back(File("block_heavy", heavy));
    Node crate = Cube("crate", "SafeObstacle", kMatCrate, kCrateMass);
    crate.Child(Part("Band", "Box", {0, 0, 0}, {1.02, 0.14, 1.02}, kMatCrateBand));
    crate.Child(Part("Post", "Box", {0, 0, 0}, {1.02, 1.02, 0.14}, kMatCrateBand));
    out.push_back(File("crate", crate));
    // Each hit flashes white and leaves the tile in the next colour of its cycle.
    Node tile = Cube("tile", "SafeObstacle", kMatTile, kTileMass);
    tile.Add({{"type", "ColorOnCollision"},
              {"m_Renderer", "."},
              {"m_ColorHitted", Rgba(1, 1, 1)},
              {"m_HittedDuration", 0.1},
              {"m_Colors", Json::array({Rgba(1.0, 0.85, 0.2), Rgba(0.3, 0.85, 0.45),
                                        Rgba(0.3, 0.6, 1.0), Rgba(1.0, 0.45, 0.75)})}});
    out.push_back(File("tile", tile));

    out.push_back(Stack("stack_2x2", "block", 2, 2));
    out.push_back(Stack("tower_3", "block", 1, 3));
    out.push_back(Stack("tower_heavy_2", "block_heavy", 1, 2));
    out.push_back(Stack("wall_3x2", "block", 3, 2));
    out.push_back(Stack("wall_5x2", "block", 5, 2));
    out.push_back(Stack("wall_heavy_3x1", "block_heavy", 3, 1));
    out.push_back(Stack("crates_3x1", "crate", 3, 1));
    out.push_back(Stack("crates_2x2", "crate", 2, 2));
    out.push_back(Stack("tiles_4x2", "tile", 4, 2));
    return out;
}

}  // namespace StageTool
