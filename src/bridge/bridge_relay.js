// The relay, in the shell's private script world of the top-level document: forwards calls
// from this document's page world to the native side with this document's own address, which
// page scripts cannot change from their world, and hands the answers back. Long calls go as
// the body of requests to the shell's own scheme, which only this world can make: it alone
// knows the secret that the native side asks of such requests.
(function () {
  var handler = window.webkit.messageHandlers['@BRIDGE_HANDLER@'];
  var doc = document;
  var secret = '@BRIDGE_SECRET_PLACEHOLDER@';
  var ipcUrl = '@BRIDGE_CALL_URL@';
  // The secret travels in a header: the native side reads no body before it has seen it.
  var secretHeader = '@BRIDGE_SECRET_HEADER@';
  var parts = [];

  doc.addEventListener('@BRIDGE_PART_EVENT@', function (event) {
    if (typeof event.detail === 'string') {
      parts.push(event.detail);
    }
  });

  function post(message) {
    return handler.postMessage(message).then(String);
  }

  // A long call crosses in pieces of this many units, a request each, so that neither process
  // ever holds more than a few pieces of it in transit.
  var PIECE = 0x200000;

  function isHighSurrogate(code) {
    return code >= 0xD800 && code <= 0xDBFF;
  }

  // The call's text after its head: the parts in order and then the arguments' JSON, cut into
  // pieces at unit offsets that never split a surrogate pair.
  function textPieces(parts) {
    var index = 0;
    var offset = 0;
    return function (room) {
      var slices = [];
      while (room > 0 && index < parts.length) {
        var part = parts[index];
        var end = Math.min(part.length, offset + room);
        if (end < part.length && end > offset && isHighSurrogate(part.charCodeAt(end - 1))) {
          end -= 1;
        }
        if (end === offset && end < part.length) {
          break;
        }
        slices.push(part.substring(offset, end));
        room -= end - offset;
        offset = end;
        if (offset === part.length) {
          index += 1;
          offset = 0;
        } else {
          break;
        }
      }
      return { text: slices.join(''), done: index >= parts.length };
    };
  }

  function bytePieces(bytes) {
    var offset = 0;
    return function (room) {
      var end = Math.min(bytes.length, offset + room);
      var piece = bytes.subarray(offset, end);
      offset = end;
      return { bytes: piece, done: offset >= bytes.length };
    };
  }

  function joinBytes(prefix, bytes) {
    var start = new TextEncoder().encode(prefix);
    var whole = new Uint8Array(start.length + bytes.length);
    whole.set(start);
    whole.set(bytes, start.length);
    return whole;
  }

  // Pieces under way at once: the next one is made while the native side reads the last.
  var WINDOW = 2;

  function newTransfer() {
    var random = new Uint8Array(16);
    crypto.getRandomValues(random);
    return Array.prototype.map.call(random, function (byte) {
      return (byte + 0x100).toString(16).substring(1);
    }).join('');
  }

  function send(transfer, seq, last, prefix, piece) {
    var fields = {};
    fields['@BRIDGE_TRANSFER_KEY@'] = transfer;
    fields['@BRIDGE_SEQ_KEY@'] = seq;
    fields['@BRIDGE_LAST_KEY@'] = last;
    var line = JSON.stringify(fields) + '\n';
    var body = piece.bytes ? joinBytes(line + prefix, piece.bytes) : line + prefix + piece.text;
    var headers = {};
    headers[secretHeader] = secret;
    return fetch(ipcUrl, { method: 'POST', body: body, cache: 'no-store', headers: headers }).then(
      function (response) {
        if (!response.ok) {
          throw new Error('bridge request failed');
        }
        return response.text();
      });
  }

  // Resolves with the native side's answer to the call, which comes with its last piece, or
  // with an earlier one when the call is refused: the rest is then never sent.
  function request(message, parts) {
    var bytes = message['@BRIDGE_BYTES_KEY@'];
    // No arguments at all is the native side's to answer.
    var args = message['@BRIDGE_ARGS_KEY@'] === null ? '' : message['@BRIDGE_ARGS_KEY@'];
    var fields = {};
    fields['@BRIDGE_COMMAND_KEY@'] = message['@BRIDGE_COMMAND_KEY@'];
    fields['@BRIDGE_HREF_KEY@'] = message['@BRIDGE_HREF_KEY@'];
    fields['@BRIDGE_BYTES_KEY@'] = bytes !== null;
    if (bytes === null) {
      fields['@BRIDGE_PARTS_KEY@'] = parts.map(function (part) { return part.length; });
      fields['@BRIDGE_ARGS_KEY@'] = args.length;
      fields['@BRIDGE_PLACES_KEY@'] = message['@BRIDGE_PLACES_KEY@'];
    }
    var head = JSON.stringify(fields) + '\n';
    var next = bytes !== null
      ? bytePieces(bytes)
      : textPieces(parts.concat([args]));
    var transfer = newTransfer();
    return new Promise(function (resolve, reject) {
      var seq = 0;
      var under = 0;
      var done = false;
      var failed = false;
      function sendPiece() {
        var piece = next(PIECE);
        var mine = seq++;
        var last = piece.done;
        done = last;
        under += 1;
        send(transfer, mine, last, mine === 0 ? head : '', piece).then(function (reply) {
          under -= 1;
          if (last || reply !== '') {
            done = true;
            resolve(reply);
          } else {
            pump();
          }
        }, function (error) {
          if (!failed) {
            failed = true;
            reject(error);
          }
        });
      }
      function pump() {
        while (!done && !failed && under < WINDOW) {
          sendPiece();
        }
      }
      pump();
    });
  }

  doc.addEventListener('@BRIDGE_CALL_EVENT@', function (event) {
    var call = event.detail;
    var seen = parts;
    parts = [];
    if (!call || typeof call.id !== 'number') {
      return;
    }
    // The call's own parts came just before it; anything older is not its.
    var count = typeof call.parts === 'number' ? call.parts : -1;
    var mine = count >= 0 && count <= seen.length ? seen.slice(seen.length - count) : null;
    var id = call.id;
    function answer(ok, json) {
      doc.dispatchEvent(new CustomEvent('@BRIDGE_REPLY_EVENT@', { detail: { id: id, ok: ok, json: json } }));
    }
    function settle(reply) {
      var text = String(reply);
      answer(text.charAt(0) === '1', text.substring(1));
    }
    function fail(error) {
      answer(false, JSON.stringify(String(error && error.message ? error.message : error)));
    }
    var bytes = call.bytes;
    var message = {};
    message['@BRIDGE_COMMAND_KEY@'] = String(call.cmd);
    message['@BRIDGE_HREF_KEY@'] = location.href;
    message['@BRIDGE_ARGS_KEY@'] = typeof call.args === 'string' ? call.args : null;
    message['@BRIDGE_BYTES_KEY@'] =
      typeof bytes === 'string' || bytes instanceof Uint8Array ? bytes : null;
    message['@BRIDGE_PARTS_KEY@'] = mine || [];
    message['@BRIDGE_PLACES_KEY@'] = typeof call.places === 'string' ? call.places : '[]';
    if (mine === null) {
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
