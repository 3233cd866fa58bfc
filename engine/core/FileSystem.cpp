/*
 * Finds and reads content under an ordered list of root folders, and keeps saved data in one
 * separate folder. Both settings live in function-local statics, Roots and Data, which the setters
 * replace and every later call sees. Asset and data names pass IsSafeRelativePath before they are
 * joined to a folder, and all whole-file reads end in ReadWhole. DataPath itself does not check
 * its argument, so ReadData, WriteData and AppendData check the name first.
 */
#include "engine/core/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL_rwops.h>

#include "engine/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// The list is built on the first call, so it does not depend on the order in which global objects
// are initialized. Order is priority: the environment folder, then the source tree, then the build
// tree.
std::vector<std::string>& Roots() {
    static std::vector<std::string> roots = [] {
        std::vector<std::string> r;
        // A variable that is set but empty counts as unset; an empty root would turn "a.json" into
        // "/a.json", a path from the top of the file system.
        if (const char* env = std::getenv("TOBRIVANTO_ASSETS"); env && *env) {
            r.emplace_back(env);
        }
        r.emplace_back(std::string(TOBRIVANTO_SOURCE_DIR) + "/assets");
        r.emplace_back(std::string(TOBRIVANTO_BINARY_DIR) + "/assets");
        return r;
    }();
    return roots;
}

// An empty string means that no folder has been chosen yet; DataDir then fills in its default.
std::string& Data() {
    static std::string dir;
    return dir;
}

std::optional<std::string> ReadWhole(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    // A size of zero or less skips the read, so an empty file gives an empty string. Only a failed
    // open gives nullopt.
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        bytes.resize(size_t(size));
        size_t got = 0;
        // One read may return fewer bytes than asked, so the loop goes on from what it has: for
        // 100 bytes, a read of 60 leaves got at 60 and the next asks for 40. Zero means end of
        // file or an error.
        while (got < bytes.size()) {
            const size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
        // Cuts off the zero bytes left by the earlier resize when the read stopped short.
        bytes.resize(got);
    }
    SDL_RWclose(rw);
    return bytes;
}

}  // namespace

void FileSystem::SetAssetRoots(std::vector<std::string> roots) {
    Roots() = std::move(roots);
}

const std::vector<std::string>& FileSystem::AssetRoots() {
    return Roots();
}

bool FileSystem::IsSafeRelativePath(const std::string& path) {
    // A NUL inside the string would end the path early at c_str(), so the file opened would differ
    // from the name checked here.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "a/" start becomes 2,
    // the last part is empty and the path is rejected.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> FileSystem::ReadAsset(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) {
        return std::nullopt;
    }
    // The first root where the file opens wins, so a file in an earlier root hides one of the same
    // name in a later root.
    for (const auto& root : Roots()) {
        if (auto bytes = ReadWhole(root + "/" + relativePath)) {
            return bytes;
        }
    }
    return std::nullopt;
}

bool FileSystem::AssetExists(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) {
        return false;
    }
    // The error_code overload reports a failure as false instead of throwing.
    std::error_code ec;
    return std::any_of(Roots().begin(), Roots().end(), [&](const std::string& root) {
        return fs::is_regular_file(root + "/" + relativePath, ec);
    });
}

std::vector<std::string> FileSystem::ListAssets(const std::string& folder,
                                                const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& root : Roots()) {
        const fs::path base = fs::path(root) / folder;
        std::error_code ec;
        if (!fs::is_directory(base, ec)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(base, ec)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string name = entry.path().string();
            // The extension is compared as a plain, case-sensitive suffix, so it needs its dot,
            // and an empty one matches every file.
            if (name.size() >= extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
                // Relative to the root, not to the folder searched, so a result can be passed
                // straight to ReadAsset.
                out.push_back(fs::relative(entry.path(), root).generic_string());
            }
        }
    }
    // A file present in two roots is listed twice; sorting puts the equal names side by side,
    // which unique needs to drop them.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void FileSystem::SetDataDir(std::string dir) {
    Data() = std::move(dir);
}

const std::string& FileSystem::DataDir() {
    std::string& dir = Data();
    if (dir.empty()) {
        // dir refers to the stored string, so the default is kept for later calls.
        dir = (fs::temp_directory_path() / "tobrivanto-data").string();
    }
    std::error_code ec;
    // Runs on every call, so a folder deleted meanwhile is made again. The error is dropped here;
    // a failure shows when a file inside is opened.
    fs::create_directories(dir, ec);
    return dir;
}

std::string FileSystem::DataPath(const std::string& name) {
    return DataDir() + "/" + name;
}

std::optional<std::string> FileSystem::ReadData(const std::string& name) {
    if (!IsSafeRelativePath(name)) {
        return std::nullopt;
    }
    return ReadWhole(DataPath(name));
}

bool FileSystem::WriteData(const std::string& name, const std::string& bytes) {
    if (!IsSafeRelativePath(name)) {
        Log::Error("refused to write outside the data folder: '{}'", name);
        return false;
    }
    const std::string path = DataPath(name);
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("cannot write '{}'", tmp);
            return false;
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Pushes buffered bytes out so that a failed write shows in the stream state while the old
        // file is still in place.
        out.flush();
        if (!out) {
            Log::Error("cannot write '{}'", tmp);
            return false;
        }
    }
    std::error_code ec;
    // The temporary file sits beside its target, so the rename stays within one folder. If it
    // fails, the previous contents remain.
    fs::rename(tmp, path, ec);
    if (ec) {
        Log::Error("cannot replace '{}': {}", path, ec.message());
        return false;
    }
    return true;
}

bool FileSystem::AppendData(const std::string& name, const std::string& bytes) {
    if (!IsSafeRelativePath(name)) {
        Log::Error("refused to write outside the data folder: '{}'", name);
        return false;
    }
    // Appends in place without a temporary file. If the open fails, the write does nothing and the
    // stream state returns false.
    std::ofstream out(DataPath(name), std::ios::binary | std::ios::app);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> FileSystem::ReadFile(const std::string& path) {
    return ReadWhole(path);
}

}  // namespace Engine
