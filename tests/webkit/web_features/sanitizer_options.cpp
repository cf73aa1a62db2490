// The file chooser brings in platform libraries whose leaks are only told apart from ours by
// their whole allocation stack (see tests/sanitizers/lsan.supp); the fast unwinder stops too
// soon for that. Only read by sanitizer builds.

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
