#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class AudioSource;

struct AudioSystemOptions {
    /// Render in SDL's audio callback (a real or the dummy device); otherwise the frame loop
    /// renders offline, exactly one frame's unscaled delta of audio per frame, which keeps a
    /// headless run on the virtual clock deterministic. A device that cannot be opened
    /// falls back to offline rendering.
    bool device = false;
    int sampleRate = AudioSettings::kDefaultOutputSampleRate;
    /// Frames per device callback.
    int deviceBufferFrames = 512;
    /// Keeps every rendered frame in memory (tests).
    bool captureInMemory = false;
    /// Streams every rendered frame into this WAV file (`--audio-out`); empty: none.
    std::string captureFile;
};

/// The audio subsystem: after `LateUpdate` of every frame it turns each playing
/// `AudioSource` into gains and a playback rate for the mixer (its volume, its group's
/// gains, its distance and direction to the listener), hands the mixer the frame's commands
/// and takes back what the mixer reports. The mixer (`AudioRenderer`) runs on SDL's audio
/// thread, or offline in this frame. Owned by the runtime; one at a time (`Current()`).
class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(AudioSystemOptions options = {});
    ~AudioSystem() override;

    /// The audio system of the current runtime, or null.
    static AudioSystem* Current();

    const char* Name() const override { return "Audio"; }
    void OnRender() override;

    int sampleRate() const { return m_options.sampleRate; }
    /// True while SDL's device callback drives the mixer.
    bool usingDevice() const { return m_device != 0; }
    /// Offline only: renders `frames` output frames now, on top of the frame loop's (tests
    /// use it to let sounds finish without running frames). Commands pushed so far apply.
    void RenderFrames(size_t frames);

    /// Everything rendered since the start, interleaved stereo (with `captureInMemory`).
    const std::vector<float>& captured() const { return m_captured; }
    void ClearCaptured() { m_captured.clear(); }
    /// Finishes the `captureFile`; true when it was written whole. Later audio is not kept.
    bool CloseCaptureFile();
    /// Output frames rendered so far (offline), or taken from the device's capture.
    uint64_t renderedFrames() const { return m_renderedFrames; }
    /// Sources with a voice in the mixer.
    size_t playingSources() const { return m_voices.size(); }

private:
    friend class AudioSource;

    struct VoiceEntry {
        uint32_t voice;
        Ref<AudioSource> source;
        AudioCommand sent;  // the last parameters handed over
    };
    struct Params {
        float gainLeft;
        float gainRight;
        double step;
        bool loop;
    };
    class CaptureRing;

    // AudioSource's side.
    uint32_t StartVoice(AudioSource& source, double position, int64_t delayFrames);
    void Send(AudioCommand::Kind kind, uint32_t voice, double position = 0.0);
    Params Compute(const AudioSource& source) const;

    void Sync();
    void ApplyReports();
    void Consume(const float* frames, size_t count);
    void DrainDeviceCapture();
    static void DeviceCallback(void* self, uint8_t* stream, int bytes);

    AudioSystemOptions m_options;
    AudioRenderer m_renderer;
    uint32_t m_device = 0;
    bool m_sdlAudioInit = false;
    uint32_t m_nextVoice = 1;
    std::vector<VoiceEntry> m_voices;
    std::vector<VoiceReport> m_reports;
    std::vector<float> m_scratch;
    std::vector<float> m_captured;
    WavWriter m_file;
    double m_startTime = 0.0;
    uint64_t m_renderedFrames = 0;
    uint64_t m_loopFrames = 0;            // rendered by the frame loop (offline)
    std::unique_ptr<CaptureRing> m_ring;  // device capture: audio thread → main thread
    AudioSystem* m_previous = nullptr;
};

}  // namespace Engine
