// In the page's world of the top-level document, after the page script: a burst of clicks
// dispatched on links that were never added to the page, each with a `download` attribute and
// a generated address, as saving libraries make when a page saves several files at once. The
// engine keeps only the last of the downloads such clicks start in one moment, so every one
// after the first of a burst takes the page script's road instead (the anchor's click), which
// saves each. A single one stays with the engine, which writes it as it arrives.
(function () {
  var dispatch = EventTarget.prototype.dispatchEvent;
  var burstMs = 250;
  var last = -Infinity;

  function isDetachedDownload(target, event) {
    if (!(target instanceof HTMLAnchorElement) || target.isConnected) {
      return false;
    }
    if (!event || event.type !== 'click' || !target.hasAttribute('download')) {
      return false;
    }
    var href = target.getAttribute('href') || '';
    return href.indexOf('blob:') === 0 || href.indexOf('data:') === 0;
  }

  EventTarget.prototype.dispatchEvent = function (event) {
    if (!isDetachedDownload(this, event)) {
      return dispatch.apply(this, arguments);
    }
    var now = performance.now();
    var inBurst = now - last < burstMs;
    last = now;
    if (!inBurst) {
      return dispatch.apply(this, arguments);
    }
    this.click();
    return true;
  };
})();
