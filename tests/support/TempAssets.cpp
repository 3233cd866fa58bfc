/*
 * Gives tests temporary folders for assets and data, hooked into the engine's file system on
 * construction and deleted on destruction. Cached resources and layers are refreshed whenever the
 * asset roots change.
 */
#include "tests/support/TempAssets.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"

namespace TestSupport {

namespace fs = std::filesystem;

namespace {
// The process id separates test binaries running in parallel, and the counter separates folders
// within one process.
std::string MakeTempDir(const char* prefix) {
    static std::atomic<int> counter{0};
    const fs::path p = fs::temp_directory_path() /
                       (std::string(prefix) + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++));
    // An earlier process with the same id may have left this folder behind.
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}
}  // namespace

TempAssets::TempAssets() : m_dir(MakeTempDir("tobrivanto-assets-")) {
    m_previousRoots = Engine::FileSystem::AssetRoots();
    std::vector<std::string> roots{m_dir};
    roots.insert(roots.end(), m_previousRoots.begin(), m_previousRoots.end());
    Engine::FileSystem::SetAssetRoots(roots);
    Engine::Resources::ClearCache();
    Engine::Layers::Reload();
}

TempAssets::~TempAssets() {
    Engine::FileSystem::SetAssetRoots(m_previousRoots);
    Engine::Resources::ClearCache();
    Engine::Layers::Reload();
    // The error code overload keeps a failed deletion from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

void TempAssets::Write(const std::string& path, const std::string& text) {
    const fs::path p = fs::path(m_dir) / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    // A resource loaded before this write would otherwise still be served from the cache.
    Engine::Resources::ClearCache();
}

TempDataDir::TempDataDir() : m_dir(MakeTempDir("tobrivanto-data-")) {
    Engine::FileSystem::SetDataDir(m_dir);
}

TempDataDir::~TempDataDir() {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

}  // namespace TestSupport
