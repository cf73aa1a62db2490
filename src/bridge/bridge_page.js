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
  var isArray = Array.isArray;
  var NativeArrayBuffer = ArrayBuffer;
  var NativeUint8Array = Uint8Array;
  var fromCharCode = String.fromCharCode;
  var toBase64 = btoa;
  var pending = new Map();
  var next = 1;

  listen.call(doc, '@BRIDGE_REPLY_EVENT@', function (event) {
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

  // Strings this long travel beside the JSON as parts, and byte payloads this long travel raw:
  // escaping and parsing them would cost more than the whole trip.
  var LONG = 0x40000;

  // Each long string is left out of the JSON (a null stands in its place) and its place, the
  // path of keys and indices that leads to it, goes beside it: no value of the page's own can
  // then be taken for a place.
  function pullLong(parts, places) {
    var paths = new Map();
    return function (key, value) {
      var above = paths.get(this);
      var path = above === undefined ? [] : above.concat([isArray(this) ? Number(key) : key]);
      if (typeof value === 'string' && value.length >= LONG) {
        parts.push(value);
        places.push(path);
        return null;
      }
      if (value !== null && typeof value === 'object') {
        paths.set(value, path);
      }
      return value;
    };
  }

  // Only the bytes themselves: a view's whole buffer would be copied to the relay.
  function exactBytes(args) {
    var bytes = args instanceof NativeArrayBuffer
      ? new NativeUint8Array(args)
      : new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength);
    return bytes.byteLength === bytes.buffer.byteLength ? bytes : bytes.slice();
  }

  function invoke(command, args) {
    return new PromiseCtor(function (resolve, reject) {
      var call = { id: next++, cmd: String(command), args: null, bytes: null, parts: 0,
                   places: '[]' };
      var parts = [];
      var places = [];
      try {
        if (args instanceof NativeArrayBuffer || isView(args)) {
          var length = args.byteLength;
          call.bytes = length >= LONG ? exactBytes(args) : bytesOf(args);
        } else {
          var text = args === undefined ? undefined : stringify(args, pullLong(parts, places));
          call.args = text === undefined ? '{}' : text;
          call.parts = parts.length;
          call.places = stringify(places);
        }
      } catch (error) {
        reject(String(error && error.message ? error.message : error));
        return;
      }
      pending.set(call.id, { resolve: resolve, reject: reject });
      // A string crosses to the relay's world as it is; an object would be copied.
      for (var i = 0; i < parts.length; i++) {
        dispatch.call(doc, new Custom('@BRIDGE_PART_EVENT@', { detail: parts[i] }));
      }
      dispatch.call(doc, new Custom('@BRIDGE_CALL_EVENT@', { detail: call }));
    });
  }

  Object.defineProperty(window, '__SHELL_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
