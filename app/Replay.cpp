/*
 * Records a session as lines of JSON and feeds such a recording back frame by frame. The recorder
 * gathers input, web answers, pause changes and changed frame lengths into one pending object,
 * which EndFrame writes and clears if it holds something. The player keeps the loaded lines in a
 * map by frame number, and its BeginFrame passes their content to the runtime's input queue and to
 * a tape for the web request system. Both sides carry the frame length over from line to line, so
 * a frame without a line means the same to each. For playback Load comes first, since the player's
 * other steps read the header and the frames it stores.
 */
#include "app/Replay.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/net/WebRequestTape.h"

namespace Tobrivanto::App {

namespace {

using nlohmann::json;

// A character's index is its six-bit value; the encoder looks it up and the decoder searches for
// it. Changing the order would make existing recordings decode to other bytes.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four characters of six bits each, so that
// binary files fit into a JSON string. The bytes 1, 2, 3 give v = 0x010203, which splits into 0,
// 16, 8, 3 and becomes "AQID".
std::string Base64Encode(const std::string& bytes) {
    std::string out;
    // This is the exact length with padding: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended over their
        // neighbours where char is signed.
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 |
                           uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += kBase64[v >> 6 & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes are left. A single byte 1 gives the values 0 and 16 and becomes "AQ=="; two
    // bytes give three characters and one '='.
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        }
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects six bits a character and writes a byte as soon as eight are there. Decoding ends at the
// first '=', and the few bits left over are dropped. An empty text gives an empty string, while
// nullopt means a character outside the alphabet.
std::optional<std::string> Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        const char* at = std::strchr(kBase64, c);
        // strchr also matches the terminating zero of the table, so a zero character in the text
        // would pass as index 64 without the second test.
        if (at == nullptr || c == '\0') {
            return std::nullopt;
        }
        // Old bits are never masked off; they leave through the top of the unsigned value, and
        // only the lowest `bits` bits still count. After "AQ" v is 16 and bits is 12, so the byte
        // is 16 >> 4 = 1 and four bits wait.
        v = v << 6 | uint32_t(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(v >> bits & 0xff);
        }
    }
    return out;
}

// A steady clock is not moved by changes to the machine's date, so differences between two
// readings hold. It only paces the flushes and never enters the recording.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The positions matter: ReplayPlayer::BeginFrame reads the fields back by index. The result is
// stored as its integer, so renumbering that enum would change what existing recordings mean.
json ResponseToJson(uint64_t sequence, const Engine::WebResponse& r) {
    return json::array({sequence, int(r.result), r.httpStatus, r.body, r.error});
}

}  // namespace

std::vector<std::string> ReplayDataFiles() {
    // The store and its write-ahead log (the shared-memory index is rebuilt), and the device id.
    return {"prefs.sqlite", "prefs.sqlite-wal", "device_id"};
}

// ---- recording ----------------------------------------------------------------------------

class ReplayRecorder::Tape final : public Engine::WebRequestTape {
public:
    // The tape refers to the recorder without owning it, while the web system is handed a shared
    // pointer to the tape. Close therefore has to take the tape out again before the recorder
    // goes.
    explicit Tape(ReplayRecorder& owner) : m_owner(owner) {}
    bool replays() const override { return false; }
    void OnHandedOver(uint64_t sequence, const std::string&,
                      const Engine::WebResponse& response) override {
        // Indexing and push_back turn a null value into an object and an array as needed, so
        // m_frame can stay null until something happens in the frame.
        m_owner.m_frame["web"].push_back(ResponseToJson(sequence, response));
    }
    void TakeDue(std::vector<std::pair<uint64_t, Engine::WebResponse>>&) override {}

private:
    ReplayRecorder& m_owner;
};

ReplayRecorder::ReplayRecorder() = default;

ReplayRecorder::~ReplayRecorder() {
    // Finishing a recording that is still open reaches into the runtime, so the runtime must
    // outlive the recorder or Close must be called earlier. After an explicit Close this does
    // nothing.
    Close();
}

