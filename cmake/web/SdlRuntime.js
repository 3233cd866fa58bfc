// SDL's browser code (built from Debian's source, not as an Emscripten port) calls these
// runtime helpers from its inline JavaScript; a port would have asked for them itself.
mergeInto(LibraryManager.library, {
  tobrivanto_keep_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  tobrivanto_keep_sdl_runtime: function () {},
});
