/*
 * Checks which binary image a code module finds for an address, and the handle, path and file name
 * it then reports. The addresses tried are null, functions of this program and of the maths
 * library, and a heap block that belongs to no image. Expected paths come from realpath and
 * /proc/self/exe, so the tests depend on a Linux-style proc file system. The last tests cover
 * ownership of the path in copies and the reading of symbolic links, whose result the caller
 * releases with delete[].
 */
#include "Nimbal/System/CodeModule.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/TempFolder.h"

using Nimbal::System::CCodeModule;

namespace {

std::string Canonical(const char* path) {
  // With a null buffer realpath allocates the result with malloc, hence the free below. A path
  // that cannot be resolved comes back as an empty string, and free accepts the null pointer.
  char* resolved = realpath(path, nullptr);
  std::string result = resolved ? resolved : "";
  free(resolved);
  return result;
}

// Runs the body in another working directory, so that a path taken from a
// relative program name would no longer resolve.
class CInOtherDirectory {
public:
  CInOtherDirectory() {
    m_saved = getcwd(nullptr, 0);
    EXPECT_EQ(0, chdir("/"));
  }
  // The working directory belongs to the whole process, so it has to be put back for the tests
  // that run afterwards.
  ~CInOtherDirectory() {
    EXPECT_EQ(0, chdir(m_saved));
    free(m_saved);
  }

private:
  char* m_saved;
};

}  // namespace

TEST(CodeModule, FrameworkModuleIsTheImageThatHoldsIt) {
  // The framework is linked statically into this test program.
  CInOtherDirectory elsewhere;
  CCodeModule module = CCodeModule::GetModuleOf(nullptr);
  EXPECT_NE(nullptr, module.GetHandle());
  EXPECT_STREQ("test_core", module.GetFileName());
  EXPECT_EQ('/', module.GetPath()[0]);
  EXPECT_EQ(Canonical("/proc/self/exe"), module.GetPath());

  // Canonical is compiled into this program, so its address must lead to the same image as the
  // statically linked framework.
  CCodeModule same = CCodeModule::GetModuleOf(reinterpret_cast<const void*>(&Canonical));
  EXPECT_EQ(module.GetHandle(), same.GetHandle());
  EXPECT_STREQ(module.GetPath(), same.GetPath());
}

TEST(CodeModule, SharedLibraryAddressGivesThatLibrarysCanonicalFile) {
  // The typed pointers pick the double version of each function where the header declares several
  // overloads.
  double (*cosine)(double) = &::cos;
  double (*sine)(double) = &::sin;
  CCodeModule module = CCodeModule::GetModuleOf(reinterpret_cast<const void*>(cosine));
  // Only the first four characters are compared, as the rest of the library's file name differs
  // between systems.
  EXPECT_EQ(0, strncmp("libm", module.GetFileName(), 4)) << module.GetPath();
  EXPECT_EQ(Canonical(module.GetPath()), module.GetPath());
  EXPECT_EQ(0, access(module.GetPath(), F_OK));

  // Every address of the image, and the image's own base, name the same module.
  CCodeModule other = CCodeModule::GetModuleOf(reinterpret_cast<const void*>(sine));
  EXPECT_EQ(module.GetHandle(), other.GetHandle());
  CCodeModule fromBase(module.GetHandle());
  EXPECT_EQ(module.GetHandle(), fromBase.GetHandle());
  EXPECT_STREQ(module.GetPath(), fromBase.GetPath());
}

TEST(CodeModule, AddressOutsideEveryImageGivesNoHandleAndTheExecutable) {
  std::unique_ptr<int> heap(new int(1));
  CCodeModule module = CCodeModule::GetModuleOf(heap.get());
  EXPECT_EQ(nullptr, module.GetHandle());
  EXPECT_STREQ("test_core", module.GetFileName());

  // Built directly from a handle, the module keeps that handle even though no image matches it,
  // while GetModuleOf reports null. The path falls back to the executable in both cases.
  CCodeModule unknown(heap.get());
  EXPECT_EQ(heap.get(), unknown.GetHandle());
  EXPECT_STREQ(module.GetPath(), unknown.GetPath());
}

TEST(CodeModule, CopiesOwnTheirPath) {
  std::unique_ptr<CCodeModule> original(new CCodeModule(CCodeModule::GetModuleOf(nullptr)));
  std::string path = original->GetPath();
  CCodeModule copy(*original);
  CCodeModule assigned(nullptr);
  assigned = *original;
  // The original goes before the paths are read, so a copy that merely shared its buffer would be
  // left dangling.
  original.reset();
  EXPECT_EQ(path, copy.GetPath());
  EXPECT_EQ(path, assigned.GetPath());
}

TEST(CodeModule, SymbolicLinksOfAnyLengthAreReadWhole) {
  NimbalTest::CTempFolder temp;
  // The lengths lie on both sides of 256 and far above it, to expose a result cut off at a buffer
  // limit. The targets need not exist, since a link just stores its text; length 1 gives "/"
  // alone.
  for (size_t length : {1u, 255u, 256u, 257u, 3000u}) {
    std::string target = "/" + std::string(length - 1, 'x');
    std::string link = temp.Join("link" + std::to_string(length));
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    char* read = CCodeModule::ReadSymbolicLink(link.c_str());
    ASSERT_NE(nullptr, read) << length;
    EXPECT_EQ(target, read);
    delete[] read;
  }
  EXPECT_EQ(nullptr, CCodeModule::ReadSymbolicLink(temp.Join("missing").c_str()));
  // The folder exists but is not a link, which gives null just as a missing path does.
  EXPECT_EQ(nullptr, CCodeModule::ReadSymbolicLink(temp.GetPath().c_str()));
  EXPECT_EQ(nullptr, CCodeModule::ReadSymbolicLink(nullptr));
}
