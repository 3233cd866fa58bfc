#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvel::Tobrivanto::Configs {

namespace detail {
class RecordReader;
}  // namespace detail

/// One general setting, by string key. Read-only once loaded; owned by its table.
class GeneralConfigItem {
public:
    const std::string& id() const { return m_Id; }
    const std::optional<std::string>& content() const { return m_Content; }
    const std::vector<std::string>& contents() const { return m_Contents; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/GeneralConfig".
    static GeneralConfigItem Read(detail::RecordReader& r);

private:
    std::string m_Id;
    std::optional<std::string> m_Content;
    std::vector<std::string> m_Contents;
};

/// The general settings, sorted by key in byte (ordinal) order.
class GeneralConfig {
public:
    GeneralConfig() = default;
    explicit GeneralConfig(std::vector<GeneralConfigItem> items) : m_Items(std::move(items)) {}

    const std::vector<GeneralConfigItem>& items() const { return m_Items; }
    /// The setting with this key, or null.
    const GeneralConfigItem* Get(const std::string& id) const;

    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static GeneralConfig Parse(const std::string& text, const std::string& file);

private:
    std::vector<GeneralConfigItem> m_Items;
};

}  // namespace Quorvel::Tobrivanto::Configs
