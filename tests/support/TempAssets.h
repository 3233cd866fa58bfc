#pragma once

#include <string>
#include <vector>

namespace TestSupport {

/// A temporary content folder put in front of the asset roots for the lifetime of the
/// object, so a test can write the exact templates, scenes and tables it needs. The real
/// assets/ stays behind it. Also clears the resource cache on entry and exit.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes `text` at the resource-relative `path` ("Scenes/Test.json").
    void Write(const std::string& path, const std::string& text);
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
    std::vector<std::string> m_previousRoots;
};

/// A fresh, empty data folder for the lifetime of the object.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

}  // namespace TestSupport
