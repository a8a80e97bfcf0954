// The page's warm-up worker: the client itself, headless, replaying a recorded session (sign in, two
// Shan rounds) on the virtual clock, with no server, no canvas and no sound, so that the browser
// compiles the code a table runs before the player's first deal does. The browser compiles
// WebAssembly one function at a time, on its first call, on the thread that calls it; the page and
// its workers share one compiled module, so what is compiled here is not compiled again in the
// page's frames.
// The page posts { script, module, data, record }: the client's script, the module the page
// compiled and a copy of its data package (nothing is fetched again), and the record to play. The
// worker answers { done } once the replay has ended (done is false, with an error, when it did not
// reach the record's end), and is ended.
onmessage = function (event) {
  var given = event.data;
  var answered = false;
  var answer = function (done, error) {
    if (answered) return;
    answered = true;
    postMessage({ done: done, error: error });
  };
  self.Module = {
    arguments: ['--headless', '--replay', given.record, '--data-dir', '/data'],
    print: function () {},
    printErr: function () {},
    logLine: function () {},
    instantiateWasm: function (imports, done) {
      WebAssembly.instantiate(given.module, imports).then(function (instance) { done(instance, given.module); },
        function (e) { answer(false, String(e)); });
      return {};
    },
    getPreloadedPackage: function () { var data = given.data; given.data = null; return data; },
    // A replay that differs from its record (one older than the client) stops there with 1.
    onReplayEnd: function (code) { answer(code === 0, code === 0 ? undefined : 'the replay ended with ' + code); },
    onAbort: function (what) { answer(false, 'aborted: ' + what); },
    postRun: [function () { answer(false, 'the client did not start its replay'); }],
  };
  importScripts(given.script);
};