bool ReplayRecorder::Open(const std::string& path, const AppOptions& options,
                          Engine::Runtime& runtime, std::string& error) {
    Engine::VirtualClock* clock = runtime.virtualClock();
    if (clock == nullptr) {
        error = "a recorded session needs the runtime's own clock";
        return false;
    }
    if (!options.headless) {
        // A window runs on the machine's date, moved on by the frames' real lengths, so that
        // the replay sees the same date at every frame.
        Engine::SystemClock system;
        // The date and its offset come from the same reading, so they agree even when the offset
        // changes around that moment.
        const Engine::DateTime now = system.UtcNow();
        clock->SetUtcNow(now);
        clock->SetUtcOffset(system.UtcOffsetSeconds(now));
    }
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr) {
        error = "cannot create the file";
        return false;
    }
    json header;
    header["replay"] = kReplayVersion;
    header["seed"] = options.seed;
    header["frameDelta"] = options.frameDelta;
    header["scene"] = options.scene;
    // Null stands for an option that was not given; ApplyOptions turns it back into an empty
    // optional.
    header["gate"] = options.gate ? json(*options.gate) : json(nullptr);
    header["endless"] = options.endless;
    header["autoplay"] = options.autoplay;
    header["botSkill"] = options.botSkill;
    header["revive"] =
        options.botRevives ? json(*options.botRevives ? "take" : "decline") : json(nullptr);
    header["headless"] = options.headless;
    header["adverts"] = options.advertsFill ? "fill" : "nofill";
    header["leaderboardUrl"] = options.leaderboardUrl;
    // Read after the branch above may have set the clock, so the header holds the date the session
    // really starts with.
    const Engine::DateTime utc = clock->UtcNow();
    header["clock"] = {{"utcTicks", utc.ticks}, {"utcOffset", clock->UtcOffsetSeconds(utc)}};
    json data = json::object();
    for (const std::string& name : ReplayDataFiles()) {
        // A file that cannot be read is left out of the object, and WriteDataFiles then skips that
        // name.
        if (auto bytes = Engine::FileSystem::ReadData(name)) {
            data[name] = Base64Encode(*bytes);
        }
    }
    header["data"] = std::move(data);
    Write(header);
    // With the header on disk at once, a session that ends abruptly before the first timed flush
    // still leaves a file that Load accepts.
    std::fflush(m_file);

    // Set only after the last failing return, so Close removes the handlers only if they were
    // added.
    m_runtime = &runtime;
    Engine::InputQueue& input = runtime.input();
    input.onPointer.Add(
        Engine::Delegate<void(const Engine::PointerEvent&)>(this, &ReplayRecorder::OnPointer));
    input.onKey.Add(Engine::Delegate<void(const Engine::KeyEvent&)>(this, &ReplayRecorder::OnKey));
    input.onText.Add(
        Engine::Delegate<void(const Engine::TextEvent&)>(this, &ReplayRecorder::OnText));
    m_tape = std::make_shared<Tape>(*this);
    if (auto* web = runtime.GetSubsystem<Engine::WebRequestSystem>()) {
        web->SetTape(m_tape);
    }
    // The state at opening is the baseline; EndFrame writes a pause only when it differs from the
    // last one seen.
    m_lastPaused = runtime.applicationPaused();
    m_lastFlush = WallNow();
    return true;
}

void ReplayRecorder::BeginFrame(int64_t frame, double delta) {
    m_frameIndex = frame;
    // m_lastDelta starts at -1, so the first frame writes its length. Lengths of 0.016, 0.016 and
    // 0.033 put "d" on the first and third frames only. The comparison is exact, because even a
    // tiny difference would add up in the replayed time.
    if (delta != m_lastDelta) {
        m_frame["d"] = delta;
        m_lastDelta = delta;
    }
}

void ReplayRecorder::OnPointer(const Engine::PointerEvent& e) {
    const char* type = e.type == Engine::PointerEvent::Type::Down   ? "down"
                       : e.type == Engine::PointerEvent::Type::Drag ? "move"
                                                                    : "up";
    // Pointer, key and text events share one list, so the order in which they arrived within the
    // frame is kept.
    m_frame["in"].push_back(json::array({type, e.pointerId, e.position.x, e.position.y}));
}

void ReplayRecorder::OnKey(const Engine::KeyEvent& e) {
    m_frame["in"].push_back(json::array({"key", e.keyCode, e.down, e.repeat}));
}

void ReplayRecorder::OnText(const Engine::TextEvent& e) {
    m_frame["in"].push_back(json::array({"text", e.text, e.composing}));
}

void ReplayRecorder::EndFrame(Engine::Runtime& runtime) {
    if (m_file == nullptr) {
        return;
    }
    // Counted from the index and not from the lines written, so frames without a line are
    // included: a last index of 99 gives 100.
    m_frames = m_frameIndex + 1;
    if (runtime.applicationPaused() != m_lastPaused) {
        m_lastPaused = runtime.applicationPaused();
        m_frame["pause"] = m_lastPaused;
    }
    // Still null means that nothing was noted for this frame, and no line is written.
    if (!m_frame.is_null()) {
        m_frame["f"] = m_frameIndex;
        Write(m_frame);
        // It goes back to null and not to an empty object, since null is what the test above looks
        // for.
        m_frame = json();
    }
    // A session that crashes still leaves its frames up to the last second.
    const double now = WallNow();
    if (now - m_lastFlush >= 1.0) {
        std::fflush(m_file);
        m_lastFlush = now;
    }
}

