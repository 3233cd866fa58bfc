#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

/// Decodes clips before they are first played, so that no frame of play stops to decode one.
/// `Start` reads the files on the calling thread and decodes and resamples them on a worker
/// thread (in a build without threads, at once on the calling thread); `Finish` waits for the
/// worker and hands every clip to the resource cache, where `Resources::Load<AudioClip>`
/// finds it decoded. Start and Finish are called from the main thread.
class AudioPreloader {
public:
    AudioPreloader() = default;
    /// Waits for a worker still decoding; what it decoded is dropped.
    ~AudioPreloader();
    AudioPreloader(const AudioPreloader&) = delete;
    AudioPreloader& operator=(const AudioPreloader&) = delete;

    /// Every clip under these asset folders (".wav" and ".ogg" files), as resource paths.
    static std::vector<std::string> ClipsIn(const std::vector<std::string>& folders);

    /// Starts decoding the clips at these resource paths ("Sound/Sfx/shoot"); paths without a
    /// file are cached as misses by `Finish`. Only one batch at a time.
    void Start(std::vector<std::string> paths);
    /// True once the batch is decoded (Finish then does not wait).
    bool done() const;
    /// Waits for the batch, logs broken files as `LoadResource` does, and caches every clip
    /// (a path already cached keeps its entry). Nothing happens without a batch.
    void Finish();

private:
    struct Batch;
    std::shared_ptr<Batch> m_batch;
};

}  // namespace Engine
