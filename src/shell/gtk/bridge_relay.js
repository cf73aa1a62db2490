// The relay, in the shell's private script world of the top-level document: forwards calls
// from this document's page world to the native side with this document's own address, which
// page scripts cannot change from their world, and hands the answers back.
(function () {
  var handler = window.webkit.messageHandlers['@HANDLER@'];
  var doc = document;
  doc.addEventListener('@CALL_EVENT@', function (event) {
    var call = event.detail;
    if (!call || typeof call.id !== 'number') {
      return;
    }
    var id = call.id;
    function answer(ok, json) {
      doc.dispatchEvent(new CustomEvent('@REPLY_EVENT@', { detail: { id: id, ok: ok, json: json } }));
    }
    var message = {
      cmd: String(call.cmd),
      href: location.href,
      args: typeof call.args === 'string' ? call.args : null,
      bytes: typeof call.bytes === 'string' ? call.bytes : null,
    };
    handler.postMessage(message).then(
      function (reply) {
        var text = String(reply);
        answer(text.charAt(0) === '1', text.substring(1));
      },
      function (error) {
        answer(false, JSON.stringify(String(error && error.message ? error.message : error)));
      });
  });
})();
