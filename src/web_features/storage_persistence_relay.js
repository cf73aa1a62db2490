// The relay of the storage persistence calls, in the shell's private world of the top-level
// document: asks the native side for this document's answer and hands it back.
(function () {
  var handler = window.webkit.messageHandlers['@STORAGE_HANDLER@'];
  var doc = document;
  doc.addEventListener('@STORAGE_CALL_EVENT@', function (event) {
    if (typeof event.detail !== 'string') {
      return;
    }
    var id = event.detail;
    function answer(text) {
      doc.dispatchEvent(new CustomEvent('@STORAGE_REPLY_EVENT@', { detail: id + ' ' + text }));
    }
    handler.postMessage('').then(
      function (text) { answer(String(text)); },
      function () { answer('@STORAGE_REFUSED@'); });
  });
})();
