// Linked into the WebKit tests of sanitizer builds only.
//
// The leak check at exit treats the globals of loaded modules as roots. Mesa loads its
// software driver (swrast_dri.so) while the engine probes for a display and unloads it again,
// and whatever the driver's globals still held then shows up as leaked from an unknown module,
// which no suppression can name. Keeping every module mapped until the process ends keeps
// those roots; nothing here depends on a library really going away.

extern "C" int dlclose(void*) {
  return 0;
}
