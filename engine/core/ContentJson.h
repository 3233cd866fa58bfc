#pragma once

// Reading the JSON text of content files. Include only from .cpp files: it brings in
// nlohmann::json.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::json;

/// How deeply arrays and objects may nest in one content file. Far above what content needs;
/// a deeper file is a content error before any of it is built.
constexpr size_t kMaxContentNesting = 256;

/// Parses the JSON text of a content file. Every fault (bad syntax, a number out of range such
/// as 1e999, nesting deeper than `kMaxContentNesting`) is a `ContentError` naming `file`, the
/// JSON path of the value ("objects[0].children[2].transform") and its field.
Json ParseContentJson(const std::string& text, const std::string& file);

}  // namespace Engine
