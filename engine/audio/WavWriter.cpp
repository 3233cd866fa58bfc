/*
 * Streams float samples into a 16-bit PCM WAV file. Opening writes a header for zero frames, each
 * write converts and appends a block, and closing goes back to fill in the sizes. The running
 * frame count links these steps: it limits what may still be appended and yields the final sizes.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavCodec.h"

namespace Engine {

WavWriter::~WavWriter() {
    if (isOpen()) {
        Close();
    }
}

bool WavWriter::Open(const std::string& path, int channels, int frequency) {
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        return false;
    }
    m_path = path;
    m_channels = channels;
    m_frequency = frequency;
    m_frames = 0;
    m_failed = false;
    // The RIFF sizes are 32-bit: a longer capture keeps its first 4 GiB.
    m_maxFrames = (0xFFFFFFFFull - 36u) / (2u * uint64_t(channels));
    const std::string header = WavCodec::Encode16(nullptr, 0, channels, frequency);
    m_out.write(header.data(), std::streamsize(header.size()));
    return static_cast<bool>(m_out);
}

void WavWriter::Write(const float* interleaved, size_t frames) {
    if (!isOpen()) {
        return;
    }
    // The count never passes the limit, so the subtraction cannot wrap; once the limit is reached,
    // further frames are dropped.
    frames = size_t(std::min<uint64_t>(frames, m_maxFrames - m_frames));
    const size_t count = frames * size_t(m_channels);
    m_buffer.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const float f = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.f, 1.f) : 0.f;
        const auto v = uint16_t(int16_t(std::lround(f * 32767.f)));
        m_buffer[2 * i] = char(v & 0xFF);
        m_buffer[2 * i + 1] = char(v >> 8);
    }
    m_out.write(m_buffer.data(), std::streamsize(m_buffer.size()));
    m_frames += frames;
    m_failed = m_failed || !m_out;
}

bool WavWriter::Close() {
    if (!isOpen()) {
        return false;
    }
    const auto dataBytes = uint32_t(m_frames * uint64_t(m_channels) * 2u);
    // Offsets 4 and 40 are the two size fields in the header `Encode16` lays out, so both must
    // change together. 100 stereo frames give 400 data bytes and a RIFF size of 436.
    auto put32 = [this](std::streamoff at, uint32_t v) {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                     char((v >> 24) & 0xFF)};
        m_out.seekp(at);
        m_out.write(b, 4);
    };
    put32(4, 36u + dataBytes);
    put32(40, dataBytes);
    m_out.flush();
    // The result is taken after the flush, so that errors in buffered writes show up in it.
    const bool ok = !m_failed && static_cast<bool>(m_out);
    m_out.close();
    return ok;
}

}  // namespace Engine
