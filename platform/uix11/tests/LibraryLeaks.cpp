// Linked into every test program that shows windows through the X11 host.
//
// cairo's Xlib back end keeps a few 32-byte records of uploads to windows past the close of the
// display, and after a lost connection the host leaves Xlib's and cairo's state to the ending process:
// these belong to the libraries, not to the host.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libcairo.so\nleak:libX11.so\nleak:libxcb.so\n";
}
