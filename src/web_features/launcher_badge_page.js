// The page's navigator.setAppBadge() and navigator.clearAppBadge(), in every frame. The
// top-level document's calls go to the shell's relay in its private world, through events on
// this document, which frames of other origins cannot reach; in a frame they are refused.
(function () {
  var doc = document;
  var listen = EventTarget.prototype.addEventListener;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Custom = CustomEvent;
  var PromiseCtor = Promise;
  var Refusal = DOMException;
  var toNumber = Number;
  var pending = new Map();
  var next = 1;
  var isTop = window === window.top;

  function refusal(name) {
    return name === '@BADGE_TYPE_ERROR@'
      ? new TypeError('The badge takes a whole number from 0 up')
      : new Refusal('This page may not set the badge', 'NotAllowedError');
  }

  listen.call(doc, '@BADGE_REPLY_EVENT@', function (event) {
    if (typeof event.detail !== 'string') {
      return;
    }
    var space = event.detail.indexOf(' ');
    var id = toNumber(event.detail.substring(0, space));
    var answer = event.detail.substring(space + 1);
    var settle = pending.get(id);
    if (!settle) {
      return;
    }
    pending.delete(id);
    if (answer === '@BADGE_OK@') {
      settle.resolve(undefined);
    } else {
      settle.reject(refusal(answer));
    }
  });

  function call(kind, contents) {
    return new PromiseCtor(function (resolve, reject) {
      if (!isTop) {
        reject(refusal('@BADGE_NOT_ALLOWED@'));
        return;
      }
      var id = next++;
      pending.set(id, { resolve: resolve, reject: reject });
      dispatch.call(doc, new Custom('@BADGE_CALL_EVENT@',
                                    { detail: id + ' ' + kind + ' ' + contents }));
    });
  }

  var methods = {
    setAppBadge: function setAppBadge(contents) {
      if (contents === undefined) {
        return call('@BADGE_FLAG@', 0);
      }
      var number;
      try {
        if (typeof contents === 'bigint') {
          throw new TypeError('not a number');
        }
        number = toNumber(contents);
      } catch (error) {
        return PromiseCtor.reject(refusal('@BADGE_TYPE_ERROR@'));
      }
      return call('@BADGE_COUNT@', number);
    },
    clearAppBadge: function clearAppBadge() {
      return call('@BADGE_CLEAR@', 0);
    }
  };
  for (var name in methods) {
    Object.defineProperty(Navigator.prototype, name, {
      value: methods[name], writable: true, enumerable: true, configurable: true
    });
  }
})();
