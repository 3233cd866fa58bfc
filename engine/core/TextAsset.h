#pragma once

#include <memory>
#include <string>

namespace Engine {

/// The text of a ".json" or ".txt" asset, by resource path ("Configs/RoleData").
class TextAsset {
public:
    explicit TextAsset(std::string text) : m_text(std::move(text)) {}
    const std::string& text() const { return m_text; }
    /// Tries "<path>.json", then "<path>.txt".
    static std::shared_ptr<TextAsset> LoadResource(const std::string& path);

private:
    std::string m_text;
};

}  // namespace Engine
