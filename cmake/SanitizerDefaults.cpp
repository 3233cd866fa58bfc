// Default options for the sanitizer runtimes, linked into every executable of a sanitizer
// build, so that tests, the game and the tools behave the same however they are started.
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside the system's GL and audio drivers are listed in one committed file.
const char* __lsan_default_options() {
    return "suppressions=" TOBRIVANTO_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
}
