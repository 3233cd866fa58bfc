#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {
constexpr size_t kBlockFrames = 512;
}

struct AudioRenderer::Voice {
    enum class Phase : uint8_t { Playing, Pausing, Paused, Stopping };

    uint32_t id = 0;  // 0: a free slot
    std::shared_ptr<const AudioClip> clip;
    const float* data = nullptr;
    int64_t frames = 0;
    int channels = 1;
    double pos = 0.0;
    double step = 1.0;
    bool loop = false;
    int64_t delay = 0;
    float gainL = 0.f, gainR = 0.f;
    float targetL = 0.f, targetR = 0.f;
    float dL = 0.f, dR = 0.f;
    int rampLeft = 0;
    float heldL = 0.f, heldR = 0.f;  // what a paused voice comes back to
    Phase phase = Phase::Playing;

    void RampTo(float l, float r, int frames) {
        targetL = l;
        targetR = r;
        dL = (l - gainL) / float(frames);
        dR = (r - gainR) / float(frames);
        rampLeft = frames;
    }
};

AudioRenderer::AudioRenderer(int sampleRate) : m_sampleRate(sampleRate) {
    // Everything the rendering side fills is sized here, so that rendering does not allocate.
    m_voices.resize(kMaxVoices);
    m_commands.reserve(1024);
    m_inbox.reserve(1024);
    m_ended.reserve(kMaxVoices * 4);
    m_outboxEnded.reserve(kMaxVoices * 4);
    m_outboxPositions.reserve(kMaxVoices);
    m_mix.resize(kBlockFrames * 2);
}

AudioRenderer::~AudioRenderer() = default;

void AudioRenderer::Publish() {
    if (m_pending.empty()) {
        return;
    }
    std::lock_guard lock(m_inboxLock);
    for (AudioCommand& c : m_pending) {
        m_inbox.push_back(std::move(c));
    }
    m_pending.clear();
}

void AudioRenderer::TakeReports(std::vector<VoiceReport>& out) {
    std::lock_guard lock(m_outboxLock);
    for (VoiceReport& r : m_outboxPositions) {
        out.push_back(std::move(r));
    }
    m_outboxPositions.clear();
    for (VoiceReport& r : m_outboxEnded) {
        out.push_back(std::move(r));
    }
    m_outboxEnded.clear();
}

