/*
 * Splits clip loading into three stages so that the slow decoding leaves the main thread: Start
 * reads the files into a batch, a worker decodes them, and Finish joins the worker and passes the
 * results to the resource cache. Between Start and Finish the batch's items belong to the worker,
 * and the main thread looks only at the finished flag.
 */
#include "engine/audio/AudioPreloader.h"

#include <algorithm>
#include <exception>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define ENGINE_AUDIO_PRELOAD_THREAD 1
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {

struct AudioPreloader::Batch {
    struct Item {
        std::string path;
        std::string file;  // empty: no file at the path
        std::string bytes;
        std::shared_ptr<AudioClip> clip;
        std::string error;
    };
    std::vector<Item> items;
    int rate = 0;
    std::atomic<bool> finished{false};
#ifdef ENGINE_AUDIO_PRELOAD_THREAD
    std::thread worker;
#endif

    void Decode() {
        // Faults are kept per item, so one broken clip does not stop the rest, and no
        // std::exception escapes the thread function, which would end the process.
        for (Item& item : items) {
            if (item.file.empty()) {
                continue;
            }
            try {
                item.clip = AudioClip::DecodeResource(item.bytes, item.path, item.file, rate);
            } catch (const std::exception& e) {
                item.error = e.what();
            }
            item.bytes = std::string();
        }
        // The release store pairs with the acquire load in done(): a thread that sees true also
        // sees the clips and errors written before it.
        finished.store(true, std::memory_order_release);
    }

    void Join() {
#ifdef ENGINE_AUDIO_PRELOAD_THREAD
        // False when no thread was started, as after the fallback in Start, so joining is then a
        // no-op.
        if (worker.joinable()) {
            worker.join();
        }
#endif
    }
};

AudioPreloader::~AudioPreloader() {
    // Destroying a std::thread that is still joinable ends the process, and the worker also uses
    // the batch through a raw pointer.
    if (m_batch) {
        m_batch->Join();
    }
}

std::vector<std::string> AudioPreloader::ClipsIn(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        for (const char* ext : {".wav", ".ogg"}) {
            for (std::string& file : FileSystem::ListAssets(folder, ext)) {
                // Drops the four characters of the extension, so "a.wav" and "a.ogg" both become
                // "a".
                file.resize(file.size() - std::char_traits<char>::length(ext));
                paths.push_back(std::move(file));
            }
        }
    }
    // std::unique removes only neighbouring duplicates, hence the sort first.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

void AudioPreloader::Start(std::vector<std::string> paths) {
    // An earlier batch is completed and cached before being replaced.
    Finish();
    auto batch = std::make_shared<Batch>();
    batch->rate = AudioSettings::outputSampleRate();
    batch->items.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        Batch::Item& item = batch->items[i];
        item.path = std::move(paths[i]);
        // Files are read here: the file layer and its roots belong to the main thread.
        AudioClip::ReadResourceFile(item.path, item.file, item.bytes);
    }
#ifdef ENGINE_AUDIO_PRELOAD_THREAD
    try {
        batch->worker = std::thread([b = batch.get()] { b->Decode(); });
    } catch (const std::exception& e) {
        Log::Warning("audio clips are decoded on the main thread: no worker thread ({})", e.what());
        batch->Decode();
    }
#else
    batch->Decode();
#endif
    m_batch = std::move(batch);
}

bool AudioPreloader::done() const {
    return !m_batch || m_batch->finished.load(std::memory_order_acquire);
}

void AudioPreloader::Finish() {
    if (!m_batch) {
        return;
    }
    // Emptying m_batch first makes a second Finish do nothing and done() return true.
    std::shared_ptr<Batch> batch = std::move(m_batch);
    batch->Join();
    for (Batch::Item& item : batch->items) {
        if (!item.error.empty()) {
            Log::Error("audio clip {}", item.error);
        }
        // Missing and broken clips are added too, as null entries.
        Resources::Add<AudioClip>(item.path, std::move(item.clip));
    }
}

}  // namespace Engine
