// Runs in a world of its own: the page can neither call the handler nor see the listeners.
// The window says ahead which files the drag over the view carries from another program (the
// engine hides them from the page, so its events cannot tell). While such a drag is over the
// page, its drag events are given to the page again with those files named (so a page that
// takes only drags of files takes it), and its drop again with the files the window read.
(() => {
  const handler = window.webkit.messageHandlers['@FILE_DROP_HANDLER@'];
  let outside = null;
  globalThis['@FILE_DROP_AHEAD@'] = (files) => { outside = files; };
  const fields = (event) => ({bubbles: event.bubbles, cancelable: event.cancelable,
                              composed: true, relatedTarget: event.relatedTarget,
                              clientX: event.clientX, clientY: event.clientY,
                              screenX: event.screenX, screenY: event.screenY,
                              ctrlKey: event.ctrlKey, shiftKey: event.shiftKey,
                              altKey: event.altKey, metaKey: event.metaKey});
  const stands_in = (event) => event.isTrusted && outside !== null && event.dataTransfer &&
                               event.dataTransfer.files.length === 0;
  for (const type of ['dragenter', 'dragover', 'dragleave']) {
    window.addEventListener(type, (event) => {
      if (!stands_in(event) || outside.length === 0) return;
      event.stopImmediatePropagation();
      const given = event.dataTransfer;
      const transfer = new DataTransfer();
      for (const file of outside) transfer.items.add(new File([], file['@FILE_DROP_NAME_KEY@'],
                                                       {type: file['@FILE_DROP_TYPE_KEY@']}));
      const effect = transfer.dropEffect;
      const again = new DragEvent(type, Object.assign({dataTransfer: transfer}, fields(event)));
      if (!event.target.dispatchEvent(again)) event.preventDefault();
      // Only what the page chose: the engine picks the effect otherwise.
      if (transfer.dropEffect !== effect) given.dropEffect = transfer.dropEffect;
    }, true);
  }
  window.addEventListener('drop', (event) => {
    if (!stands_in(event)) return;
    outside = null;
    event.stopImmediatePropagation();
    event.preventDefault();
    const given = event.dataTransfer;
    const strings = [];
    for (const type of given.types) {
      if (type !== 'Files') strings.push([type, given.getData(type)]);
    }
    const init = fields(event);
    const target = event.target;
    handler.postMessage(null).then((files) => {
      const transfer = new DataTransfer();
      for (const file of files || []) {
        const text = atob(file['@FILE_DROP_DATA_KEY@']);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        transfer.items.add(new File([bytes], file['@FILE_DROP_NAME_KEY@'],
                                    {type: file['@FILE_DROP_TYPE_KEY@'],
                                     lastModified: file['@FILE_DROP_MODIFIED_KEY@']}));
      }
      for (const [type, value] of strings) transfer.setData(type, value);
      transfer.dropEffect = given.dropEffect;
      target.dispatchEvent(new DragEvent('drop', Object.assign({dataTransfer: transfer}, init)));
    });
  }, true);
})();
