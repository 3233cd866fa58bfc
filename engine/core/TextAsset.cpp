/*
 * Turns a resource path without an extension into a shared text object, or null when neither
 * candidate can be read.
 */
#include "engine/core/TextAsset.h"

#include "engine/core/FileSystem.h"

namespace Engine {

std::shared_ptr<TextAsset> TextAsset::LoadResource(const std::string& path) {
    for (const char* ext : {".json", ".txt"}) {
        if (auto text = FileSystem::ReadAsset(path + ext)) {
            return std::make_shared<TextAsset>(std::move(*text));
        }
    }
    return nullptr;
}

}  // namespace Engine
