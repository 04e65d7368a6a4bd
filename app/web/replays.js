// Runs before the game starts (emcc --pre-js, after page.js): replays in the browser.
//
// Every session is recorded, into memory only (/recording), as a desktop run with --record is: the input,
// the clock's steps, the screen's size and dots per inch, the seeds and the store it started from. The
// developer corner (hold the bottom-left corner of the screen for 4 seconds) has "record this session":
// switched on, the replay is kept in the player's data on IndexedDB (/data/replays), again whenever the
// page is hidden, and can be downloaded (or shared, where the browser has a share sheet).
//
// The page's address may instead play a replay served beside the page: ?replay=NAME plays it headless and
// prints its hash list to the console, &compare=OTHER compares it with a hash list or replay served there
// too. &hashes keeps a live session's hash list beside its recording, &frames=N ends the session after N
// frames (both for checking a browser against a desktop).
(function () {
  var recording = '/recording/session.replay';
  var liveHashes = '/recording/session.hashes';
  var kept = '/data/replays/last-session.replay';
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = Module['arguments'] || [];

  // A replay's name: a file beside the page, never a path.
  var fileName = function (name) {
    return name !== null && /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,99}$/.test(name) && name.indexOf('..') < 0 ? name : null;
  };
  var served = [];
  var replay = fileName(query.get('replay'));
  var compare = fileName(query.get('compare'));
  if (query.has('replay') && !replay)
    console.error('[volley] the page option replay= takes the name of a file beside the page, such as run.replay');
  var frames = query.get('frames');
  if (frames !== null && /^[0-9]{1,9}$/.test(frames)) args.push('--frames', frames);
  if (replay) {
    // The file lies at the root, the working folder: the game names it as a desktop run in its folder does.
    args.push('--replay', replay);
    served.push(replay);
    if (compare) {
      args.push('--compare', compare);
      served.push(compare);
    }
  } else {
    args.push('--record', recording);
    if (query.has('hashes')) args.push('--hashes', liveHashes);
  }
  Module['arguments'] = args;

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/recording');
    served.forEach(function (name) {
      addRunDependency('replay ' + name);
      fetch(name).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        FS.writeFile('/' + name, new Uint8Array(bytes));
      }).catch(function (error) {
        // the game then says it cannot read the file, and exits as a desktop run does
        console.error('[volley] ' + name + ' could not be loaded from beside the page: ' + error.message);
      }).then(function () { removeRunDependency('replay ' + name); });
    });
  });

  // Writes a whole replay of the session so far to `path`; its frames, or -1 (the reason is logged).
  var saveRecording = function (path) {
    var name = allocateUTF8(path);
    try {
      return Module['_volley_save_recording'](name);
    } finally {
      _free(name);
    }
  };
  // For tests and the console: the bytes of a whole replay of the session so far, and of a file the
  // session wrote (its live hash list), as base64.
  var base64 = function (bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  Module['recordedReplay'] = function () {
    return saveRecording('/recording/copy.replay') >= 0 ? base64(FS.readFile('/recording/copy.replay')) : null;
  };
  Module['sessionFile'] = function (name) {
    var path = name === 'hashes' ? liveHashes : name === 'replay' ? recording : null;
    return path && FS.analyzePath(path).exists ? base64(FS.readFile(path)) : null;
  };

  var keeping = false;
  var keep = function () {
    if (!keeping) return -1;
    try { FS.mkdir('/data/replays'); } catch (e) { /* already there */ }
    var frames = saveRecording(kept);
    if (frames >= 0 && typeof Module['persistData'] == 'function') Module['persistData']();
    return frames;
  };
  var download = function (status) {
    var frames = saveRecording('/recording/copy.replay');
    if (frames < 0) { status.textContent = 'No replay to save (see the console).'; return; }
    var stamp = new Date().toISOString().replace(/[:T]/g, '-').slice(0, 16);
    var file = new File([FS.readFile('/recording/copy.replay')], 'volley-' + stamp + '.replay',
                        { type: 'application/octet-stream' });
    status.textContent = frames + ' frames in ' + file.name;
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: 'Volley replay' }).catch(function () {});
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  };

  if (typeof document === 'undefined' || replay) return;

  // The developer corner: a small panel, out of a player's way until the corner is held.
  var panel = null;
  var showPanel = function () {
    if (panel) { panel.hidden = !panel.hidden; return; }
    panel = document.createElement('div');
    panel.id = 'volley-developer-corner';
    panel.style.cssText = 'position:fixed;left:8px;bottom:8px;z-index:10;padding:10px 12px;border-radius:8px;' +
      'background:rgba(0,0,0,0.8);color:#eee;font:14px sans-serif;user-select:none;';
    var label = document.createElement('label');
    var box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'volley-record-session';
    label.appendChild(box);
    label.appendChild(document.createTextNode(' record this session'));
    var button = document.createElement('button');
    button.textContent = 'Download replay';
    button.style.cssText = 'display:block;margin-top:8px;';
    var status = document.createElement('div');
    status.style.cssText = 'margin-top:6px;font-size:12px;color:#aaa;';
    status.textContent = 'The replay is kept on this device only.';
    box.addEventListener('change', function () {
      keeping = box.checked;
      var frames = keep();
      status.textContent = keeping ? (frames >= 0 ? 'Kept: ' + frames + ' frames so far.' : 'Not kept (see the console).')
                                   : 'The replay is kept on this device only.';
    });
    button.addEventListener('click', function () { download(status); });
    panel.appendChild(label);
    panel.appendChild(button);
    panel.appendChild(status);
    // Touches on the panel are the panel's, not the game's.
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup'].forEach(function (type) {
      panel.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    document.body.appendChild(panel);
  };
  var CORNER = 48, HOLD_MS = 4000;
  var held = null;
  window.addEventListener('pointerdown', function (e) {
    if (panel && panel.contains(e.target)) return;
    if (e.clientX <= CORNER && e.clientY >= innerHeight - CORNER)
      held = { id: e.pointerId, x: e.clientX, y: e.clientY, timer: setTimeout(showPanel, HOLD_MS) };
  }, true);
  var release = function (e) {
    if (held && (e.type !== 'pointermove' || Math.abs(e.clientX - held.x) + Math.abs(e.clientY - held.y) > 16)) {
      clearTimeout(held.timer);
      held = null;
    }
  };
  ['pointerup', 'pointercancel', 'pointermove'].forEach(function (type) { window.addEventListener(type, release, true); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keep();
  });
  window.addEventListener('pagehide', keep);
  Module['showDeveloperCorner'] = showPanel;
})();