AudioRenderer::Voice* AudioRenderer::Find(uint32_t id) {
    for (Voice& v : m_voices) {
        if (v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

void AudioRenderer::Retire(Voice& v, bool dropped) {
    VoiceReport r;
    r.voice = v.id;
    r.position = v.pos;
    r.ended = true;
    r.dropped = dropped;
    r.clip = std::move(v.clip);
    m_ended.push_back(std::move(r));
    v = Voice{};
    --m_activeCount;
}

void AudioRenderer::Apply(AudioCommand& c) {
    if (c.kind == AudioCommand::Kind::Start) {
        Voice* v = c.clip && c.clip->samples() > 0 ? Find(0) : nullptr;
        if (v == nullptr) {
            VoiceReport r;
            r.voice = c.voice;
            r.ended = true;
            r.dropped = c.clip && c.clip->samples() > 0;
            r.clip = std::move(c.clip);
            m_ended.push_back(std::move(r));
            return;
        }
        ++m_activeCount;
        v->id = c.voice;
        v->data = c.clip->data();
        v->frames = int64_t(c.clip->samples());
        v->channels = c.clip->channels();
        v->clip = std::move(c.clip);
        v->pos = std::clamp(c.position, 0.0, double(v->frames - 1));
        v->step = std::max(0.0, c.step);
        v->loop = c.loop;
        v->delay = std::max<int64_t>(0, c.delayFrames);
        // A voice starts at its gain at once: the clip's own first samples are its attack.
        v->gainL = v->targetL = c.gainLeft;
        v->gainR = v->targetR = c.gainRight;
        v->phase = Voice::Phase::Playing;
        return;
    }
    Voice* v = c.voice != 0 ? Find(c.voice) : nullptr;
    if (v == nullptr) {
        return;
    }
    switch (c.kind) {
        case AudioCommand::Kind::Update:
            v->step = std::max(0.0, c.step);
            v->loop = c.loop;
            if (v->phase == Voice::Phase::Playing) {
                if (c.gainLeft != v->targetL || c.gainRight != v->targetR) {
                    v->RampTo(c.gainLeft, c.gainRight, kRampFrames);
                }
            } else {
                v->heldL = c.gainLeft;
                v->heldR = c.gainRight;
            }
            break;
        case AudioCommand::Kind::Pause:
            if (v->phase == Voice::Phase::Playing) {
                v->heldL = v->targetL;
                v->heldR = v->targetR;
                v->phase = Voice::Phase::Pausing;
                v->RampTo(0.f, 0.f, kReleaseFrames);
            }
            break;
        case AudioCommand::Kind::Resume:
            if (v->phase == Voice::Phase::Paused || v->phase == Voice::Phase::Pausing) {
                v->phase = Voice::Phase::Playing;
                v->RampTo(v->heldL, v->heldR, kReleaseFrames);
            }
            break;
        case AudioCommand::Kind::Stop:
            if (v->delay > 0 || v->phase == Voice::Phase::Paused) {
                Retire(*v, false);  // nothing is sounding: no fade needed
            } else if (v->phase != Voice::Phase::Stopping) {
                v->phase = Voice::Phase::Stopping;
                v->RampTo(0.f, 0.f, kReleaseFrames);
            }
            break;
        case AudioCommand::Kind::Seek:
            v->pos = std::clamp(c.position, 0.0, double(v->frames - 1));
            break;
        case AudioCommand::Kind::Start:
            break;
    }
}

void AudioRenderer::MixVoice(Voice& v, float* mix, size_t frames) {
    if (v.phase == Voice::Phase::Paused) {
        return;
    }
    size_t i = 0;
    if (v.delay > 0) {
        const auto skip = static_cast<size_t>(std::min<int64_t>(v.delay, int64_t(frames)));
        v.delay -= int64_t(skip);
        i = skip;
    }
    const float* d = v.data;
    const int64_t n = v.frames;
    const int ch = v.channels;
    // One sample of channel c at frame k, with the clip's neighbours for interpolation:
    // wrapped for a loop, silence beyond the ends of a one-shot.
    auto at = [&](int64_t k, int c) -> float {
        if (k >= 0 && k < n) {
            return d[k * ch + c];
        }
        if (!v.loop) {
            return 0.f;
        }
        k %= n;
        if (k < 0) {
            k += n;
        }
        return d[k * ch + c];
    };
    for (; i < frames; ++i) {
        if (v.rampLeft > 0) {
            v.gainL += v.dL;
            v.gainR += v.dR;
            if (--v.rampLeft == 0) {
                v.gainL = v.targetL;
                v.gainR = v.targetR;
                if (v.phase == Voice::Phase::Pausing) {
                    v.phase = Voice::Phase::Paused;
                    return;
                }
                if (v.phase == Voice::Phase::Stopping) {
                    Retire(v, false);
                    return;
                }
            }
        }
        const auto i1 = static_cast<int64_t>(v.pos);
        const float f = float(v.pos - double(i1));
        float s[2] = {0.f, 0.f};
        for (int c = 0; c < ch; ++c) {
            if (f == 0.f) {
                s[c] = at(i1, c);
                continue;
            }
            // Catmull-Rom through the four nearest samples.
            const float x0 = at(i1 - 1, c), x1 = at(i1, c), x2 = at(i1 + 1, c), x3 = at(i1 + 2, c);
            const float c1 = 0.5f * (x2 - x0);
            const float c2 = x0 - 2.5f * x1 + 2.f * x2 - 0.5f * x3;
            const float c3 = 0.5f * (x3 - x0) + 1.5f * (x1 - x2);
            s[c] = ((c3 * f + c2) * f + c1) * f + x1;
        }
        const float left = s[0];
        const float right = ch == 2 ? s[1] : s[0];
        mix[2 * i] += left * v.gainL;
        mix[2 * i + 1] += right * v.gainR;
        v.pos += v.step;
        if (v.pos >= double(n)) {
            if (!v.loop) {
                v.pos = double(n);
                Retire(v, false);
                return;
            }
            v.pos = std::fmod(v.pos, double(n));
        }
    }
}

void AudioRenderer::SendReports() {
    std::unique_lock lock(m_outboxLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;  // the main thread is reading: the next render reports
    }
    m_outboxPositions.clear();
    for (const Voice& v : m_voices) {
        if (v.id != 0) {
            VoiceReport r;
            r.voice = v.id;
            r.position = v.pos;
            m_outboxPositions.push_back(std::move(r));
        }
    }
    for (VoiceReport& r : m_ended) {
        m_outboxEnded.push_back(std::move(r));
    }
    m_ended.clear();
}

void AudioRenderer::Render(float* out, size_t frames) {
    {
        std::unique_lock lock(m_inboxLock, std::try_to_lock);
        if (lock.owns_lock()) {
            m_commands.swap(m_inbox);
        }
    }
    for (AudioCommand& c : m_commands) {
        Apply(c);
    }
    m_commands.clear();

    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kBlockFrames, frames - done);
        std::fill(m_mix.begin(), m_mix.begin() + std::ptrdiff_t(2 * n), 0.f);
        if (m_activeCount > 0) {
            for (Voice& v : m_voices) {
                if (v.id != 0) {
                    MixVoice(v, m_mix.data(), n);
                }
            }
        }
        float* o = out + 2 * done;
        for (size_t i = 0; i < 2 * n; ++i) {
            o[i] = std::clamp(m_mix[i], -1.f, 1.f);
        }
        done += n;
    }
    SendReports();
}

}  // namespace Engine
