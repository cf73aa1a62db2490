// In the shell's frames world of every frame below the top: tells the native side the origin
// and the address of the frame's document, on two lines. Page scripts cannot reach this world,
// nor change what it reads.
(function () {
  if (window !== window.top) {
    window.webkit.messageHandlers['@FRAME_HANDLER@'].postMessage(
        String(self.origin) + '\n' + String(location.href));
  }
})();