void ReplayRecorder::Write(const json& line) {
    // Without indentation the dump holds no line break, as those inside strings are escaped, and
    // Load depends on one object a line. The replace handler substitutes invalid UTF-8, where the
    // default handler would throw.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), m_file);
}

void ReplayRecorder::Close() {
    if (m_file == nullptr) {
        return;
    }
    // The end line carries the full frame count, which the frame lines alone cannot give when the
    // last frames were plain.
    Write(json{{"end", m_frames}});
    std::fclose(m_file);
    // A null file marks the recorder as closed, so a second Close and a late EndFrame return at
    // once.
    m_file = nullptr;
    if (m_runtime != nullptr) {
        Engine::InputQueue& input = m_runtime->input();
        // Removal takes delegates built from the same object and method as in Open. Left in place,
        // they would keep calling a recorder that may be gone.
        input.onPointer.Remove(
            Engine::Delegate<void(const Engine::PointerEvent&)>(this, &ReplayRecorder::OnPointer));
        input.onKey.Remove(
            Engine::Delegate<void(const Engine::KeyEvent&)>(this, &ReplayRecorder::OnKey));
        input.onText.Remove(
            Engine::Delegate<void(const Engine::TextEvent&)>(this, &ReplayRecorder::OnText));
        if (auto* web = m_runtime->GetSubsystem<Engine::WebRequestSystem>()) {
            web->SetTape(nullptr);
        }
        m_runtime = nullptr;
    }
}

// ---- playing back ---------------------------------------------------------------------------

class ReplayPlayer::Tape final : public Engine::WebRequestTape {
public:
    bool replays() const override { return true; }
    void OnHandedOver(uint64_t, const std::string&, const Engine::WebResponse&) override {}
    // Moves the queued answers out and empties the list, so each one is handed over once.
    void TakeDue(std::vector<std::pair<uint64_t, Engine::WebResponse>>& out) override {
        for (auto& due : m_due) {
            out.push_back(std::move(due));
        }
        m_due.clear();
    }
    std::vector<std::pair<uint64_t, Engine::WebResponse>> m_due;
};

ReplayPlayer::ReplayPlayer() = default;
ReplayPlayer::~ReplayPlayer() = default;

bool ReplayPlayer::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::string line;
    int64_t lineNumber = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Blank lines are skipped but still counted, so the line numbers in the error messages
        // match the file.
        if (line.empty()) {
            continue;
        }
        json value = json::parse(line, nullptr, false);
        if (value.is_discarded() || !value.is_object()) {
            error = "line " + std::to_string(lineNumber) + " is not a JSON object";
            return false;
        }
        if (lineNumber == 1) {
            // A first line without the key yields 0 and is refused in the same way as another
            // version.
            if (value.value("replay", 0) != kReplayVersion) {
                error = "not a replay of this version";
                return false;
            }
            m_header = std::move(value);
            continue;
        }
        if (value.contains("end")) {
            // This overrides the count taken from the frame lines: with a last line for frame 40
            // and an end of 100, the replay runs 100 frames, the rest of them plain. Lines after
            // it are not read.
            m_frames = value["end"].get<int64_t>();
            ended = true;
            break;
        }
        const auto frame = value.value("f", int64_t(-1));
        if (frame < 0) {
            error = "line " + std::to_string(lineNumber) + " has no frame number";
            return false;
        }
        // Serves when the end line is absent: a highest frame number of 40 gives 41 frames.
        m_frames = std::max(m_frames, frame + 1);
        m_lines[frame] = std::move(value);
    }
    if (m_header.is_null()) {
        error = "the file is empty";
        return false;
    }
    if (!ended) {
        // A session that crashed: its frames up to the last flush are played.
        Engine::Log::Warning("replay: '{}' has no end line; playing its {} frames", path, m_frames);
    }
    m_delta = m_header.value("frameDelta", 1.0 / 60.0);
    return true;
}

void ReplayPlayer::ApplyOptions(AppOptions& options) const {
    // Playback is headless even if the recorded session had a window; the header's own "headless"
    // value is not applied.
    options.headless = true;
    options.autoplay = m_header.value("autoplay", false);
    options.botSkill = m_header.value("botSkill", 1.f);
    if (m_header.contains("revive") && m_header["revive"].is_string()) {
        options.botRevives = m_header["revive"].get<std::string>() == "take";
    } else {
        options.botRevives.reset();
    }
    // The recorded frames end the replay where the session ended.
    options.runs.reset();
    options.seed = m_header.value("seed", 1u);
    options.frameDelta = m_delta;
    options.scene = m_header.value("scene", std::string("Main"));
    options.gate = m_header["gate"].is_number() ? std::optional(m_header["gate"].get<int32_t>())
                                                : std::nullopt;
    options.endless = m_header.value("endless", false);
    options.advertsFill = m_header.value("adverts", std::string("fill")) == "fill";
    options.leaderboardUrl = m_header.value("leaderboardUrl", std::string());
    options.seconds.reset();
    // With the limits on runs and seconds cleared, the frame count is the one of the three that
    // remains.
    options.frames = m_frames;
}

