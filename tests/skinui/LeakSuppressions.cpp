// Mesa keeps a framebuffer record for every buffer a context was made current
// on, for the life of the process, with no call to free it: not our leak.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\n";
}
