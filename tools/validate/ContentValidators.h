#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tobrivanto::Tools {

/// How one kind of asset is checked: files under `folder` ending in `extension` are read
/// through the engine's own loader by `check`, which throws (a ContentError or any error)
/// on the first fault.
struct ContentKind {
    std::string name;
    std::string folder;     // resource-relative, "" for all
    std::string extension;  // ".json", ".png", …
    std::function<void(const std::string& resourcePath)> check;
};

/// Every kind of content the game has, most specific folders first. A ".json" file that no
/// kind claims is checked as an object template.
std::vector<ContentKind> AllContentKinds();

/// Checks every asset; returns the number of faults, and stops at the first when `stopAtFirst`.
/// Each fault is printed with the file and what is wrong.
int ValidateAll(bool stopAtFirst);

}  // namespace Tobrivanto::Tools
