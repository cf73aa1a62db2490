// The URL opener's own link listener: links that ask for a new tab or window (target "_blank",
// or a Control/Shift click) are cancelled and handed to the opener's command.
(function () {
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && typeof path[i].nodeName === 'string' && path[i].nodeName.toUpperCase() === 'A') {
        link = path[i];
        break;
      }
    }
    if (!link) {
      return;
    }
    var target = link.getAttribute('target');
    if (target === null) {
      var base = link.ownerDocument ? link.ownerDocument.querySelector('base[target]') : null;
      target = base ? base.getAttribute('target') : null;
    }
    var href = link.href;
    if (!href || !(target === '_blank' || event.ctrlKey || event.shiftKey)) {
      return;
    }
    var protocol;
    try {
      protocol = new URL(href).protocol;
    } catch (error) {
      return;
    }
    if ([@EXTERNAL_PROTOCOLS_JS@].indexOf(protocol) < 0) {
      return;
    }
    event.preventDefault();
    var bridge = window.__SHELL_INTERNALS__;
    if (bridge) {
      bridge.invoke('@OPEN_COMMAND@', { url: href }).catch(function () {});
    }
  });
})();
