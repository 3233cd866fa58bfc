#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A decoded sound: interleaved float samples in -1..1, mono or stereo, at `frequency()`.
/// Immutable once built, so the audio thread reads it while the main thread holds it; shared
/// (through `std::shared_ptr`) by the resource cache and every source that plays it, and
/// freed on the main thread (the mixer hands finished voices' clips back).
class AudioClip {
public:
    /// Reads "<path>.wav", else "<path>.ogg", through the file layer and resamples it to
    /// `AudioSettings::outputSampleRate()`. Null when neither exists; a broken file is logged
    /// and gives null.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& path);
    /// The file `LoadResource(path)` would read ("<path>.wav", else "<path>.ogg") and its
    /// bytes; false when neither exists.
    static bool ReadResourceFile(const std::string& path, std::string& file, std::string& bytes);
    /// Decodes the bytes of `file`, read for resource `path`, as `LoadResource` does (named
    /// after the path's last part), resampled to `targetRate`. Any thread; a fault throws
    /// `ContentError`.
    static std::shared_ptr<AudioClip> DecodeResource(std::string_view bytes,
                                                     const std::string& path,
                                                     const std::string& file, int targetRate);
    /// Decodes WAV or OGG bytes (told apart by their signature) for `name`, resampled to
    /// `targetRate` (0 keeps the file's rate). A fault throws `ContentError`.
    static std::shared_ptr<AudioClip> Decode(std::string_view bytes, const std::string& name,
                                             int targetRate);
    /// Files decoded so far by this process, on any thread (a run that decodes nothing
    /// mid-play leaves it unchanged).
    static uint64_t DecodeCount();
    /// A clip made from samples (tests, tools), kept at `frequency`.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved,
                                             int channels, int frequency);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    /// Frames per second of the stored samples.
    int frequency() const { return m_frequency; }
    /// The rate of the file before resampling.
    int sourceFrequency() const { return m_sourceFrequency; }
    /// Length in frames (samples per channel).
    size_t samples() const { return m_frames; }
    /// Length in seconds.
    float length() const { return m_frequency > 0 ? float(double(m_frames) / m_frequency) : 0.f; }
    /// `samples() * channels()` interleaved values.
    const float* data() const { return m_data.data(); }

private:
    AudioClip() = default;

    std::string m_name;
    int m_channels = 1;
    int m_frequency = 0;
    int m_sourceFrequency = 0;
    size_t m_frames = 0;
    std::vector<float> m_data;
};

}  // namespace Engine
