#pragma once
// Views and windows belong to the thread that made them ([main]): their
// functions and the messages sent to them run there. Sanitizer builds check it
// (NIMBAL_NATIVE_CHECK_THREADS): a call from another thread stops the process
// with the call's name. Not part of the layer's interface.

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

#ifdef NIMBAL_NATIVE_CHECK_THREADS
// Stops the process when the object is a view or a window the calling thread did not make.
void CheckOwningThread(const CObject* object, const char* call);
#else
inline void CheckOwningThread(const CObject*, const char*) {}
#endif

}  // namespace Native
}  // namespace Platform
