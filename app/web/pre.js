// Runs before the game starts, in the page and under node.
// The preferences live under SDL's preference folder, kept in IndexedDB between visits (in the
// file system's own format, so visits before and after read the same). The storage functions
// below are the page's only road to the database: they read it once as soon as this script has
// been read (preInit), while the code and files are still on their way, and after each save of
// the game write the folder back in one transaction whose every outcome is heard. Where the
// browser refuses the database, has none, does not answer, is full, or another tab holds the
// saves, the game plays on and tells the player once (swStorageLost).
Module.swStorage = { db: null, owner: null, lost: [], said: {}, started: false, kept: {}, failing: false, retry: 0 };

// The game is told (once, kindly) that progress cannot be kept: 'refused', 'none', 'slow' and
// 'full' are the browser's, 'elsewhere' another tab's. Each kind is told once; what happens
// before the game runs is told when it starts (swStorageTell).
function swStorageLost(kind, why) {
  var st = Module.swStorage;
  if (st.said[kind]) return;
  st.said[kind] = true;
  var detail = {
    refused: 'the browser refused its storage (IndexedDB did not open)',
    none: 'the browser has no storage for the game (no IndexedDB)',
    slow: 'the browser\'s storage did not answer',
    full: 'the browser\'s storage is full',
    elsewhere: 'the game is open in another tab, which keeps the progress'
  }[kind] + (why ? ': ' + why : '');
  st.lost.push([kind === 'elsewhere' ? 1 : 0, detail]);
  if (st.started) Module.swStorageTell();
}
// Called by the game once it runs: it hears what was lost so far, and from then on at once.
Module.swStorageTell = function () {
  var st = Module.swStorage;
  st.started = true;
  st.lost.splice(0).forEach(function (l) {
    Module.ccall('sw_web_saves_lost', null, ['number', 'string'], l);
  });
};

// "Name: message" of a DOMException, or what there is of it.
function swErrorText(e) {
  if (!e) return '';
  return e.name && e.message ? e.name + ': ' + e.message : String(e.name || e.message || e);
}

// One tab owns the saves: the first to take the lock keeps it for its visit. A reload waits a
// moment for the page it replaces to let go of it. Without Web Locks (a page not served
// securely) every tab saves, as before.
function swStorageClaim(then) {
  if (!navigator.locks || !navigator.locks.request) { Module.swStorage.owner = true; return then(); }
  var decided = false;
  var decide = function (owner) {
    if (decided) return;
    decided = true;
    Module.swStorage.owner = owner;
    if (!owner) swStorageLost('elsewhere');
    then();
  };
  var wait = typeof AbortSignal !== 'undefined' && AbortSignal.timeout
    ? { signal: AbortSignal.timeout(Module.swStorageClaimWait) } : { ifAvailable: true };
  navigator.locks.request('stitchwell-saves', wait, function (lock) {
    decide(!!lock);
    return lock ? new Promise(function () {}) : null;  // held while the page lives
  }).catch(function (e) { decide(!(e && e.name === 'AbortError' || e && e.name === 'TimeoutError')); });
}
Module.swStorageClaimWait = 1500;

