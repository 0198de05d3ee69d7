// Fontconfig keeps its font caches for the life of the process; the leak checker of the
// sanitizer build is told to leave them be.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
