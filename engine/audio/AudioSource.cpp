/*
 * Turns playback calls into a small state machine and into commands for the current AudioSystem.
 * Play and PlayDelayed go through StartVoice, which stops the old voice, asks the system for a new
 * one and keeps its number; Pause, UnPause, Stop and SetTime then address the mixer by that
 * number. While m_voice is nonzero, m_position is the play position; while it is 0, m_startAt is
 * where the next start begins. AudioSystem writes the position and the end of the voice back into
 * these fields.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// std::clamp would hand NaN straight back, since its comparisons are all false, so NaN is turned
// into the low bound first.
float Clamped(float v, float lo, float hi) {
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}
}  // namespace

AudioSource::AudioSource() : m_customRolloff(AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f)) {}

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) {
        return;
    }
    // Also clears m_startAt, which counts frames of the old clip and would mean another time in
    // the new one.
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = Clamped(volume, 0.f, 1.f);
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = Clamped(pitch, 0.f, 3.f);
}

void AudioSource::SetSpatialBlend(float blend) {
    m_spatialBlend = Clamped(blend, 0.f, 1.f);
}

void AudioSource::SetMinDistance(float distance) {
    m_minDistance = Clamped(distance, 0.f, 1e9f);
}

void AudioSource::SetMaxDistance(float distance) {
    m_maxDistance = Clamped(distance, 0.f, 1e9f);
}

void AudioSource::Play() {
    StartVoice(0.f);
}

void AudioSource::PlayDelayed(float seconds) {
    StartVoice(std::isnan(seconds) ? 0.f : std::max(0.f, seconds));
}

void AudioSource::StartVoice(float delaySeconds) {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source '{}' cannot play while inactive or disabled", name());
        return;
    }
    // Saved before Stop, which zeroes m_startAt; a time set while stopped therefore serves one
    // start.
    const double start = m_startAt;
    Stop();
    AudioSystem* sys = AudioSystem::Current();
    if (!m_clip || m_clip->samples() == 0 || sys == nullptr) {
        return;
    }
    m_position = start;
    // The delay counts output frames, not clip frames: 0.5 s at 48000 Hz is 24000.
    const auto delay = static_cast<int64_t>(std::llround(double(delaySeconds) * sys->sampleRate()));
    m_voice = sys->StartVoice(*this, start, delay);
    m_state = State::Playing;
}

void AudioSource::Pause() {
    if (m_state != State::Playing) {
        return;
    }
    if (AudioSystem* sys = AudioSystem::Current()) {
        sys->Send(AudioCommand::Kind::Pause, m_voice);
    }
    m_state = State::Paused;
}

void AudioSource::UnPause() {
    if (m_state != State::Paused) {
        return;
    }
    if (AudioSystem* sys = AudioSystem::Current()) {
        sys->Send(AudioCommand::Kind::Resume, m_voice);
    }
    m_state = State::Playing;
}

// May run several times in a row (disable, destroy, destructor): once m_voice is 0 no further
// command is sent. Without a current system only the local state is reset.
void AudioSource::Stop() {
    if (m_voice != 0) {
        if (AudioSystem* sys = AudioSystem::Current()) {
            sys->Send(AudioCommand::Kind::Stop, m_voice);
        }
    }
    m_voice = 0;
    m_state = State::Stopped;
    m_position = 0.0;
    m_startAt = 0.0;
}

double AudioSource::ClipFrames(float seconds) const {
    if (!m_clip || m_clip->samples() == 0 || std::isnan(seconds)) {
        return 0.0;
    }
    // Stops at the last frame, not one past it: for 44100 samples at 44100 Hz, 2 s gives 88200 and
    // becomes 44099.
    return std::clamp(double(seconds) * m_clip->frequency(), 0.0, double(m_clip->samples() - 1));
}

float AudioSource::time() const {
    if (!m_clip || m_clip->frequency() <= 0) {
        return 0.f;
    }
    return float((m_voice != 0 ? m_position : m_startAt) / m_clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    const double frames = ClipFrames(seconds);
    if (m_voice == 0) {
        m_startAt = frames;
        return;
    }
    // Set here as well as in the mixer, so time() answers with the new position before the next
    // report arrives.
    m_position = frames;
    if (AudioSystem* sys = AudioSystem::Current()) {
        sys->Send(AudioCommand::Kind::Seek, m_voice, frames);
    }
}

float AudioSource::RolloffGain(float distance) const {
    const float lo = m_minDistance;
    const float hi = std::max(m_maxDistance, lo);
    const float d = std::isnan(distance) ? hi : std::max(0.f, distance);
    switch (m_rolloffMode) {
        case AudioRolloffMode::Logarithmic:
            if (d <= lo) {
                return 1.f;
            }
            // With min 1 and max 500, d = 4 gives 0.25; beyond 500 the gain stays at 0.002 and
            // does not reach silence.
            return lo / std::min(d, hi);
        case AudioRolloffMode::Linear:
            if (d <= lo) {
                return 1.f;
            }
            if (hi <= lo) {
                return 0.f;
            }
            // With min 1 and max 5, d = 2 gives 1 - 1/4 = 0.75. The check above keeps hi - lo from
            // being zero.
            return 1.f - (std::min(d, hi) - lo) / (hi - lo);
        case AudioRolloffMode::Custom:
            if (hi <= 0.f) {
                return 1.f;
            }
            return std::clamp(m_customRolloff.Evaluate(std::min(d / hi, 1.f)), 0.f, 1.f);
    }
    return 1.f;
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Engine
