// The XML library's reader loses its small id buffer when it gives up on a file
// whose encoding it cannot read; that is inside the library, not ours to mend.
// The library is built without frame pointers: full unwinding is needed to see
// where its allocations come from.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:xercesc_3_2::XMLReader::XMLReader\n"; }