bool ReplayPlayer::WriteDataFiles(const std::string& dataDir, std::string& error) const {
    // The error code keeps the filesystem calls from throwing. A folder that could not be created
    // shows up when a file is written into it below.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Every name is checked before the first write, so a refusal leaves the folder's saved data as
    // it was.
    for (const std::string& name : ReplayDataFiles()) {
        if (std::filesystem::exists(std::filesystem::path(dataDir) / name, ec)) {
            error = "'" + dataDir + "' already holds saved data ('" + name +
                    "'); a replay starts from the recording's own and never overwrites";
            return false;
        }
    }
    const json& data = m_header["data"];
    if (!data.is_object()) {
        return true;
    }
    // The names come from ReplayDataFiles and not from the recording's keys, so a recording cannot
    // choose where its data is written.
    for (const std::string& name : ReplayDataFiles()) {
        if (!data.contains(name) || !data[name].is_string()) {
            continue;
        }
        auto bytes = Base64Decode(data[name].get<std::string>());
        if (!bytes) {
            error = "the recording's '" + name + "' is damaged";
            return false;
        }
        std::ofstream out(std::filesystem::path(dataDir) / name, std::ios::binary);
        out.write(bytes->data(), std::streamsize(bytes->size()));
        // A failed opening also leaves the stream in a failed state, so this one test covers both
        // opening and writing.
        if (!out) {
            error = "cannot write '" + name + "' into '" + dataDir + "'";
            return false;
        }
    }
    return true;
}

void ReplayPlayer::Attach(Engine::Runtime& runtime) {
    if (Engine::VirtualClock* clock = runtime.virtualClock()) {
        const json& c = m_header["clock"];
        if (c.is_object()) {
            clock->SetUtcNow({c.value("utcTicks", int64_t(0)), Engine::DateTimeKind::Utc});
            clock->SetUtcOffset(c.value("utcOffset", int64_t(0)));
        }
    }
    m_tape = std::make_shared<Tape>();
    // The web system has to be in the runtime already, or no tape is set.
    if (auto* web = runtime.GetSubsystem<Engine::WebRequestSystem>()) {
        web->SetTape(m_tape);
    }
}

double ReplayPlayer::BeginFrame(int64_t frame, Engine::Runtime& runtime) {
    // The replayed bot's touches of the last frame go to no one (it keeps its pointers down).
    m_botInput.Deliver();
    auto it = m_lines.find(frame);
    if (it == m_lines.end()) {
        return m_delta;
    }
    const json& line = it->second;
    if (line.contains("d")) {
        // The new length stays in force for later frames, as it did while recording: after 0.016
        // on frame 0 and 0.033 on frame 2, frame 1 still gets 0.016.
        m_delta = line["d"].get<double>();
    }
    if (line.contains("pause")) {
        runtime.SetApplicationPaused(line["pause"].get<bool>());
    }
    Engine::InputQueue& input = runtime.input();
    for (const json& e : line.value("in", json::array())) {
        // The first element names the kind and the rest are read by position, in the order the
        // recorder's handlers wrote them. at() throws if an element is absent.
        const std::string type = e.at(0).get<std::string>();
        if (type == "key") {
            input.Key(e.at(1).get<int>(), e.at(2).get<bool>(), e.at(3).get<bool>());
        } else if (type == "text") {
            input.Text(e.at(1).get<std::string>(), e.at(2).get<bool>());
        } else {
            const int id = e.at(1).get<int>();
            const Engine::Vector2 position{e.at(2).get<float>(), e.at(3).get<float>()};
            if (type == "down") {
                input.PointerDown(id, position);
            } else if (type == "move") {
                input.PointerMove(id, position);
            } else {
                input.PointerUp(id, position);
            }
        }
    }
    if (m_tape) {
        for (const json& w : line.value("web", json::array())) {
            Engine::WebResponse r;
            r.result = static_cast<Engine::WebRequestResult>(w.at(1).get<int>());
            r.httpStatus = w.at(2).get<int>();
            r.body = w.at(3).get<std::string>();
            r.error = w.at(4).get<std::string>();
            // Answers are only queued here, each with its sequence number; they leave through the
            // tape's TakeDue.
            m_tape->m_due.emplace_back(w.at(0).get<uint64_t>(), std::move(r));
        }
    }
    return m_delta;
}

}  // namespace Tobrivanto::App
