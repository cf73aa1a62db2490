// The page's side of the bridge: defines __SHELL_INTERNALS__ in the top-level document. It
// talks only to the relay in the shell's private script world, through events on its own
// document; frames of other origins cannot reach that document.
(function () {
  if (window.__SHELL_INTERNALS__) {
    return;
  }
  var doc = document;
  var listen = EventTarget.prototype.addEventListener;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Custom = CustomEvent;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var isView = ArrayBuffer.isView;
  var NativeArrayBuffer = ArrayBuffer;
  var NativeUint8Array = Uint8Array;
  var fromCharCode = String.fromCharCode;
  var toBase64 = btoa;
  var pending = new Map();
  var next = 1;

  listen.call(doc, '@REPLY_EVENT@', function (event) {
    var detail = event.detail;
    if (!detail || !pending.has(detail.id)) {
      return;
    }
    var settle = pending.get(detail.id);
    pending.delete(detail.id);
    var value = null;
    try {
      value = parse(detail.json);
    } catch (error) {
      settle.reject(String(error));
      return;
    }
    (detail.ok ? settle.resolve : settle.reject)(value);
  });

  function bytesOf(args) {
    var bytes = args instanceof NativeArrayBuffer
      ? new NativeUint8Array(args)
      : new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength);
    var chunks = [];
    for (var i = 0; i < bytes.length; i += 0x8000) {
      chunks.push(fromCharCode.apply(null, bytes.subarray(i, i + 0x8000)));
    }
    return toBase64(chunks.join(''));
  }

  function invoke(command, args) {
    return new PromiseCtor(function (resolve, reject) {
      var call = { id: next++, cmd: String(command), args: null, bytes: null };
      try {
        if (args instanceof NativeArrayBuffer || isView(args)) {
          call.bytes = bytesOf(args);
        } else {
          var text = args === undefined ? undefined : stringify(args);
          call.args = text === undefined ? '{}' : text;
        }
      } catch (error) {
        reject(String(error && error.message ? error.message : error));
        return;
      }
      pending.set(call.id, { resolve: resolve, reject: reject });
      dispatch.call(doc, new Custom('@CALL_EVENT@', { detail: call }));
    });
  }

  Object.defineProperty(window, '__SHELL_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
