/*
 * Sends each message to stderr, an in-memory capture and, when one is set, a file. One shared
 * LogState holds these sinks and the logger built over them; changing the file builds a new logger
 * and leaves the one in use alone. Writers copy the logger pointer under StateMutex and log after
 * releasing it, so a swap cannot free a logger in the middle of a write. Once a file has been
 * opened, a background thread flushes the current one about every second.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {

namespace {

constexpr size_t kCaptureLimit = 20000;

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return spdlog::level::trace;
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Critical: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

LogLevel FromSpd(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace: return LogLevel::Trace;
        case spdlog::level::debug: return LogLevel::Debug;
        case spdlog::level::info: return LogLevel::Info;
        case spdlog::level::warn: return LogLevel::Warning;
        case spdlog::level::err: return LogLevel::Error;
        default: return LogLevel::Critical;
    }
}

// Keeps the newest messages in memory; worker threads may log, so it locks.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Called from outside the sink, so it takes the mutex itself; the caller gets a copy that
    // later messages cannot change.
    std::vector<LogEntry> Snapshot() {
        std::lock_guard lock(mutex_);
        return {entries_.begin(), entries_.end()};
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

protected:
    // The base sink already holds mutex_ when it calls this, so locking it again here would hang
    // the thread. The payload only views the message's buffer, which is why the text is copied.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        entries_.push_back(
            {FromSpd(msg.level), std::string(msg.payload.begin(), msg.payload.end())});
        // Entry 20001 pushes out the oldest one, so the capture settles at 20000.
        if (entries_.size() > kCaptureLimit) {
            entries_.pop_front();
        }
    }
    void flush_() override {}

private:
    std::deque<LogEntry> entries_;
};

struct LogState {
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        console->set_level(spdlog::level::info);
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        capture->set_level(spdlog::level::trace);
        Rebuild();
    }
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks{console, capture};
        if (file) {
            sinks.push_back(file);
        }
        logger = std::make_shared<spdlog::logger>("tobrivanto", sinks.begin(), sinks.end());
        // A new spdlog logger starts at info; opening it to trace leaves the filtering to each
        // sink, so the capture gets Trace messages that stderr and the file drop.
        logger->set_level(spdlog::level::trace);
        // A warning often comes right before a crash: it reaches the file at once.
        logger->flush_on(spdlog::level::warn);
    }
};

// Writes what the file sink holds at least once a second, so a session that is killed or
// crashes keeps its last lines without a system call per line.
class Flusher {
public:
    ~Flusher() { Stop(); }
    void Start() {
#ifndef __EMSCRIPTEN__
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable()) {
            return;
        }
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
#endif
    }
    // The flag is set under the lock so the wake-up cannot fall between the thread's test and its
    // wait. The join comes after the release because Run needs the mutex again to leave the wait.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

std::mutex& StateMutex() {
    static std::mutex mutex;
    return mutex;
}

LogState& State() {
    static LogState state;
    return state;
}

void FlushFile() {
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    {
        std::lock_guard lock(StateMutex());
        file = State().file;
    }
    if (file) {
        file->flush();
    }
}

void Flusher::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
        // SetFile holds StateMutex while Start takes m_mutex. FlushFile takes StateMutex, so
        // keeping m_mutex here would take the two in opposite order and could deadlock.
        lock.unlock();
        FlushFile();
        lock.lock();
    }
}

// Made after the state and its lock, so it is destroyed (and joined) before them.
Flusher& TheFlusher() {
    StateMutex();
    State();
    static Flusher flusher;
    return flusher;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(StateMutex());
        logger = State().logger;
    }
    // The text goes in as an argument, so braces inside it are printed and not read as a format.
    logger->log(ToSpd(level), "{}", message);
#ifdef __EMSCRIPTEN__
    // No thread to flush later.
    logger->flush();
#endif
}

bool Log::SetFile(const std::string& path) {
    Flusher& flusher = TheFlusher();
    std::lock_guard lock(StateMutex());
    auto& state = State();
    if (state.file) {
        state.file->flush();
    }
    state.file.reset();
    if (!path.empty()) {
        try {
            state.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path);
            state.file->set_level(spdlog::level::debug);
            state.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        } catch (const spdlog::spdlog_ex&) {
            // The previous file is already dropped at this point, so after a failure only stderr
            // and the capture remain.
            state.file.reset();
            state.Rebuild();
            return false;
        }
        flusher.Start();
    }
    state.Rebuild();
    return true;
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(StateMutex());
    // Rebuild reuses this same console sink, so the level outlasts a change of file.
    State().console->set_level(ToSpd(level));
}

std::vector<LogEntry> Log::Captured() {
    // This works without StateMutex because the capture pointer is set once and never replaced,
    // and the sink has its own lock.
    return State().capture->Snapshot();
}

void Log::ClearCaptured() {
    State().capture->Clear();
}

bool Log::CapturedContains(std::string_view text, LogLevel level) {
    for (const auto& e : Captured()) {
        if (e.level >= level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t Log::CapturedCount(LogLevel level) {
    size_t n = 0;
    for (const auto& e : Captured()) {
        if (e.level >= level) {
            ++n;
        }
    }
    return n;
}

}  // namespace Engine
