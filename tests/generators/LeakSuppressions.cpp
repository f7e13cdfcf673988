// Cairo keeps the fonts of the labels and the manual, and with them
// fontconfig's patterns, cached for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
