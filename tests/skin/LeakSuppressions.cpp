// The XML library's reader loses a small buffer when it gives up on a file
// whose encoding it cannot read; that is inside the library, not ours to mend.
// The library has no frame pointers, so its allocations are matched by module.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libxerces-c\n";
}
