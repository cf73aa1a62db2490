// The relay, in the shell's private script world of the top-level document: forwards calls
// from this document's page world to the native side with this document's own address, which
// page scripts cannot change from their world, and hands the answers back. Long calls go as
// the body of a request to the shell's own scheme, which only this world can make: it alone
// knows the secret that the native side asks of such requests.
(function () {
  var handler = window.webkit.messageHandlers['@HANDLER@'];
  var doc = document;
  var secret = '__IPC_SECRET__';
  var ipcUrl = '__IPC_URL__';
  var parts = [];

  doc.addEventListener('@PART_EVENT@', function (event) {
    if (typeof event.detail === 'string') {
      parts.push(event.detail);
    }
  });

  function post(message) {
    return handler.postMessage(message).then(String);
  }

  function request(message, body) {
    var head = JSON.stringify({
      secret: secret,
      cmd: message.cmd,
      href: message.href,
      args: message.args,
      parts: body.map(function (part) { return part.length; }),
      bytes: message.bytes !== null,
    }) + '\n';
    var payload;
    if (message.bytes !== null) {
      var start = new TextEncoder().encode(head);
      payload = new Uint8Array(start.length + message.bytes.length);
      payload.set(start);
      payload.set(message.bytes, start.length);
    } else {
      payload = head + body.join('');
    }
    return fetch(ipcUrl, { method: 'POST', body: payload, cache: 'no-store' }).then(
      function (response) {
        if (!response.ok) {
          throw new Error('bridge request failed');
        }
        return response.text();
      });
  }

  doc.addEventListener('@CALL_EVENT@', function (event) {
    var call = event.detail;
    var mine = parts;
    parts = [];
    if (!call || typeof call.id !== 'number') {
      return;
    }
    var id = call.id;
    function answer(ok, json) {
      doc.dispatchEvent(new CustomEvent('@REPLY_EVENT@', { detail: { id: id, ok: ok, json: json } }));
    }
    function settle(reply) {
      var text = String(reply);
      answer(text.charAt(0) === '1', text.substring(1));
    }
    function fail(error) {
      answer(false, JSON.stringify(String(error && error.message ? error.message : error)));
    }
    var bytes = call.bytes;
    var message = {
      cmd: String(call.cmd),
      href: location.href,
      args: typeof call.args === 'string' ? call.args : null,
      bytes: typeof bytes === 'string' || bytes instanceof Uint8Array ? bytes : null,
      parts: mine,
    };
    if (mine.length !== call.parts) {
      fail('invalid bridge message');
      return;
    }
    if (mine.length === 0 && !(bytes instanceof Uint8Array)) {
      post(message).then(settle, fail);
      return;
    }
    // A request that never reached the native side (a page policy may forbid it) goes the
    // plain way instead; one that reached it always comes back as a response.
    request(message, mine).then(settle, function () {
      post(message).then(settle, fail);
    });
  });
})();