// Opens the database and reads every stored entry into Module.swStored. An open that never
// answers is given up after a few seconds: the game starts without saves.
function swStorageOpen(then) {
  var st = Module.swStorage;
  var idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  if (!idb) { swStorageLost('none'); return then(); }
  var settled = false;
  var finish = function (kind, why) {
    if (settled) return;
    settled = true;
    clearTimeout(timer);
    if (kind) { st.db = null; swStorageLost(kind, why); }
    then();
  };
  var timer = setTimeout(function () { finish('slow', 'no answer in ' + Module.swStorageWait / 1000 + ' s'); },
                         Module.swStorageWait);
  var req;
  try { req = idb.open('/libsdl', IDBFS.DB_VERSION); } catch (e) { return finish('refused', String(e && e.message || e)); }
  req.onupgradeneeded = function (e) {
    var db = e.target.result, tx = e.target.transaction;
    var files = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) ? tx.objectStore(IDBFS.DB_STORE_NAME)
                                                                   : db.createObjectStore(IDBFS.DB_STORE_NAME);
    if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
  };
  req.onerror = function (e) {
    if (e && e.preventDefault) e.preventDefault();
    finish('refused', swErrorText(req.error));
  };
  req.onsuccess = function () {
    var db = req.result;
    if (settled) { db.close(); return; }  // too late: this visit plays without saves
    st.db = db;
    // Another version of the page upgrading, or the browser clearing the site's data: later
    // saves have nowhere to go, and the player hears so.
    db.onversionchange = function () { db.close(); st.db = null; swStorageLost('refused', 'another page took it over'); };
    db.onclose = function () { st.db = null; swStorageLost('refused', 'the browser closed it'); };
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      var files = tx.objectStore(IDBFS.DB_STORE_NAME);
      var keys = files.getAllKeys(), values = files.getAll();
      tx.oncomplete = function () {
        // Both in key order, so a folder comes before what it holds.
        Module.swStored = keys.result.map(function (k, i) { return [k, values.result[i]]; });
        keys.result.forEach(function (k) { st.kept[k] = true; });
        finish();
      };
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { finish('refused', swErrorText(tx.error) || 'the read was aborted'); };
    } catch (e) {
      finish('refused', String(e && e.message || e));
    }
  };
}
Module.swStorageWait = 5000;

// Writes the preferences folder as it is now to the database in one transaction, removing what
// is no longer there; `done(error)` runs on every outcome, an abort (a full disk) included.
function swStorageWrite(done) {
  var st = Module.swStorage;
  var entries = {};
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        entries[path] = { timestamp: stat.mtime, mode: stat.mode };
        walk(path);
      } else if (FS.isFile(stat.mode)) {
        entries[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
      }
    });
  })('/libsdl');
  var tx;
  try {
    tx = st.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var files = tx.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(entries).sort().forEach(function (k) { files.put(entries[k], k); });
    Object.keys(st.kept).forEach(function (k) { if (!entries[k]) files.delete(k); });
  } catch (e) {
    return done(String(e && e.message || e));
  }
  tx.oncomplete = function () {
    st.kept = {};
    Object.keys(entries).forEach(function (k) { st.kept[k] = true; });
    done(null);
  };
  tx.onerror = function (e) { e.preventDefault(); };  // the transaction's abort follows
  tx.onabort = function () { done(swErrorText(tx.error) || 'the write was aborted'); };
}

Module.preInit = Module.preInit || [];
Module.preInit.push(function () {
  if (typeof window === 'undefined') return;  // node: the host's own files
  Module.swStored = [];
  addRunDependency('prefs');
  swStorageOpen(function () { swStorageClaim(function () { removeRunDependency('prefs'); }); });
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
// on its way is copied once that one is done, so the last save always reaches IndexedDB. A copy
// that fails (a full disk) is tried again a while later, and with every later save.
Module.swSyncPrefs = function () {
  var st = Module.swStorage;
  if (typeof window === 'undefined' || !st.db || !st.owner) return;
  if (Module.swSyncing) { Module.swSyncAgain = true; return; }
  Module.swSyncing = true;
  Module.swSyncAgain = false;
  clearTimeout(st.retry);
  swStorageWrite(function (error) {
    Module.swSyncing = false;
    if (error) {
      if (!st.failing) console.log('prefs: the browser did not keep the save (' + error + '); trying again');
      st.failing = true;
      swStorageLost('full', error);
      st.retry = setTimeout(Module.swSyncPrefs, Module.swStorageRetry);
      return;
    }
    if (st.failing) console.log('prefs: the browser keeps the progress again');
    st.failing = false;
    Module.swSynced = (Module.swSynced || 0) + 1;
    // Progress worth keeping is there now: ask that the browser never evicts it.
    if (Module.swSynced === 1 && navigator.storage && navigator.storage.persist)
      navigator.storage.persist().catch(function () {});
    if (Module.swSyncAgain) Module.swSyncPrefs();
  });
};
Module.swStorageRetry = 5000;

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
