// The label test draws text: fontconfig keeps its caches for the life of the process, and the
// leak checker of the sanitizer build leaves them be.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
