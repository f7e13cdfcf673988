// A module with a lasting record and an ordinary static that writes to it
// while it is destroyed, for the suite that loads and unloads it
// (tests/core/LastingInstanceTest.cpp). The record keeps its notes on the heap
// and hands them to the loader when it goes.

#include <string>

#include "Nimbal/Core/LastingInstance.h"

namespace {

std::string* g_seen = nullptr;  // the loader's, set by LastingProbeStart

struct SRecord {
  ~SRecord() {
    if (g_seen != nullptr) *g_seen += notes + "destroyed;";
  }
  std::string notes;
};

// Made before the record, so an ordinary static would outlive it.
struct SStaticUser {
  ~SStaticUser() { Nimbal::Core::LastingInstance<SRecord>().notes += "static gone;"; }
};

SStaticUser& StaticUser() {
  static SStaticUser user;
  return user;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void LastingProbeStart(std::string* seen) {
  g_seen = seen;
  StaticUser();
  Nimbal::Core::LastingInstance<SRecord>().notes += "started;";
}
