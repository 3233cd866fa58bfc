#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "engine/core/Event.h"
#include "engine/core/InputEvents.h"

namespace Engine {
class Runtime;
class WebRequestTape;
}  // namespace Engine

namespace Tobrivanto::App {

/// A replay file: one JSON object a line. The first line says how the session started (the
/// options that decide what the game does, the clock, the saved data as it was), then one
/// line for each frame that differs from a plain frame of the previous length (its length,
/// the input it received, a pause, web answers), and a
/// last line with the number of frames. Written as the session goes, so that a session that
/// crashes still leaves its frames up to the last second.
inline constexpr int kReplayVersion = 1;

/// Files of the data folder that decide what a session does, copied into the replay.
std::vector<std::string> ReplayDataFiles();

/// Records a session. Attach before the first frame; call `BeginFrame` before each
/// `Runtime::Step` and `EndFrame` after it.
class ReplayRecorder {
public:
    ReplayRecorder();
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Creates `path` and writes the first line: the options, the runtime's clock and the data
    /// folder's files. False (with `error`) when the file cannot be written.
    bool Open(const std::string& path, const AppOptions& options, Engine::Runtime& runtime,
              std::string& error);
    void BeginFrame(int64_t frame, double delta);
    void EndFrame(Engine::Runtime& runtime);
    /// Writes the last line and closes the file.
    void Close();

private:
    class Tape;
    void OnPointer(const Engine::PointerEvent& e);
    void OnKey(const Engine::KeyEvent& e);
    void OnText(const Engine::TextEvent& e);
    void Write(const nlohmann::json& line);

    std::FILE* m_file = nullptr;
    Engine::Runtime* m_runtime = nullptr;
    std::shared_ptr<Tape> m_tape;
    nlohmann::json m_frame;  // what this frame holds beyond its number
    int64_t m_frameIndex = 0;
    int64_t m_frames = 0;
    double m_lastDelta = -1.0;
    bool m_lastPaused = false;
    double m_lastFlush = 0.0;  // wall seconds of the last flush
};

/// Plays a recorded session back: the options come from the recording, and each frame gets
/// the input, pauses and web answers it had.
class ReplayPlayer {
public:
    ReplayPlayer();
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Reads `path`. False (with `error`) when it is not a replay this build can play.
    bool Load(const std::string& path, std::string& error);
    /// Puts the recorded options over `options` (what decides the game) and leaves the rest.
    void ApplyOptions(AppOptions& options) const;
    /// Writes the recorded saved data into the (empty) data folder. False with `error` when
    /// the folder already holds saved data, which a replay never overwrites.
    bool WriteDataFiles(const std::string& dataDir, std::string& error) const;
    /// Sets the runtime's clock as the recording's was, and answers its web requests.
    void Attach(Engine::Runtime& runtime);
    /// The number of frames the recording ran.
    int64_t frames() const { return m_frames; }
    /// Where a replayed bot's touches go: nowhere, since the recording holds them. The bot
    /// still plays along, because what it looks at (ray casts bring the physics world up to
    /// date) is part of what the recorded session did.
    Engine::InputQueue& botInput() { return m_botInput; }
    /// Before frame `frame`: feeds its input and pause, and gives its length.
    double BeginFrame(int64_t frame, Engine::Runtime& runtime);

private:
    class Tape;

    nlohmann::json m_header;
    std::map<int64_t, nlohmann::json> m_lines;  // frame -> what it holds
    std::shared_ptr<Tape> m_tape;
    int64_t m_frames = 0;
    double m_delta = 1.0 / 60.0;
    Engine::InputQueue m_botInput;
};

}  // namespace Tobrivanto::App
