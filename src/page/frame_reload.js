// Body of a function run in the shell's frames world of the top document, with `target` an
// address: the frame elements of this document, and of documents of its origin in its frames,
// whose source is that address start their load again, in place of the empty document the
// refusal left (no entry of its own in the window's history). Gives how many did.
function start(element) {
  try {
    element.contentWindow.location.replace(target);
  } catch (error) {
    element.src = target;
  }
}

function reload(doc) {
  var count = 0;
  var elements = doc.querySelectorAll('iframe, frame, object, embed');
  for (var i = 0; i < elements.length; i++) {
    var element = elements[i];
    if (element.localName === 'object') {
      if (element.data === target) {
        element.data = target;
        count++;
      }
    } else if (element.src === target) {
      start(element);
      count++;
    }
    var inner = null;
    try {
      inner = element.contentDocument;
    } catch (error) {
      inner = null;
    }
    if (inner) {
      count += reload(inner);
    }
  }
  return count;
}
return reload(document);
