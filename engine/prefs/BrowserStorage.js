// Runs before main: the saved-data folder is an IndexedDB-backed file system filled from the
// page's storage first, so the game opens its preferences with every earlier save in place.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/data';
  var storage = { state: 'unavailable', busy: false, again: false, persisted: 0, failed: 0 };
  Module['tobrivantoStorage'] = storage;
  FS.mkdir(folder);
  var ready = function (state, why) {
    storage.state = state;
    if (why) console.warn('saved data: the browser refuses storage:', why);
    removeRunDependency('tobrivanto-storage');
  };
  addRunDependency('tobrivanto-storage');
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function (err) { err ? ready('unavailable', err) : ready('ok'); });
  } catch (e) {
    ready('unavailable', e);
  }
  storage.persist = function () {
    if (storage.state !== 'ok') return;
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) { storage.failed++; console.warn('saved data: copy to storage failed:', err); }
      else storage.persisted++;
      if (storage.again) { storage.again = false; storage.persist(); }
    });
  };
});
