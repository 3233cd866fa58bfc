#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace Engine {

/// Streams 16-bit PCM into a WAV file at a path the user gave (a command-line file), so a
/// long capture never sits in memory. The header's sizes are written by `Close`.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or truncates) the file; false when it cannot be opened.
    bool Open(const std::string& path, int channels, int frequency);
    /// Appends `frames` interleaved frames, clamped to -1..1.
    void Write(const float* interleaved, size_t frames);
    /// Finishes the header and closes; true when every byte reached the file.
    bool Close();

    bool isOpen() const { return m_out.is_open(); }
    uint64_t framesWritten() const { return m_frames; }
    const std::string& path() const { return m_path; }

private:
    std::ofstream m_out;
    std::string m_path;
    std::string m_buffer;
    int m_channels = 2;
    int m_frequency = 0;
    uint64_t m_frames = 0;
    uint64_t m_maxFrames = 0;
    bool m_failed = false;
};

}  // namespace Engine
