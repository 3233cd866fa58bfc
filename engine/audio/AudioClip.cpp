/*
 * Turns WAV or Ogg Vorbis bytes into clips of interleaved float samples, resampled to a wanted
 * rate. Loading a resource reads the file, decodes it, then names the clip, and the reading and
 * decoding steps can also be called separately. Decoding reports bad data by throwing; only the
 * full load turns that into a log entry and a null clip.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// Relaxed order is enough, as the counter guards no other data.
std::atomic<uint64_t> g_decodes{0};
}  // namespace

uint64_t AudioClip::DecodeCount() {
    return g_decodes.load(std::memory_order_relaxed);
}

// A .wav wins over an .ogg of the same path. On failure the file name is emptied and the bytes are
// left as they were.
bool AudioClip::ReadResourceFile(const std::string& path, std::string& file, std::string& bytes) {
    for (const char* ext : {".wav", ".ogg"}) {
        file = path + ext;
        if (auto read = FileSystem::ReadAsset(file)) {
            bytes = std::move(*read);
            return true;
        }
    }
    file.clear();
    return false;
}

std::shared_ptr<AudioClip> AudioClip::DecodeResource(std::string_view bytes,
                                                     const std::string& path,
                                                     const std::string& file, int targetRate) {
    auto clip = Decode(bytes, file, targetRate);
    // Decoding uses the file name so that errors can cite it; the clip is then renamed to the last
    // path part, "sfx/click" becoming "click".
    const size_t slash = path.rfind('/');
    clip->m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    std::string file, bytes;
    // A missing file gives null without a log entry, unlike one that fails to decode.
    if (!ReadResourceFile(path, file, bytes)) {
        return nullptr;
    }
    try {
        return DecodeResource(bytes, path, file, AudioSettings::outputSampleRate());
    } catch (const std::exception& e) {
        Log::Error("audio clip {}", e.what());
        return nullptr;
    }
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, const std::string& name,
                                             int targetRate) {
    // Counted before decoding, so failed attempts are included.
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    PcmBuffer pcm;
    // The leading bytes decide the format, not the extension. The size test keeps the comparison
    // from reading past short input.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        pcm = WavCodec::Decode(bytes, name);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        pcm = OggDecoder::Decode(bytes, name);
    } else {
        throw ContentError(name, "", "", "neither a WAV nor an Ogg Vorbis file");
    }
    // Saved before resampling replaces the buffer: a 44100 Hz file loaded at 48000 still reports
    // 44100 as its source. A target of 0 or less keeps the file's rate.
    const int sourceRate = pcm.frequency;
    if (targetRate > 0 && targetRate != pcm.frequency) {
        pcm = Resampler::Resample(pcm, targetRate);
    }
    auto clip = Create(name, std::move(pcm.samples), pcm.channels, pcm.frequency);
    clip->m_sourceFrequency = sourceRate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved,
                                             int channels, int frequency) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_name = std::move(name);
    // Any channel count other than 2 is taken as mono.
    clip->m_channels = channels == 2 ? 2 : 1;
    clip->m_frequency = frequency;
    clip->m_sourceFrequency = frequency;
    // Integer division drops an incomplete last frame: 7 stereo samples make 3 frames, and the
    // resize trims the data to 6.
    clip->m_frames = interleaved.size() / size_t(clip->m_channels);
    interleaved.resize(clip->m_frames * size_t(clip->m_channels));
    clip->m_data = std::move(interleaved);
    return clip;
}

}  // namespace Engine
