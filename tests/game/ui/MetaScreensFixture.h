#pragma once

// What the quest, lottery, leaderboard and name screens' scenario tests share: the booted
// game, its screens by name, a player's taps on them, toasts, and the saved data as it is on
// disk.

#include <sqlite3.h>

#include <any>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/GerenicToast.h"
#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/GameHarness.h"

namespace MetaScreenTests {

using Quorvel::Common::UIManager;

/// The boot opens the home window after the UI manager's 0.1 s of real time.
inline void Settle(TestSupport::GameHarness& game) {
    game.Seconds(1.0);
}

/// The instance of the topmost open popup of that name, or null.
inline Engine::GameObject* Popup(const std::string& name) {
    Engine::GameObject* found = nullptr;
    if (UIManager* manager = UIManager::instance()) {
        for (const auto* popup : manager->popups()) {
            if (popup->name == name) {
                found = popup->instanceObject();
            }
        }
    }
    return found;
}

/// Opens a popup through the UI manager and lets it start.
template <class T>
T* OpenPopup(TestSupport::GameHarness& game, const std::string& name, std::any param = {},
             std::function<void()> onClose = nullptr) {
    UIManager::instance()->ShowPopup(name, std::move(param), std::move(onClose));
    game.Frames(2);
    Engine::GameObject* go = Popup(name);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}

/// The centre of a UI element on screen, in pixels from the bottom left.
inline Engine::Vector2 Centre(const Engine::Component& element) {
    auto* rt = dynamic_cast<Engine::RectTransform*>(element.transform());
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    return Engine::Vector2((corners[0] + corners[2]) * 0.5f);
}

/// A player's tap on the element.
template <class T>
void TapOn(TestSupport::GameHarness& game, const T* element) {
    ASSERT_NE(element, nullptr);
    game.Tap(Centre(*element));
}

inline bool Shown(const Engine::Component* element) {
    return element != nullptr && element->gameObject()->activeInHierarchy();
}

inline bool Shown(const Engine::GameObject* go) {
    return go != nullptr && go->activeInHierarchy();
}

/// The text of the toast showing now; empty when none.
inline std::string ToastText() {
    UIManager* manager = UIManager::instance();
    Quorvel::Common::GerenicToast* toast = manager ? manager->currentToast() : nullptr;
    Engine::Text* text = toast ? toast->m_Content.Get() : nullptr;
    return text ? text->text() : std::string();
}

/// The value saved under `key` in the game's preferences database, read with a connection of
/// its own (so only what was committed); nothing when the key is absent.
inline std::optional<std::string> Saved(const std::string& dataDir, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    const std::string path = dataDir + "/prefs.sqlite";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                value = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace MetaScreenTests
