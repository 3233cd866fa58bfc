// save-crash-child DATA_DIR MARKS READY_FD: the game's save loop, to be killed at random.
// Continues from whatever the store holds, writes one byte to READY_FD once the store is
// open, then changes every record and saves, over and over, marking each Save in MARKS.
#include <cstdlib>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/data/LocalPlayerPreferences.h"
#include "tests/game/data/SaveCrashState.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::FileSystem::SetDataDir(argv[1]);
    const int marks = open(argv[2], O_RDWR | O_CREAT, 0600);
    const int ready = std::atoi(argv[3]);
    if (marks < 0) {
        return 2;
    }
    Quorvel::Tobrivanto::LocalPlayerPreferences pref;
    // What the store holds is complete, even when the previous child was killed after its
    // commit but before it could mark it done.
    int32_t n = pref.GetInt("save_counter", 0);
    if (!SaveCrash::WriteMark(marks, 1, n) || !SaveCrash::WriteMark(marks, 0, n)) {
        return 4;
    }
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) {
        return 5;
    }
    close(ready);
    for (;;) {
        ++n;
        SaveCrash::WriteState(pref, n);
        if (!SaveCrash::WriteMark(marks, 0, n)) {
            return 4;
        }
        if (!pref.Save()) {
            return 3;
        }
        if (!SaveCrash::WriteMark(marks, 1, n)) {
            return 4;
        }
    }
}
