// In the shell's history world of every frame: the history keys that the page leaves alone go
// back and forward. The keys are the platform's, put in by the core's table of them; the engine
// takes arrow keys as its own, so these never come back to the window's shortcuts. Listening
// first (the window's capture phase, from document start), no listener of the page can keep the
// key from being seen here; whether the page prevented it is read only once the whole dispatch
// is over, after the page's last listener.
(function () {
  var keys = [/*HISTORY_KEYS*/];

  function direction(event) {
    for (var i = 0; i < keys.length; i++) {
      var k = keys[i];
      if (
        event.key === k.key &&
        event.ctrlKey === k.ctrlKey &&
        event.altKey === k.altKey &&
        event.shiftKey === k.shiftKey &&
        event.metaKey === k.metaKey
      ) {
        return k.go;
      }
    }
    return null;
  }

  window.addEventListener(
    'keydown',
    function (event) {
      var where = direction(event);
      if (where === null || !event.isTrusted || event.isComposing) {
        return;
      }
      // A task, not a microtask: microtasks run between the page's listeners.
      setTimeout(function () {
        if (!event.defaultPrevented) {
          window.webkit.messageHandlers['@HISTORY_HANDLER@'].postMessage(where);
        }
      }, 0);
    },
    true
  );
})();
