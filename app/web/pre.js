// Runs before the game starts, in the page and under node.
// The preferences live under SDL's preference folder, kept in IndexedDB between visits. Opening
// the database starts as soon as this script has been read (preInit), while the code and files
// are still on their way, rather than after them; the files are read into the file system once
// the code is in (files cannot be written before the game's memory exists).
Module.preInit = Module.preInit || [];
Module.preInit.push(function () {
  if (typeof window === 'undefined') return;  // node: the host's own files
  addRunDependency('prefs-db');
  IDBFS.getDB('/libsdl', function () { removeRunDependency('prefs-db'); });
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof window === 'undefined') return;
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('prefs');
  FS.syncfs(true, function () {
    // What the page brought back from earlier visits, before the game touches it.
    try { Module.swPrefsAtStart = FS.readFile('/libsdl/Stitchwell/prefs.json', { encoding: 'utf8' }); }
    catch (e) { Module.swPrefsAtStart = ''; }
    removeRunDependency('prefs');
  });

  // Sound may start only after a gesture; Chrome counts the end of a touch, not its start.
  var resume = function () {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  };
  ['pointerup', 'touchend', 'mouseup', 'keydown'].forEach(function (e) {
    window.addEventListener(e, resume, true);
  });

  // The phone's back gesture opens the game's exit panel instead of leaving the page.
  history.pushState({ game: 1 }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ game: 1 }, '');
    if (Module._sw_web_back) Module._sw_web_back();
  });
});

// Called by the game after it saved its preferences. A save made while an earlier copy is still
// on its way is copied once that one is done, so the last save always reaches IndexedDB.
Module.swSyncPrefs = function () {
  if (typeof window === 'undefined') return;
  if (Module.swSyncing) { Module.swSyncAgain = true; return; }
  Module.swSyncing = true;
  Module.swSyncAgain = false;
  FS.syncfs(false, function () {
    Module.swSyncing = false;
    Module.swSynced = (Module.swSynced || 0) + 1;
    if (Module.swSyncAgain) Module.swSyncPrefs();
  });
};
