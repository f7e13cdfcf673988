#pragma once
// libsndfile, opened on first use. Only renders and the live editor read or
// write audio files; every other command (and the start of every command)
// maps neither libsndfile nor the codec libraries under it. Every sf_* call
// of the tool goes through this table; the header gives the types only.

#include <sndfile.h>

#include <string>

// X(name): every function the tool calls, by the name the library exports.
#define NIMBAL_SNDFILE_FUNCTIONS(X)                                                                          \
  X(sf_open) X(sf_open_fd) X(sf_close) X(sf_strerror) X(sf_error_number) X(sf_command) X(sf_readf_float) \
  X(sf_writef_float) X(sf_write_sync)

namespace Tools {
namespace PluginHostTool {

struct SSndfileFunctions {
#define NIMBAL_SNDFILE_MEMBER(name) decltype(&::name) name = nullptr;
  NIMBAL_SNDFILE_FUNCTIONS(NIMBAL_SNDFILE_MEMBER)
#undef NIMBAL_SNDFILE_MEMBER
};

// The name the process opens by default: the library's SONAME.
extern const char* const kSndfileLibrary;

// The process's table, opened by the first call; null when the library
// cannot be opened, with the reason in *error (may be null). A failure is
// not retried.  [any]
const SSndfileFunctions* SndfileFunctions(std::string* error);

// Another name for the process's table, taken only before its first open:
// a machine without the library, for tests. False once opened or tried.  [any]
bool SetSndfileLibraryName(const char* name);

}  // namespace PluginHostTool
}  // namespace Tools
