/*
 * Opens documents and web addresses by running a separate program and waiting for its exit status.
 * OpenWebAddress is a filter by scheme in front of OpenDocument, which does the starting. The
 * program's name is shared state, replaced and copied under one lock.
 */
#include "Nimbal/GUI/OpenDocument.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

extern char** environ;

namespace Nimbal {
namespace GUI {

namespace {

const char* const kDefaultOpener = "xdg-open";

struct COpener {
  std::mutex lock;
  std::string program = kDefaultOpener;
};

COpener& Opener() {
  // Never deleted, so calls made while static objects are destroyed at exit still find it.
  static COpener* opener = new COpener;
  return *opener;
}

bool HasScheme(const char* address, const char* scheme) {
  const size_t length = std::strlen(scheme);
  return strncasecmp(address, scheme, length) == 0;
}

}  // namespace

void SetDocumentOpener(const char* program) {
  std::lock_guard<std::mutex> guard(Opener().lock);
  Opener().program = program != nullptr && *program != 0 ? program : kDefaultOpener;
}

const char* GetDocumentOpener() {
  std::lock_guard<std::mutex> guard(Opener().lock);
  return Opener().program.c_str();
}

bool OpenDocument(const char* target) {
  // An empty target opens nothing, and one starting with "-" would be read as an option.
  if (target == nullptr || *target == 0 || *target == '-') return false;
  std::string program;
  {
    // Copied under the lock, which is then free while the opener runs.
    std::lock_guard<std::mutex> guard(Opener().lock);
    program = Opener().program;
  }
  std::string argument = target;
  char* argv[] = {&program[0], &argument[0], nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal may interrupt the wait; it is then resumed, so the child is still reaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // An exit with status 3 and a death by signal both give false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenWebAddress(const char* address, Nimbal::Core::IMessageLog* log) {
  if (address != nullptr && (HasScheme(address, "http://") || HasScheme(address, "https://") || HasScheme(address, "mailto:")))
    return OpenDocument(address);
  if (log != nullptr) {
    const std::string text = std::string("Refused to open \"") + (address != nullptr ? address : "") +
                             "\": only http, https and mailto addresses are opened.";
    log->Log(Nimbal::Core::IMessageLog::kError, text.c_str(), 0);
  }
  return false;
}

}  // namespace GUI
}  // namespace Nimbal
