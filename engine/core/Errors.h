#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// Raised when an operation is not valid in the object's current state ("Empty Queue").
class InvalidOperationError : public std::logic_error {
public:
    explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

/// Raised when an argument is not acceptable (a duplicate key, an absent key).
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& message) : std::invalid_argument(message) {}
};

/// Raised by an operation that a type deliberately does not offer.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Engine
