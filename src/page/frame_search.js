// Body of a function run in the shell's frames world of the top document, with `target` an
// address: whether a frame element of this document, or of a document of its origin in one of
// its frames, has that address as its source; true as well when a sandboxed frame, which
// cannot be looked into, might.
function has(doc) {
  var elements = doc.querySelectorAll('iframe, frame, object, embed');
  for (var i = 0; i < elements.length; i++) {
    var element = elements[i];
    var source = element.localName === 'object' ? element.data : element.src;
    if (source === target) {
      return true;
    }
    var inner = null;
    try {
      inner = element.contentDocument;
    } catch (error) {
      inner = null;
    }
    if (inner && has(inner)) {
      return true;
    }
    // A sandboxed frame cannot be looked into, and what it asks for may carry this document's
    // address: it counts as the frame's.
    if (!inner && (element.hasAttribute('sandbox') || element.hasAttribute('srcdoc'))) {
      return true;
    }
  }
  return false;
}
return has(document);
