// Body of a function run in the shell's frames world of the top document: as JSON, the frame
// elements of this document and of documents of its origin in its frames, each with the origin
// of its document ("null" when sandboxed to an opaque one) and its allow attribute.
var found = [];
function origin_of(element, doc) {
  var sandbox = element.getAttribute('sandbox');
  if (sandbox !== null && !/(^|\s)allow-same-origin(\s|$)/i.test(sandbox)) {
    return 'null';
  }
  try {
    if (element.contentWindow) {
      return String(element.contentWindow.origin);
    }
  } catch (error) {
    // Another origin: the engine delegates to the origin of the element's address.
  }
  try {
    return new URL(element.localName === 'object' ? element.data : element.src, doc.baseURI)
        .origin;
  } catch (error) {
    return 'null';
  }
}
function scan(doc) {
  var elements = doc.querySelectorAll('iframe, frame, object, embed');
  for (var i = 0; i < elements.length; i++) {
    var element = elements[i];
    found.push({origin: origin_of(element, doc), allow: element.getAttribute('allow') || ''});
    var inner = null;
    try {
      inner = element.contentDocument;
    } catch (error) {
      inner = null;
    }
    if (inner) {
      scan(inner);
    }
  }
}
scan(document);
return JSON.stringify(found);
