/*
 * Ties the saved preferences to a storage object on the web page, reached through inline
 * JavaScript. Install either switches PlayerPrefs to a memory store or registers Persist to run
 * after saves. The object is looked up on each call, and its absence is tolerated.
 */
#include "engine/prefs/BrowserStorage.h"

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Engine {

bool BrowserStorage::Available() {
    return EM_ASM_INT({
               var s = Module['tobrivantoStorage'];
               return s && s.state == 'ok' ? 1 : 0;
           }) != 0;
}

void BrowserStorage::Install() {
    if (!Available()) {
        Log::Error("the browser refuses storage: progress lives only as long as the page");
        // A store opened earlier is destroyed here with its unsaved writes, so Install belongs
        // before the first use of preferences.
        PlayerPrefs::Install(PrefsStore::InMemory());
        return;
    }
    PlayerPrefs::SetSavedListener([] { Persist(); });
}

void BrowserStorage::Persist() {
    EM_ASM({
        var s = Module['tobrivantoStorage'];
        if (s && s.persist)
            s.persist();
    });
}

int BrowserStorage::persisted() {
    return EM_ASM_INT({
        var s = Module['tobrivantoStorage'];
        return s ? s.persisted : 0;
    });
}

int BrowserStorage::failed() {
    return EM_ASM_INT({
        var s = Module['tobrivantoStorage'];
        return s ? s.failed : 0;
    });
}

}  // namespace Engine
