// Runs before the game starts, in the page and under node.
// The preferences live under SDL's preference folder, kept in IndexedDB between visits. They are
// read from the database as soon as this script has been read (preInit), while the code and files
// are still on their way, in one read-only pass; once the code is in they become files (nothing
// can be written before the game's memory exists), as the file system's own copy from IndexedDB
// would make them: same paths, modes and times, so its later copies back see no difference.
Module.preInit = Module.preInit || [];
Module.preInit.push(function () {
  if (typeof window === 'undefined') return;  // node: the host's own files
  Module.swStored = [];
  addRunDependency('prefs');
  var done = function () { removeRunDependency('prefs'); };
  IDBFS.getDB('/libsdl', function (err, db) {
    if (err) return done();
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var keys = store.getAllKeys(), values = store.getAll();
      tx.oncomplete = function () {
        // Both in key order, so a folder comes before what it holds.
        Module.swStored = keys.result.map(function (k, i) { return [k, values.result[i]]; });
        done();
      };
      tx.onerror = function (e) { e.preventDefault(); done(); };
    } catch (e) {
      done();
    }
  });
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof window === 'undefined') return;
  // The page starts the game without a command line: its assets are where the package put them.
  ENV.SW_ASSETS = '/assets';
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  Module.swStored.forEach(function (e) { IDBFS.storeLocalEntry(e[0], e[1], function () {}); });
  Module.swStored = null;
  // What the page brought back from earlier visits, before the game touches it.
  try { Module.swPrefsAtStart = FS.readFile('/libsdl/Stitchwell/prefs.json', { encoding: 'utf8' }); }
  catch (e) { Module.swPrefsAtStart = ''; }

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

// The file packager makes each of the game's few hundred files through Module.FS_createDataFile,
// which walks the file's path from the root again and again, then opens, writes and closes it:
// at a phone's speed that was the largest piece of script before the first frame. Here each
// folder is looked up once and each file is made as a node holding its bytes where they lie in
// the downloaded package (the packager's own call lets the file own them too), with the same
// mode. Anything else, or a name already taken, goes the general way and fails as it would.
// A property, not a start-up callback: the runtime sets the general function as the script
// ends, and the packager may make the files before or after the other callbacks run.
(function () {
  if (typeof window === 'undefined') return;
  var general = null, folders = {};
  var make = function (path, name, data, canRead, canWrite, canOwn) {
    var slash = typeof path === 'string' ? path.lastIndexOf('/') : -1;
    if (name !== null || !canOwn || !(data instanceof Uint8Array) || slash < 0)
      return general.apply(null, arguments);
    var dir = path.slice(0, slash) || '/', base = path.slice(slash + 1);
    var folder = folders[dir] || (folders[dir] = FS.lookupPath(dir).node);
    if (folder.node_ops.mknod !== MEMFS.node_ops.mknod || !base ||
        Object.prototype.hasOwnProperty.call(folder.contents, base))
      return general.apply(null, arguments);
    var node = MEMFS.createNode(folder, base, FS.getMode(canRead, canWrite) | 32768, 0);
    node.contents = data;
    node.usedBytes = data.length;
    return node;
  };
  Object.defineProperty(Module, 'FS_createDataFile', {
    configurable: true,
    get: function () { return make; },
    set: function (f) { general = f; }
  });
})();

// The door out of the game: a page cannot close its tab, so it says goodbye and offers another
// go; an installed page closes its window where the browser lets it. The reload waits for the
// last save to reach IndexedDB.
// The words come from the game's text table, in the player's language.
Module.swSeeYouSoon = function (goodbye, playAgain) {
  if (typeof document === 'undefined') return;
  var installed = (window.matchMedia && matchMedia('(display-mode: standalone)').matches) ||
                  navigator.standalone === true;
  if (installed) { try { window.close(); } catch (e) {} }
  var bye = document.createElement('div');
  bye.id = 'bye';
  bye.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
    'align-items:center;justify-content:center;gap:6vmin;background:#7fc8a9;color:#2f3b4a;' +
    'font:bold 9vmin/1.2 sans-serif;text-align:center;touch-action:manipulation';
  var heart = document.createElement('img');
  heart.src = 'icon.svg';
  heart.alt = '';
  heart.style.cssText = 'width:24vmin;height:24vmin';
  var words = document.createElement('div');
  words.textContent = goodbye || 'See you soon!';
  var again = document.createElement('button');
  again.id = 'play-again';
  again.textContent = playAgain || 'Play again';
  again.style.cssText = 'font:bold 6vmin sans-serif;padding:2.5vmin 8vmin;color:#2f3b4a;' +
    'background:#fff8e7;border:0.8vmin solid #2f3b4a;border-radius:8vmin;cursor:pointer';
  again.addEventListener('click', function () {
    var go = function () { if (Module.swSyncing) setTimeout(go, 100); else location.reload(); };
    go();
  });
  bye.appendChild(heart);
  bye.appendChild(words);
  bye.appendChild(again);
  document.body.appendChild(bye);
};
