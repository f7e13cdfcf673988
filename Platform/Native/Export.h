#pragma once
// The native layer is one shared library per process, like a system framework:
// its API keeps default visibility even in bundles built with hidden symbols, so
// that a host and every bundle it loads talk to the same instance.

#define NATIVE_API __attribute__((visibility("default")))
