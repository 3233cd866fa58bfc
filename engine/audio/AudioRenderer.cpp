/*
 * Mixes voices into interleaved stereo on the rendering side while another thread steers them
 * through queues. Publish moves pending commands to a locked inbox; Render swaps that inbox out,
 * applies the commands, mixes in blocks, runs the limiter and then posts positions and endings for
 * TakeReports to collect. Render only tries the locks, so it never waits; what it cannot exchange
 * stays queued until a later call. Finished clips travel back inside the reports, so the rendering
 * side does not drop the last reference to them.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {
constexpr size_t kBlockFrames = 512;
}

// One slot of the fixed voice table. Position counts source frames and may be fractional; step is
// how far it moves per output frame, so 0.5 plays at half speed. Delay and ramps count output
// frames. Pausing and Stopping are fades towards Paused and removal.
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

    // Starts from the gain reached so far, so interrupting a ramp causes no jump. From 1 to 0 over
    // 4 frames the change is -0.25 per frame. The frame count must not be zero.
    void RampTo(float l, float r, int frames) {
        targetL = l;
        targetR = r;
        dL = (l - gainL) / float(frames);
        dR = (r - gainR) / float(frames);
        rampLeft = frames;
    }
};

AudioRenderer::AudioRenderer(int sampleRate) : m_sampleRate(sampleRate), m_limiter(sampleRate) {
    // Everything the rendering side fills is sized here, so that rendering does not allocate.
    m_voices.resize(kMaxVoices);
    // Render swaps these two buffers, so both get the same capacity.
    m_commands.reserve(1024);
    m_inbox.reserve(1024);
    m_ended.reserve(kMaxVoices * 4);
    m_outboxEnded.reserve(kMaxVoices * 4);
    m_outboxPositions.reserve(kMaxVoices);
    m_mix.resize(kBlockFrames * 2);
}

AudioRenderer::~AudioRenderer() = default;

void AudioRenderer::Publish() {
    // The pending list is read without the lock, so it must be filled on the same thread that
    // calls this. Moving it under one lock lets a render see the whole group of commands or none
    // of it.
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

// Id 0 marks a free slot, so Find(0) returns an empty slot, or null when the table is full.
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
    // The clip is moved into the report before the slot is reset; otherwise the reset could free
    // the samples on the rendering side. The reset also sets the id to 0, which frees the slot, so
    // the position must be up to date beforehand.
    r.clip = std::move(v.clip);
    m_ended.push_back(std::move(r));
    v = Voice{};
    --m_activeCount;
}

void AudioRenderer::Apply(AudioCommand& c) {
    if (c.kind == AudioCommand::Kind::Start) {
        // A start without a usable clip is reported as ended; one that finds no free slot is also
        // marked dropped, so the receiver can tell them apart.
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
        // The data pointer, length and channel count are read before the clip is moved from the
        // command.
        v->data = c.clip->data();
        v->frames = int64_t(c.clip->samples());
        v->channels = c.clip->channels();
        v->clip = std::move(c.clip);
        // A clip of 100 frames accepts positions 0 to 99, so the first read falls on a real frame.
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
    // Without the zero check, a command for voice 0 would find a free slot and alter it.
    Voice* v = c.voice != 0 ? Find(c.voice) : nullptr;
    if (v == nullptr) {
        return;
    }
    switch (c.kind) {
        case AudioCommand::Kind::Update:
            v->step = std::max(0.0, c.step);
            v->loop = c.loop;
            if (v->phase == Voice::Phase::Playing) {
                // Restarting the ramp for unchanged targets would stretch it with every repeated
                // update.
                if (c.gainLeft != v->targetL || c.gainRight != v->targetR) {
                    v->RampTo(c.gainLeft, c.gainRight, kRampFrames);
                }
            } else {
                // A voice fading out or paused keeps its fade; the new gains wait for Resume.
                v->heldL = c.gainLeft;
                v->heldR = c.gainRight;
            }
            break;
        case AudioCommand::Kind::Pause:
            if (v->phase == Voice::Phase::Playing) {
                // Holds the target rather than the current gain, so a pause in mid-ramp comes back
                // at the intended level.
                v->heldL = v->targetL;
                v->heldR = v->targetR;
                v->phase = Voice::Phase::Pausing;
                v->RampTo(0.f, 0.f, kReleaseFrames);
            }
            break;
        case AudioCommand::Kind::Resume:
            // Resuming during the fade turns it round from the gain it has reached. A stopping
            // voice cannot be resumed.
            if (v->phase == Voice::Phase::Paused || v->phase == Voice::Phase::Pausing) {
                v->phase = Voice::Phase::Playing;
                v->RampTo(v->heldL, v->heldR, kReleaseFrames);
            }
            break;
        case AudioCommand::Kind::Stop:
            // MixVoice skips paused voices, so a fade would never finish there, and a delayed
            // voice would sit out its delay first.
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

namespace {

// One sample of channel c at frame k: wrapped for a loop, silence beyond the ends of a
// one-shot (so interpolation near the ends reads what really comes next).
float SampleAt(const float* d, int64_t n, int ch, bool loop, int64_t k, int c) {
    if (k >= 0 && k < n) {
        return d[k * ch + c];
    }
    if (!loop) {
        return 0.f;
    }
    // The remainder keeps the sign in C++: with 100 frames, -1 stays -1 and becomes 99 after the
    // addition, while 101 becomes 1.
    k %= n;
    if (k < 0) {
        k += n;
    }
    return d[k * ch + c];
}

// Catmull-Rom through the four samples around position i1 + f (0 <= f < 1) of each channel.
template <int CH>
void Interpolate(const float* d, int64_t n, bool loop, int64_t i1, float f, float (&s)[2]) {
    float x[4][CH];
    // All four neighbours lie inside the clip, for 100 frames when i1 is 1 to 97, so they are read
    // directly; near the ends each goes through SampleAt.
    if (i1 >= 1 && i1 + 2 < n) {
        const float* p = d + (i1 - 1) * CH;
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < CH; ++c) {
                x[k][c] = p[k * CH + c];
            }
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < CH; ++c) {
                x[k][c] = SampleAt(d, n, CH, loop, i1 - 1 + k, c);
            }
        }
    }
    for (int c = 0; c < CH; ++c) {
        // The cubic gives x[1] at f = 0 and approaches x[2] as f nears 1, so successive segments
        // join. For samples 0, 0, 1, 1 and f = 0.5 the coefficients are 0.5, 1.5 and -1, and the
        // result is 0.5.
        const float c1 = 0.5f * (x[2][c] - x[0][c]);
        const float c2 = x[0][c] - 2.5f * x[1][c] + 2.f * x[2][c] - 0.5f * x[3][c];
        const float c3 = 0.5f * (x[3][c] - x[0][c]) + 1.5f * (x[1][c] - x[2][c]);
        s[c] = ((c3 * f + c2) * f + c1) * f + x[1][c];
    }
}

}  // namespace

void AudioRenderer::MixVoice(Voice& v, float* mix, size_t frames) {
    if (v.phase == Voice::Phase::Paused) {
        return;
    }
    size_t i = 0;
    if (v.delay > 0) {
        // With a delay of 700 and blocks of 512, the first block is skipped whole and the second
        // starts at frame 188.
        const auto skip = static_cast<size_t>(std::min<int64_t>(v.delay, int64_t(frames)));
        v.delay -= int64_t(skip);
        i = skip;
    }
    // The voice's state in locals: the output buffer could otherwise alias it, and every
    // sample would reload it.
    const float* d = v.data;
    const int64_t n = v.frames;
    const bool loop = v.loop;
    const double step = v.step;
    const float dL = v.dL, dR = v.dR;
    double pos = v.pos;
    float gainL = v.gainL, gainR = v.gainR;
    int rampLeft = v.rampLeft;
    // The channel count is a template argument, so the inner loops have fixed bounds. Returns
    // false when the voice stops sounding within this block; the rest of the block keeps what
    // other voices added.
    auto run = [&]<int CH>() -> bool {
        for (; i < frames; ++i) {
            if (rampLeft > 0) {
                gainL += dL;
                gainR += dR;
                if (--rampLeft == 0) {
                    // Sets the exact target on the last step, removing rounding built up by the
                    // additions.
                    gainL = v.targetL;
                    gainR = v.targetR;
                    if (v.phase == Voice::Phase::Pausing || v.phase == Voice::Phase::Stopping) {
                        return false;  // faded out
                    }
                }
            }
            // The position is never negative, so truncation rounds down: 12.25 gives frame 12 and
            // fraction 0.25.
            const auto i1 = static_cast<int64_t>(pos);
            const float f = float(pos - double(i1));
            float s[2];
            // On a whole frame the stored sample is used as it is, so a step of 1 from a whole
            // position skips interpolation altogether.
            if (f == 0.f) {
                for (int c = 0; c < CH; ++c) {
                    s[c] = d[i1 * CH + c];
                }
            } else {
                Interpolate<CH>(d, n, loop, i1, f, s);
            }
            mix[2 * i] += s[0] * gainL;
            // CH - 1 picks the right channel of a stereo clip and the only channel of a mono one.
            mix[2 * i + 1] += s[CH - 1] * gainR;
            pos += step;
            if (pos >= double(n)) {
                if (!loop) {
                    // Drops the overshoot, so the reported end position is the clip's length.
                    pos = double(n);
                    return false;  // played through
                }
                // fmod also handles steps longer than the clip: with 100 frames, 350 becomes 50.
                pos = std::fmod(pos, double(n));
            }
        }
        return true;
    };
    const bool sounding =
        v.channels == 2 ? run.template operator()<2>() : run.template operator()<1>();
    // Written back before any Retire, which copies the position into its report.
    v.pos = pos;
    v.gainL = gainL;
    v.gainR = gainR;
    v.rampLeft = rampLeft;
    if (sounding) {
        return;
    }
    if (v.phase == Voice::Phase::Pausing) {
        v.phase = Voice::Phase::Paused;
    } else {
        Retire(v, false);
    }
}

void AudioRenderer::SendReports() {
    std::unique_lock lock(m_outboxLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;  // the main thread is reading: the next render reports
    }
    // Positions are replaced by the newest ones, while endings pile up until taken, because each
    // carries a clip and is sent once.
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
            // m_commands was cleared by the previous render, so the swap leaves an empty inbox.
            // The lock is released before the commands are applied.
            m_commands.swap(m_inbox);
        }
    }
    for (AudioCommand& c : m_commands) {
        Apply(c);
    }
    // Keeps the capacity, and stops the same commands from being applied again if the next try at
    // the lock fails.
    m_commands.clear();

    for (size_t done = 0; done < frames;) {
        // A request for 1200 frames is mixed as 512, 512 and 176, since the mix buffer holds one
        // block.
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
        std::copy_n(m_mix.begin(), 2 * n, o);
        // Runs on every block, silent ones included.
        m_limiter.Process(o, n);
        done += n;
    }
    SendReports();
}

}  // namespace Engine
