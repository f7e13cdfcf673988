#pragma once
// Function classes against the stored-identifier table: each carries its table
// identifier, is registered under it alone and with the interface it is read
// as, and is created by it.

#include <string>
#include <vector>

namespace NimbalTest {

struct SFunctionClass {
  std::string name;  // full name as in the table
  const char* id;    // what the class reports as its identifier
};

void ExpectFunctionsRegisteredUnderTableIdentifiers(const std::vector<SFunctionClass>& classes);

}  // namespace NimbalTest
