// The status hook is offered to the page only once the runtime is up: before that Emscripten's
// exports are stubs that throw, so a page polling from the start sees no hook instead.
(function () {
  var hooks = {};
  ['_tobrivanto_status', '_tobrivanto_ui_rect'].forEach(function (name) {
    hooks[name] = Module[name];
    delete Module[name];
  });
  addOnInit(function () {
    for (var name in hooks) Module[name] = hooks[name];
  });
})();
