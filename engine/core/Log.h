#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Critical };

/// One line written through the engine log, as kept by the in-memory capture.
struct LogEntry {
    LogLevel level;
    std::string message;
};

/// The engine's log: every module and the game write through it. Messages go to stderr, to
/// an optional file, and to an in-memory capture that tests read word for word.
class Log {
public:
    template <class... Args>
    static void Trace(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Trace, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Critical(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Critical, fmt::format(f, std::forward<Args>(args)...));
    }

    /// Writes an already formatted message.
    static void Write(LogLevel level, std::string_view message);

    /// Also writes every message to `path` (appending); an empty path stops the file.
    static bool SetFile(const std::string& path);
    /// Lowest level written to stderr (the capture and the file keep everything from Debug).
    static void SetConsoleLevel(LogLevel level);

    /// The in-memory capture: every message since the last `ClearCaptured`, oldest first.
    static std::vector<LogEntry> Captured();
    static void ClearCaptured();
    /// True when some captured message at `level` or above contains `text`.
    static bool CapturedContains(std::string_view text, LogLevel level = LogLevel::Trace);
    /// The number of captured messages at `level` or above.
    static size_t CapturedCount(LogLevel level);
};

}  // namespace Engine
