/*
 * Builds the message of a content fault once, at construction, and keeps the file, tree path and
 * field apart from it so a handler can read them without parsing text.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// A fault in content: the file (resource path), where in its tree, and which field.
class ContentError : public std::runtime_error {
public:
    // The base class is initialised before the members, so Format reads the strings before they
    // are moved from.
    ContentError(std::string file, std::string treePath, std::string field, std::string message)
        : std::runtime_error(Format(file, treePath, field, message)),
          m_file(std::move(file)),
          m_treePath(std::move(treePath)),
          m_field(std::move(field)) {}

    const std::string& file() const { return m_file; }
    const std::string& treePath() const { return m_treePath; }
    const std::string& field() const { return m_field; }

private:
    // Empty parts drop out: "a.json", "Body", "mass", "bad" give "a.json: Body: field 'mass':
    // bad".
    static std::string Format(const std::string& file, const std::string& treePath,
                              const std::string& field, const std::string& message) {
        std::string s = file.empty() ? std::string("<content>") : file;
        if (!treePath.empty()) {
            s += ": " + treePath;
        }
        if (!field.empty()) {
            s += ": field '" + field + "'";
        }
        return s + ": " + message;
    }

    std::string m_file;
    std::string m_treePath;
    std::string m_field;
};

}  // namespace Engine
