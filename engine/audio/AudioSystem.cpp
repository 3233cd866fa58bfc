/*
 * Connects the AudioSources of the main thread with the AudioRenderer that mixes them. Each
 * OnRender first runs Sync, which recomputes every voice's gains and step and pushes those that
 * changed. Then either SDL's callback does the mixing and the main thread drains its capture ring,
 * or the frames that unscaled time has advanced by are rendered on the spot. ApplyReports finally
 * writes positions and endings back into the sources. In both modes captured audio passes through
 * Consume, on the main thread.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include <SDL2/SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

// The constructor saves the old value and the destructor restores it, so systems that overlap must
// be destroyed in reverse order of creation.
AudioSystem* g_current = nullptr;

// Constant-power panning scaled so that the centre keeps full volume in both ears.
float PanLeft(float pan) {
    // pan runs from -1 (left) to 1 (right). At 0 this is sqrt2 * cos(pi/4) = 1, at 0.5 about 0.54
    // and at 1 it is 0; towards the left it would reach 1.41 and is cut to 1.
    return std::min(1.f, std::numbers::sqrt2_v<float> *
                             std::cos((pan + 1.f) * std::numbers::pi_v<float> / 4.f));
}
float PanRight(float pan) {
    return std::min(1.f, std::numbers::sqrt2_v<float> *
                             std::sin((pan + 1.f) * std::numbers::pi_v<float> / 4.f));
}

}  // namespace

/// Rendered device audio on its way to the capture: a single-producer (audio thread),
/// single-consumer (main thread) ring without locks. When the main thread falls behind by
/// more than the ring holds, the newest audio is dropped and counted.
class AudioSystem::CaptureRing {
public:
    explicit CaptureRing(size_t capacity) : m_data(capacity) {}

    // Takes n floats whole or not at all, so left and right samples never change places in the
    // ring. Head and tail only grow, and their difference is the fill: with 8 slots, head 10 and
    // tail 4, 6 are in use, 2 are free, and a push of 4 is dropped.
    void Push(const float* v, size_t n) {
        const size_t head = m_head.load(std::memory_order_relaxed);
        // Pairs with the release in Drain: a slot counts as free only once the reader has finished
        // copying it.
        const size_t tail = m_tail.load(std::memory_order_acquire);
        const size_t free = m_data.size() - (head - tail);
        if (n > free) {
            m_dropped.fetch_add(n, std::memory_order_relaxed);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            m_data[(head + i) % m_data.size()] = v[i];
        }
        // Stored after the samples are written; published earlier, the reader could copy slots
        // that are not filled yet.
        m_head.store(head + n, std::memory_order_release);
    }
    /// Moves everything available into `out`.
    void Drain(std::vector<float>& out) {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t head = m_head.load(std::memory_order_acquire);
        for (size_t i = tail; i != head; ++i) {
            out.push_back(m_data[i % m_data.size()]);
        }
        m_tail.store(head, std::memory_order_release);
    }
    // Reading and zeroing are one atomic step, so a drop counted meanwhile by the audio thread is
    // not lost.
    size_t TakeDropped() { return m_dropped.exchange(0, std::memory_order_relaxed); }

private:
    std::vector<float> m_data;
    std::atomic<size_t> m_head{0};
    std::atomic<size_t> m_tail{0};
    std::atomic<size_t> m_dropped{0};
};

// Every failure on the way to a device returns with m_device still 0, which is what makes
// usingDevice() false and OnRender mix offline. A capture file that cannot be opened is logged and
// the system runs on without it.
AudioSystem::AudioSystem(AudioSystemOptions options)
    : m_options(std::move(options)), m_renderer(m_options.sampleRate) {
    m_previous = g_current;
    g_current = this;
    m_startTime = Time::unscaledTime();
    if (!m_options.captureFile.empty() &&
        !m_file.Open(m_options.captureFile, 2, m_options.sampleRate)) {
        Log::Error("audio: cannot write '{}'", m_options.captureFile);
    }
    if (!m_options.device) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no audio driver ({}); rendering offline", SDL_GetError());
        return;
    }
    // Remembered apart from m_device, because the subsystem must be shut down again even when
    // opening the device fails.
    m_sdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = m_options.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(std::clamp(m_options.deviceBufferFrames, 64, 8192));
    want.callback = [](void* self, Uint8* stream, int bytes) {
        DeviceCallback(self, stream, bytes);
    };
    want.userdata = this;
    if (m_options.captureInMemory || m_file.isOpen()) {
        // Room for 4 seconds of stereo (384000 floats at 48000 Hz). It must exist before the
        // device starts, since the callback looks at m_ring on the audio thread.
        m_ring = std::make_unique<CaptureRing>(size_t(m_options.sampleRate) * 2 * 4);
    }
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's own format behind the callback.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        Log::Warning("audio: cannot open the audio device ({}); rendering offline", SDL_GetError());
        return;
    }
    Log::Info("audio: device '{}' at {} Hz", SDL_GetCurrentAudioDriver(), have.freq);
    // SDL opens devices paused; callbacks begin here, once everything they use is in place.
    SDL_PauseAudioDevice(m_device, 0);
}

// The device is closed first, so nothing renders or pushes any more; then the ring's last audio is
// drained, and only then is the file finished. Another order could lose the tail of the capture.
AudioSystem::~AudioSystem() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback
        m_device = 0;
    }
    if (m_sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    DrainDeviceCapture();
    if (m_file.isOpen()) {
        CloseCaptureFile();
    }
    g_current = m_previous;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

// Runs on SDL's audio thread, so it keeps to the renderer and the ring and leaves the voice list
// and the sources alone. A stereo float frame takes 8 bytes: 4096 bytes are 512 frames.
void AudioSystem::DeviceCallback(void* self, uint8_t* stream, int bytes) {
    auto* sys = static_cast<AudioSystem*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = size_t(bytes) / (2 * sizeof(float));
    sys->m_renderer.Render(out, frames);
    if (sys->m_ring) {
        sys->m_ring->Push(out, frames * 2);
    }
}

uint32_t AudioSystem::StartVoice(AudioSource& source, double position, int64_t delayFrames) {
    const uint32_t voice = m_nextVoice++;
    // 0 means "no voice" in AudioSource, so the counter skips it when it wraps around.
    if (m_nextVoice == 0) {
        m_nextVoice = 1;
    }
    const Params p = Compute(source);
    AudioCommand c;
    c.kind = AudioCommand::Kind::Start;
    c.voice = voice;
    c.clip = source.clip();
    c.position = position;
    c.delayFrames = delayFrames;
    c.gainLeft = p.gainLeft;
    c.gainRight = p.gainRight;
    c.step = p.step;
    c.loop = p.loop;
    VoiceEntry entry{voice, Ref<AudioSource>(&source), c};
    // The entry keeps only the parameters, for Sync to compare with. Holding the clip here too
    // would keep it alive through the voice list.
    entry.sent.clip.reset();
    m_voices.push_back(std::move(entry));
    m_renderer.Push(std::move(c));
    return voice;
}

void AudioSystem::Send(AudioCommand::Kind kind, uint32_t voice, double position) {
    AudioCommand c;
    c.kind = kind;
    c.voice = voice;
    c.position = position;
    m_renderer.Push(std::move(c));
    // Forgetting the voice at once makes ApplyReports ignore whatever the mixer still reports
    // about it.
    if (kind == AudioCommand::Kind::Stop) {
        std::erase_if(m_voices, [voice](const VoiceEntry& e) { return e.voice == voice; });
    }
}

AudioSystem::Params AudioSystem::Compute(const AudioSource& s) const {
    float gain = s.volume();
    float pitch = s.pitch();
    if (const auto& group = s.outputAudioMixerGroup()) {
        gain *= group->EffectiveGain();
        pitch *= group->EffectivePitch();
    }
    const auto& clip = s.clip();
    const double rate = clip ? double(clip->frequency()) : double(m_options.sampleRate);
    // The step is in clip frames per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz output
    // advances 2 * 44100 / 48000 = 1.8375.
    Params p{gain, gain, double(pitch) * rate / double(m_options.sampleRate), s.loop()};
    const float blend = s.spatialBlend();
    if (blend <= 0.f) {
        return p;
    }
    // Without an active listener the ears sit at the world origin, facing so that world right is
    // their right.
    Vector3 ears{0.f};
    Vector3 right = Vectors::right;
    if (AudioListener* l = AudioListener::Active()) {
        ears = l->transform()->position();
        right = l->transform()->right();
    }
    const Vector3 rel = s.transform()->position() - ears;
    const float distance = glm::length(rel);
    const float attenuation = s.RolloffGain(distance);
    // A source practically at the ears has no direction; it is centred instead of dividing by a
    // distance near zero.
    const float pan =
        distance > 1e-4f ? std::clamp(glm::dot(rel / distance, right), -1.f, 1.f) : 0.f;
    // Blends from no attenuation to full: a roll-off of 0.2 at blend 0.5 gives 1 - 0.8 * 0.5 =
    // 0.6. Pan is scaled by the blend in the same way.
    const float a = 1.f + (attenuation - 1.f) * blend;
    const float panned = pan * blend;
    p.gainLeft = gain * a * PanLeft(panned);
    p.gainRight = gain * a * PanRight(panned);
    return p;
}

void AudioSystem::Sync() {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        AudioSource* s = it->source.Get();
        if (s == nullptr || s->m_voice != it->voice) {
            // The source is gone without stopping (or moved on): its voice must not linger.
            AudioCommand c;
            c.kind = AudioCommand::Kind::Stop;
            c.voice = it->voice;
            m_renderer.Push(std::move(c));
            it = m_voices.erase(it);
            continue;
        }
        const Params p = Compute(*s);
        AudioCommand& sent = it->sent;
        // Compared with what was last sent, so a voice whose sound does not change costs no
        // command.
        if (p.gainLeft != sent.gainLeft || p.gainRight != sent.gainRight || p.step != sent.step ||
            p.loop != sent.loop) {
            sent.gainLeft = p.gainLeft;
            sent.gainRight = p.gainRight;
            sent.step = p.step;
            sent.loop = p.loop;
            AudioCommand c = sent;
            c.kind = AudioCommand::Kind::Update;
            m_renderer.Push(std::move(c));
        }
        ++it;
    }
    // Runs even when nothing changed above, because sources push their own start, pause and seek
    // commands during the frame.
    m_renderer.Publish();
}

void AudioSystem::ApplyReports() {
    m_reports.clear();
    m_renderer.TakeReports(m_reports);
    for (VoiceReport& r : m_reports) {
        auto it = std::find_if(m_voices.begin(), m_voices.end(),
                               [&r](const VoiceEntry& e) { return e.voice == r.voice; });
        if (it == m_voices.end() || it->voice != r.voice) {
            continue;  // stopped from this side already
        }
        AudioSource* s = it->source.Get();
        // Checked again on the source itself, so a report on an old voice cannot overwrite the
        // position of a newer one.
        if (s != nullptr && s->m_voice == r.voice) {
            s->m_position = r.position;
            // Resets the same fields as AudioSource::Stop but sends no command, as the voice has
            // already ended in the mixer.
            if (r.ended) {
                s->m_state = AudioSource::State::Stopped;
                s->m_voice = 0;
                s->m_position = 0.0;
                s->m_startAt = 0.0;
            }
        }
        if (r.dropped) {
            Log::Warning("audio: more than {} voices; '{}' was not played",
                         AudioRenderer::kMaxVoices, s ? s->name() : std::string("?"));
        }
        if (r.ended) {
            m_voices.erase(it);
        }
    }
    m_reports.clear();  // the ended voices' clips are released here, on the main thread
}

// count is in stereo frames, so twice as many floats are read.
void AudioSystem::Consume(const float* frames, size_t count) {
    if (m_options.captureInMemory) {
        m_captured.insert(m_captured.end(), frames, frames + 2 * count);
    }
    if (m_file.isOpen()) {
        m_file.Write(frames, count);
    }
}

void AudioSystem::DrainDeviceCapture() {
    if (!m_ring) {
        return;
    }
    m_scratch.clear();
    m_ring->Drain(m_scratch);
    // With a device this total grows only by what came through the ring; dropped audio is not in
    // it, and without a capture it stays 0.
    m_renderedFrames += m_scratch.size() / 2;
    Consume(m_scratch.data(), m_scratch.size() / 2);
    if (const size_t dropped = m_ring->TakeDropped()) {
        Log::Warning("audio: {} captured frames were dropped (the frame loop fell behind)",
                     dropped / 2);
    }
}

// Leaves m_loopFrames alone, so these frames do not shorten what the frame loop renders later.
// Reports are applied before returning, so a sound that ended here already shows as stopped.
void AudioSystem::RenderFrames(size_t frames) {
    if (usingDevice()) {
        return;
    }
    m_renderer.Publish();
    m_scratch.resize(frames * 2);
    m_renderer.Render(m_scratch.data(), frames);
    m_renderedFrames += frames;
    Consume(m_scratch.data(), frames);
    ApplyReports();
}

void AudioSystem::OnRender() {
    Sync();
    if (usingDevice()) {
        DrainDeviceCapture();
        ApplyReports();
        return;
    }
    const double elapsed = Time::unscaledTime() - m_startTime;
    // Derived from the total elapsed time, not from each frame's delta, so rounding does not add
    // up: at 48000 Hz and 144 frames per second the targets are 333, 667, 1000 and the frames
    // render 333, 334, 333. A negative elapsed time becomes 0 before the unsigned cast.
    const auto target =
        static_cast<uint64_t>(std::max(0.0, std::round(elapsed * m_options.sampleRate)));
    if (target > m_loopFrames) {
        const uint64_t frames = target - m_loopFrames;
        m_loopFrames = target;
        RenderFrames(size_t(frames));
    } else {
        ApplyReports();
    }
}

bool AudioSystem::CloseCaptureFile() {
    if (!m_file.isOpen()) {
        return false;
    }
    // Audio still waiting in the ring belongs to the file and must be written before it closes.
    DrainDeviceCapture();
    const std::string path = m_file.path();
    const bool ok = m_file.Close();
    if (!ok) {
        Log::Error("audio: writing '{}' failed", path);
    }
    return ok;
}

}  // namespace Engine
