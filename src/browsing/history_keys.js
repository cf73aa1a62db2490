// In the shell's history world of every frame: Alt+Left and Alt+Right that the page leaves
// alone go back and forward. The engine takes arrow keys as its own, so these never come back
// to the window's shortcuts. Listening first (the window's capture phase, from document start),
// no listener of the page can keep the key from being seen here; whether the page prevented it
// is read only once the whole dispatch is over, after the page's last listener.
(function () {
  function direction(event) {
    if (!event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) {
      return null;
    }
    if (event.key === 'ArrowLeft') {
      return '@HISTORY_BACK@';
    }
    if (event.key === 'ArrowRight') {
      return '@HISTORY_FORWARD@';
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
