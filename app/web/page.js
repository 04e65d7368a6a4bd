// Runs before the game starts (emcc --pre-js): the player's data folder on IndexedDB, the command line
// from the page's address, and writing the data back when the game changed it or the page is hidden.
(function () {
  var dataDir = '/data';

  // The game's options a page address may set: ?autoplay, &levels=N, &virtualclock (each frame one
  // 1/60 s step, for a browser too slow to draw 60 a second). Nothing else of the address reaches the
  // command line.
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = ['--data-dir', dataDir];
  var flag = function (name) { return query.has(name) && query.get(name) !== '0'; };
  if (flag('autoplay')) args.push('--autoplay');
  if (flag('virtualclock')) args.push('--virtual-clock');
  var levels = query.get('levels');
  if (levels !== null && /^[0-9]{1,6}$/.test(levels)) args.push('--levels', levels);
  // The analytics collector, when the page that embeds the game names one (a global
  // volleyAnalyticsEndpoint, set before the game's script): never from the address, so a link cannot
  // send the reports elsewhere.
  var endpoint = typeof window !== 'undefined' ? window['volleyAnalyticsEndpoint'] : undefined;
  if (typeof endpoint === 'string' && endpoint !== '') args.push('--analytics-endpoint', endpoint);
  Module['arguments'] = args;

  // Mounted and read back before main runs, so the store opens on what the last visit left.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('volley-data');
    FS.syncfs(true, function (error) {
      if (error) console.error('[volley] the saved player data could not be read: ' + error);
      removeRunDependency('volley-data');
    });
  });

  // One write-back at a time; a request during one runs once it has finished, so none is lost.
  var saving = false, again = false;
  Module['savedCount'] = 0;
  Module['persistData'] = function () {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('[volley] the player data could not be saved: ' + error);
      else Module['savedCount']++;
      if (again) { again = false; Module['persistData'](); }
    });
  };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['persistData']();
    });
    window.addEventListener('pagehide', function () { Module['persistData'](); });
  }
})();
