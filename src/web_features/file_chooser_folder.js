// The body of a function run in the top-level document, in the program's private world, when
// the page opens a file chooser: answers whether the input the user just activated, in
// whichever frame it is, asks for a folder. The engine does not say; the input does.
let e = document.activeElement;
while (e && e.contentDocument) {
  e = e.contentDocument.activeElement;
}
return !!(e && e.localName === 'input' && e.type === 'file' && e.webkitdirectory);
