// Runs before the game starts under node (emcc --pre-js): the command line is node's own, after the
// script, with the content folders that lie beside the script searched unless it names its own.
(function () {
  var path = require('path');
  var args = process.argv.slice(2);
  // Named on the command line in either spelling, or by the program's variable, the content is the
  // caller's: the folders beside the script are not put before it.
  var named = args.some(function (arg) { return arg === '--content-dir' || arg.indexOf('--content-dir=') === 0; });
  if (!named && !process.env.VOLLEY_CONTENT_DIR) {
    var here = __dirname;
    args = ['--content-dir', path.join(here, 'content'), '--content-dir', path.join(here, 'framework-content')]
      .concat(args);
  }
  Module['arguments'] = args;
  // The environment is node's own, as a native program's is (VOLLEY_DATA_DIR and the like).
  Module['preRun'] = [function () { Object.assign(ENV, process.env); }];
  // Read here rather than fetched: node 18 and later have a fetch that cannot load a file path.
  Module['wasmBinary'] = require('fs').readFileSync(path.join(__dirname, 'volley-node.wasm'));
})();
