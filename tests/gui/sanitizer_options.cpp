// Fontconfig keeps its font caches for the life of the process, and cairo 1.16's shared-memory
// upload to an X window leaves one small record per connection behind; the leak checker of the
// sanitizer build is told to leave both be. Stacks are unwound the slow way, so that those from
// inside the libraries (built without frame pointers) still name the kit's caller.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:VSTGUI::X11Window::present\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
