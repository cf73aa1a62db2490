// The page's navigator.storage.persist() and persisted(), in every frame: the top-level
// document's calls go to the shell's relay in its private world, through events on this
// document, which frames of other origins cannot reach. A frame of the top-level document's
// origin shares its storage and so its answer; any other frame is told false, as the engine
// itself tells a frame whose origin is not the top-level document's.
(function () {
  if (typeof StorageManager === 'undefined') {
    return;
  }
  var doc = document;
  var listen = EventTarget.prototype.addEventListener;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Custom = CustomEvent;
  var PromiseCtor = Promise;
  var toNumber = Number;
  var pending = new Map();
  var next = 1;
  var isTop = window === window.top;

  listen.call(doc, '@STORAGE_REPLY_EVENT@', function (event) {
    if (typeof event.detail !== 'string') {
      return;
    }
    var space = event.detail.indexOf(' ');
    var id = toNumber(event.detail.substring(0, space));
    var settle = pending.get(id);
    if (!settle) {
      return;
    }
    pending.delete(id);
    settle(event.detail.substring(space + 1) === '@STORAGE_GRANTED@');
  });

  function ask() {
    return new PromiseCtor(function (resolve) {
      var id = next++;
      pending.set(id, resolve);
      dispatch.call(doc, new Custom('@STORAGE_CALL_EVENT@', { detail: String(id) }));
    });
  }

  function topStorage() {
    try {
      // Throws for a top-level document of another origin.
      return window.top.navigator.storage;
    } catch (error) {
      return null;
    }
  }

  function answer(method) {
    if (isTop) {
      return ask();
    }
    var storage = topStorage();
    if (!storage) {
      return PromiseCtor.resolve(false);
    }
    return new PromiseCtor(function (resolve) {
      storage[method]().then(function (granted) { resolve(granted === true); },
                             function () { resolve(false); });
    });
  }

  var methods = {
    persist: function persist() { return answer('persist'); },
    persisted: function persisted() { return answer('persisted'); }
  };
  for (var name in methods) {
    Object.defineProperty(StorageManager.prototype, name, {
      value: methods[name], writable: true, enumerable: true, configurable: true
    });
  }
})();
