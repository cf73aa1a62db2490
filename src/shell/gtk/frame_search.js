// Body of a function run in the shell's frames world of the top document, with `target` an
// address: whether a frame element of this document, or of a document of its origin in one of
// its frames, has that address as its source.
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
  }
  return false;
}
return has(document);
