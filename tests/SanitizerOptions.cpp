// Options of the address sanitizer for every suite, merged under those the
// environment gives.
//
// The XML reader module is closed when the bundle that opened it unloads,
// and with it the XML library's network libraries, whose destructors touch
// their thread-local storage as they go. The leak checker keeps a record of
// such a block and, at exit, scans it although the library is gone, and stops
// with a fault instead of a report. Not recording dynamic thread-local
// blocks avoids that; our code keeps no pointer there.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
