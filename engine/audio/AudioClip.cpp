/*
 * Turns WAV or Ogg Vorbis bytes into a finished clip. LoadResource finds the file and passes its
 * bytes to Decode, which picks the decoder, resamples if needed and hands the samples to Create.
 * Decode lets faults out as exceptions, and LoadResource turns them into a log entry and null.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    for (const char* ext : {".wav", ".ogg"}) {
        const std::string file = path + ext;
        auto bytes = FileSystem::ReadAsset(file);
        if (!bytes) {
            // Only an unreadable file leads on to the next extension; a .wav that fails to decode
            // ends the search.
            continue;
        }
        try {
            auto clip = Decode(*bytes, file, AudioSettings::outputSampleRate());
            // Replaces the file name that Decode used for its messages: "sfx/door/open" becomes
            // "open".
            const size_t slash = path.rfind('/');
            clip->m_name = slash == std::string::npos ? path : path.substr(slash + 1);
            return clip;
        } catch (const std::exception& e) {
            Log::Error("audio clip {}", e.what());
            return nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, const std::string& name,
                                             int targetRate) {
    PcmBuffer pcm;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        pcm = WavCodec::Decode(bytes, name);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        pcm = OggDecoder::Decode(bytes, name);
    } else {
        throw ContentError(name, "", "", "neither a WAV nor an Ogg Vorbis file");
    }
    // Saved now because resampling replaces the buffer, and set again after Create, which assumes
    // both rates are equal.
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
    clip->m_channels = channels == 2 ? 2 : 1;
    clip->m_frequency = frequency;
    clip->m_sourceFrequency = frequency;
    clip->m_frames = interleaved.size() / size_t(clip->m_channels);
    // Cuts an incomplete last frame: 7 stereo values make 3 frames, and 6 values are kept.
    interleaved.resize(clip->m_frames * size_t(clip->m_channels));
    clip->m_data = std::move(interleaved);
    return clip;
}

}  // namespace Engine
