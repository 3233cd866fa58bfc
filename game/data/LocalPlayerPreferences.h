#pragma once

#include "game/data/IPlayerPreferences.h"

namespace Quorvel::Tobrivanto {

/// `IPlayerPreferences` over the engine's store (`Engine::PlayerPrefs`, the SQLite database in
/// the data folder). Holds no state of its own; any number of instances share the one store.
class LocalPlayerPreferences final : public IPlayerPreferences {
public:
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    bool Save() override;
};

}  // namespace Quorvel::Tobrivanto
