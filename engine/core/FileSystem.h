#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// The one file layer. Content is read by resource-relative path from the asset roots (the
/// source tree's assets/ by default, or `--assets`); SDL_RWops underneath, so the same calls
/// read from an app package later. Writes go only to the data folder, atomically.
class FileSystem {
public:
    /// Folders searched in order for content; the first is the main one.
    static void SetAssetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& AssetRoots();

    /// True for a relative path without "..", backslashes or empty parts: the only kind of
    /// path content or saved data may name.
    static bool IsSafeRelativePath(const std::string& path);

    /// The bytes of "Piles/hbg.json" under the first root that has it; nothing otherwise
    /// (also for an unsafe path).
    static std::optional<std::string> ReadAsset(const std::string& relativePath);
    static bool AssetExists(const std::string& relativePath);
    /// Every file under `folder` (recursively) whose name ends with `extension`, as
    /// resource-relative paths, sorted.
    static std::vector<std::string> ListAssets(const std::string& folder, const std::string& extension);

    /// The folder for saved data and logs; created on first use.
    static void SetDataDir(std::string dir);
    static const std::string& DataDir();
    /// Absolute path of a file in the data folder (for SQLite and the log).
    static std::string DataPath(const std::string& name);
    static std::optional<std::string> ReadData(const std::string& name);
    /// Writes through a temporary file and a rename, so a reader never sees half a file.
    static bool WriteData(const std::string& name, const std::string& bytes);
    static bool AppendData(const std::string& name, const std::string& bytes);

    /// Reads any file by absolute or working-directory path (command-line inputs, tools).
    static std::optional<std::string> ReadFile(const std::string& path);
};

}  // namespace Engine
