// tobrivanto-synth: writes every sound effect, voice line and the music loop of the game
// under an assets folder, as 22.05 kHz mono 16-bit WAV. Nothing is recorded: each sound is
// computed from its recipe, the same bytes on every run.
//
//   tobrivanto-synth <assets folder>      (the music is then turned to Ogg Vorbis by
//                                          tools/synth/make-sounds)
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/WavCodec.h"
#include "tools/synth/Sounds.h"

namespace {

bool Write(const std::filesystem::path& root, const std::string& path,
           const Tobrivanto::Synth::Buffer& b) {
    const std::filesystem::path file = root / (path + ".wav");
    std::filesystem::create_directories(file.parent_path());
    const bool ok =
        Engine::WavCodec::WriteFile(file.string(), b.data(), b.size(), 1, Tobrivanto::Synth::kRate);
    std::printf("%s %s (%.2f s)\n", ok ? "wrote" : "FAILED", file.string().c_str(),
                double(b.size()) / Tobrivanto::Synth::kRate);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-synth <assets folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;
    for (const auto& recipe : Tobrivanto::Synth::AllEffects()) {
        ok = Write(root, recipe.path, recipe.make()) && ok;
    }
    ok = Write(root, "Sound/BGM/despacito_piano_listen", Tobrivanto::Synth::MakeMusic()) && ok;
    return ok ? 0 : 1;
}
