// Body of a function run in the shell's frames world of the top document: whether the document
// has nothing to show, as a page has that only sends the window on elsewhere.
var body = document.body;
if (!body) {
  return true;
}
if ((body.innerText || '').trim() !== '') {
  return false;
}
return !body.querySelector(
    'img, svg, video, canvas, picture, iframe, frame, object, embed, input, button, select, ' +
    'textarea');
