(function () {
  if (window.__vornikDesktop) {
    return;
  }
  window.__vornikDesktop = true;

  var origClick = HTMLAnchorElement.prototype.click;
  var wo = window.open;

  function inv(command, args) {
    var bridge = window.__SHELL_INTERNALS__;
    if (bridge && typeof bridge.invoke === 'function') {
      // A bridge that throws or answers without a promise must not break the caller's chain.
      try {
        return Promise.resolve(bridge.invoke(command, args));
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return Promise.reject(new Error('no bridge'));
  }

  function outside(u) {
    var target;
    try {
      target = new URL(u, location.href);
    } catch (e) {
      return false;
    }
    if (target.protocol === 'http:' || target.protocol === 'https:') {
      return target.host !== location.host;
    }
    // The other schemes that leave the window (mail and phone links) always do.
    return [@EXTERNAL_PROTOCOLS_JS@].indexOf(target.protocol) >= 0;
  }

  function openOut(u) {
    var abs = new URL(u, location.href).href;
    inv('@OPEN_EXTERNAL_COMMAND@', { url: abs }).catch(function () {
      location.href = abs;
    });
  }

  function save(href, name) {
    // Inside the chain, so that a page's own fetch that throws cannot throw out of a listener.
    return new Promise(function (resolve) {
      resolve(fetch(href));
    })
      .then(function (response) {
        return response.blob();
      })
      .then(function (blob) {
        return new Promise(function (resolve, reject) {
          var reader = new FileReader();
          reader.onload = function () {
            resolve(String(reader.result).split(',')[1] || '');
          };
          reader.onerror = function () {
            reject(reader.error);
          };
          reader.readAsDataURL(blob);
        });
      })
      .then(function (data) {
        return inv('@SAVE_DOWNLOAD_COMMAND@', { name: name || 'download', data: data });
      });
  }

  function isGenerated(href) {
    return href.indexOf('blob:') === 0 || href.indexOf('data:') === 0;
  }

  document.addEventListener(
    'click',
    function (event) {
      var start = event.target;
      if (!start || typeof start.closest !== 'function') {
        return;
      }
      var link = start.closest('a[href]');
      if (!link) {
        return;
      }
      var href = link.getAttribute('href') || '';
      if (link.hasAttribute('download') && isGenerated(href)) {
        event.preventDefault();
        event.stopPropagation();
        save(href, link.getAttribute('download')).catch(function (error) {
          console.error(error);
        });
        return;
      }
      if (outside(link.href)) {
        event.preventDefault();
        event.stopPropagation();
        openOut(link.href);
      }
    },
    true
  );

  HTMLAnchorElement.prototype.click = function () {
    var href = this.getAttribute('href') || '';
    if (this.hasAttribute('download') && isGenerated(href)) {
      save(href, this.getAttribute('download')).catch(function (error) {
        console.error(error);
      });
      return;
    }
    if (outside(this.href) && !this.isConnected) {
      openOut(this.href);
      return;
    }
    return origClick.call(this);
  };

  window.open = function (u) {
    if (u && outside(u)) {
      openOut(u);
      return null;
    }
    return wo.apply(window, arguments);
  };
})();
