#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/MasterLimiter.h"

namespace Engine {

class AudioClip;

/// What the main thread tells the mixer about one voice (one playing of a clip by a source).
struct AudioCommand {
    enum class Kind : uint8_t { Start, Update, Pause, Resume, Stop, Seek };
    Kind kind = Kind::Update;
    uint32_t voice = 0;
    /// Start: the clip to play (the mixer hands it back when the voice ends).
    std::shared_ptr<const AudioClip> clip;
    /// Start and Seek: the position in the clip, in clip frames.
    double position = 0.0;
    /// Start: output frames of silence before the clip begins.
    int64_t delayFrames = 0;
    /// Start and Update: linear gains of the left and right outputs, and clip frames per
    /// output frame.
    float gainLeft = 1.f;
    float gainRight = 1.f;
    double step = 1.0;
    bool loop = false;
};

/// What the mixer tells the main thread about one voice after rendering.
struct VoiceReport {
    uint32_t voice = 0;
    /// Clip frames played so far (within the clip: a loop has wrapped).
    double position = 0.0;
    bool ended = false;
    /// The voice could not get a slot (too many voices) and never played.
    bool dropped = false;
    /// On `ended`: the voice's clip, handed back so that it is freed on the main thread.
    std::shared_ptr<const AudioClip> clip;
};

/// The software mixer: voices summed in float, scaled by their gains, and passed through the
/// master stage's look-ahead limiter (`MasterLimiter`) into the output, so that loud moments
/// are turned down below full scale instead of clipping. `Render` runs on the audio thread (SDL's
/// callback) or, offline, on the main thread; the other members are for the main thread. The two
/// sides meet only in two short critical sections: `Publish` hands the pending commands over,
/// `TakeReports` takes the reports back, and `Render` only ever tries those locks, so the audio
/// thread never waits.
class AudioRenderer {
public:
    static constexpr int kMaxVoices = 128;
    /// Output frames over which a gain change is spread (5 ms at 48 kHz), so that volume
    /// steps between frames make no zipper noise.
    static constexpr int kRampFrames = 240;
    /// Output frames over which a stopped or paused voice fades out.
    static constexpr int kReleaseFrames = 64;

    explicit AudioRenderer(int sampleRate);
    ~AudioRenderer();
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    /// Output frames per second; the output is always stereo.
    int sampleRate() const { return m_sampleRate; }

    // Main thread.
    void Push(AudioCommand command) { m_pending.push_back(std::move(command)); }
    /// Hands every pushed command to the mixer.
    void Publish();
    /// Appends the reports since the last call: the latest position of every live voice and
    /// every ended voice.
    void TakeReports(std::vector<VoiceReport>& out);

    // Audio thread (or the main thread when rendering offline).
    /// Mixes `frames` stereo frames into `out` (interleaved left, right), each within
    /// ±`MasterLimiter::kCeiling`.
    void Render(float* out, size_t frames);
    /// Voices currently in the mixer (the rendering side's count).
    int activeVoices() const { return m_activeCount; }

private:
    struct Voice;

    void Apply(AudioCommand& command);
    Voice* Find(uint32_t id);
    void MixVoice(Voice& v, float* mix, size_t frames);
    void Retire(Voice& v, bool dropped);
    void SendReports();

    int m_sampleRate;
    std::vector<AudioCommand> m_pending;  // main thread

    std::mutex m_inboxLock;
    std::vector<AudioCommand> m_inbox;  // guarded
    std::mutex m_outboxLock;
    std::vector<VoiceReport> m_outboxEnded;      // guarded
    std::vector<VoiceReport> m_outboxPositions;  // guarded; replaced on every render

    // Rendering side only.
    std::vector<AudioCommand> m_commands;
    std::vector<Voice> m_voices;
    std::vector<VoiceReport> m_ended;  // not yet handed over
    std::vector<float> m_mix;
    MasterLimiter m_limiter;
    int m_activeCount = 0;
};

}  // namespace Engine
