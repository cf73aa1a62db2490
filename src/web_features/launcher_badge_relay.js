// The relay of the badge calls, in the shell's private world of the top-level document: hands
// each call of this document to the native side and its answer back.
(function () {
  var handler = window.webkit.messageHandlers['@BADGE_HANDLER@'];
  var doc = document;
  doc.addEventListener('@BADGE_CALL_EVENT@', function (event) {
    if (typeof event.detail !== 'string') {
      return;
    }
    var parts = event.detail.split(' ');
    if (parts.length !== 3) {
      return;
    }
    var id = parts[0];
    function answer(text) {
      doc.dispatchEvent(new CustomEvent('@BADGE_REPLY_EVENT@', { detail: id + ' ' + text }));
    }
    var message = {};
    message['@BADGE_KIND_KEY@'] = parts[1];
    message['@BADGE_CONTENTS_KEY@'] = Number(parts[2]);
    // As JSON text, which the core reads (a number that is not finite goes as null).
    handler.postMessage(JSON.stringify(message)).then(
      function (text) { answer(String(text)); },
      function () { answer('@BADGE_NOT_ALLOWED@'); });
  });
})();
