#pragma once
// Runs one of validate-content's checks on a file: "" when it passes, else its message.
#include <exception>
#include <string>

#include "tools/validate/ContentValidators.h"

namespace Tests {

inline std::string CheckContent(const std::string& kind, const std::string& file) {
    for (const auto& k : Tobrivanto::Tools::AllContentKinds()) {
        if (k.name == kind) {
            try {
                k.check(file);
                return "";
            } catch (const std::exception& e) {
                return e.what();
            }
        }
    }
    return "no kind " + kind;
}

}  // namespace Tests
