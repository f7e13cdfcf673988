// Options of the address sanitizer for this suite, merged under those the
// environment gives.
//
// The product bundles bring the XML parser's network libraries along, whose
// destructors touch their thread-local storage on the main thread while the
// bundle is unloaded. The leak checker keeps a record of that block and, at
// exit, scans it although the library is gone, and stops with a fault instead
// of a report. Not recording dynamic thread-local blocks avoids that; our
// code keeps no pointer there.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
