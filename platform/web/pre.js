// The page's side of the game, run before the program starts (emscripten's --pre-js):
//  - the program's arguments from the page's address: ?script=STEPS (scenario steps, ';' between
//    them), ?scriptFile=PATH (a script among the packed files), ?seed=N, ?stats=1, ?timeScale=X;
//    ?then=STEPS loads the page again with those steps once the first run has ended;
//  - the data folder (XDG_DATA_HOME=/data, so the game's files are /data/idlepark) on IndexedDB:
//    read before the program starts, written back after every change and when the page is
//    hidden or left;
//  - sound: resumed at the player's first gesture (browsers start it suspended), stopped while
//    the page is hidden;
//  - the end of a run (a script's quit): the data folder is saved, then the console says so.
(function () {
  'use strict';
  var DATA = '/data';
  var params = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');

  // --- arguments ------------------------------------------------------------------------
  // Scripts are taken from the address only on this machine (make web-serve, the tests): a
  // script can write files and play the game, so a link from elsewhere must not bring one to
  // a player's page.
  var local = typeof location !== 'undefined' && /^(localhost|127\.0\.0\.1|\[::1\])$/.test(location.hostname);
  if (!local && (params.has('script') || params.has('scriptFile') || params.has('then'))) {
    console.warn('idlepark: scripts in the address run only on localhost; ignored');
    ['script', 'scriptFile', 'then'].forEach(function (k) { params.delete(k); });
  }
  var args = [];
  var scriptText = params.get('script');
  if (params.get('scriptFile')) args.push('--script', params.get('scriptFile'));
  else if (scriptText) args.push('--script', '/tmp/script.txt');
  if (params.get('seed')) args.push('--seed', params.get('seed'));
  if (params.get('timeScale')) args.push('--time-scale', params.get('timeScale'));
  if (params.get('stats')) args.push('--stats');
  Module.arguments = (Module.arguments || []).concat(args);

  // --- saving the data folder -----------------------------------------------------------
  // Nothing is saved before the folder has been read back: a save then would store the empty
  // folder over the player's.
  var loaded = false, dirty = false, syncing = false, scheduled = false, waiters = [];
  function save() {
    scheduled = false;
    if (!loaded || syncing) { dirty = true; return; }
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('idlepark: saving the data folder failed: ' + err);
      if (dirty) { save(); return; }
      var done = waiters; waiters = [];
      done.forEach(function (f) { f(err); });
    });
  }
  function markDirty() {
    dirty = true;
    if (!scheduled) { scheduled = true; setTimeout(save, 0); }
  }
  // Saves now; `then` runs once everything written so far is in IndexedDB.
  function saveNow(then) {
    if (then) waiters.push(then);
    save();
  }
  function underData(path) { return typeof path === 'string' && path.lastIndexOf(DATA, 0) === 0; }
  // Every call that changes a file of the data folder marks it to be saved after the current
  // frame (several writes of one frame are saved together).
  function watchWrites() {
    var wrap = function (name, changes) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        if (changes.apply(null, arguments)) markDirty();
        return result;
      };
    };
    wrap('write', function (stream) { return stream && underData(stream.path); });
    wrap('truncate', function (path) { return typeof path !== 'string' || underData(path); });
    wrap('ftruncate', function () { return true; });
    wrap('rename', function (from, to) { return underData(from) || underData(to); });
    wrap('unlink', underData);
    wrap('mkdir', underData);
    wrap('rmdir', underData);
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    ENV.XDG_DATA_HOME = DATA;
    if (scriptText) FS.writeFile('/tmp/script.txt', scriptText.split(';').join('\n') + '\n');
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('idlepark-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('idlepark: reading the data folder from IndexedDB failed: ' + err);
      loaded = true;
      watchWrites();
      removeRunDependency('idlepark-data');
    });
  }]);

  if (typeof document !== 'undefined') {
    // --- sound on the first touch -------------------------------------------------------
    // Browsers keep audio suspended until a gesture that counts as the player's: a touch's
    // end, a click, a key (not a touch's start, which is all SDL's own helper listens for on
    // a phone, where SDL's touch handling also stops the mouse events that would follow).
    var gestures = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
    var resumeSound = function () {
      var ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (!ctx || document.visibilityState === 'hidden') return;
      if (ctx.state === 'suspended') ctx.resume();
      if (ctx.state === 'running') gestures.forEach(function (k) { window.removeEventListener(k, resumeSound, true); });
    };
    gestures.forEach(function (k) { window.addEventListener(k, resumeSound, true); });

    // A hidden page gets no frames; its sound stops too, and goes on when the page is back.
    var suspendedHere = false;
    document.addEventListener('visibilitychange', function () {
      var ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (document.visibilityState === 'hidden') {
        saveNow();
        if (ctx && ctx.state === 'running') { ctx.suspend(); suspendedHere = true; }
      } else if (ctx && suspendedHere) {
        suspendedHere = false;
        ctx.resume();
      }
    });
    window.addEventListener('pagehide', function () { saveNow(); });
  }

  Module.onGameEnd = function (status) {
    saveNow(function (err) {
      console.log('idlepark: the run ended with status ' + status + (err ? '; the data folder was not saved' : '; data folder saved'));
      // ?then=STEPS: the page is loaded again with those steps as its script (the test of
      // progress kept over a reload).
      var then = params.get('then');
      if (then !== null && typeof location !== 'undefined') {
        var next = new URLSearchParams(params);
        next.set('script', then);
        next.delete('then');
        location.replace(location.pathname + '?' + next.toString());
      }
    });
  };
})();
