/*
 * Words the errors of save reading: the level that fails writes the message, and each enclosing
 * level puts its own step in front.
 */
#include "game/data/SaveJson.h"

#include <fmt/format.h>

namespace Quorvel::Tobrivanto::SaveJson::detail {

std::string Expected(const char* what, const SaveJsonValue& got) {
    return fmt::format("expected {}, got {}", what, got.type_name());
}

std::string OutOfRange(const SaveJsonValue& number) {
    return fmt::format("the number {} is out of range", number.dump());
}

std::string IndexStep(size_t index) {
    return fmt::format("[{}]", index);
}

std::string FieldStep(const char* name) {
    return fmt::format(".{}", name);
}

std::string JoinPath(const std::string& step, const std::string& inner) {
    // A step joins directly and a plain message follows a colon: ".items" with "[2]: expected an
    // object, got null" gives ".items[2]: expected an object, got null".
    const bool nested = inner.starts_with('.') || inner.starts_with('[');
    return fmt::format("{}{}{}", step, nested ? "" : ": ", inner);
}

}  // namespace Quorvel::Tobrivanto::SaveJson::detail
