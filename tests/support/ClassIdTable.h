#pragma once
// The table of stored class and interface identifiers, as literal texts, for
// tests that compare the identifier constants and the factory registry with it.

#include <initializer_list>

namespace NimbalTest {

struct SClassIdEntry {
  const char* className;    // full name, template arguments included
  const char* text;         // the identifier as stored
  const char* constant;     // the library's constant for it
  const char* interfaceId;  // creatable classes: the second registration, or null
};

// The 78 creatable classes.
const SClassIdEntry* GetCreatableClassTable(int* count);
// Interfaces (creation and dynamic-object members) and classes that are not
// created by identifier.
const SClassIdEntry* GetOtherIdentifierTable(int* count);
// The stored identifier text of a class or interface of either table, by its
// full name; "" for a name that is in neither (tests comparing with it fail).
const char* StoredClassId(const char* className);

// Expects the factory registry to hold, of the table's classes, exactly those
// named (full names as in the table), each under its own identifier and, where
// the table gives one, its interface's; and `otherKeys` keys besides them (the
// test binary's own classes).
void ExpectRegistryHolds(std::initializer_list<const char*> builtClasses, int otherKeys);

}  // namespace NimbalTest
