cmake_policy(SET CMP0007 NEW)
# cmake -DNM=<nm> -DBUNDLE=<file> -DEXPORTS=<version script> -P CheckBundleExports.cmake
# Fails unless the bundle's dynamic symbol table defines exactly the entry
# points the version script names as global: a bundle shares no other symbol
# with the host or with other bundles loaded beside it.
execute_process(COMMAND ${NM} -D --defined-only ${BUNDLE} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${BUNDLE}")
endif()
string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${symbols}")
string(REGEX REPLACE "[ \t\r\n]+" ";" names "${names}")
list(FILTER names EXCLUDE REGEX "^$")
list(SORT names)

file(READ ${EXPORTS} script)
string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" script "${script}")
string(REGEX MATCH "global:([^}]*)local:" global "${script}")
string(REGEX REPLACE "[ \t\r\n]+" "" entries "${CMAKE_MATCH_1}")
list(FILTER entries EXCLUDE REGEX "^$")
list(SORT entries)
if(NOT entries)
  message(FATAL_ERROR "${EXPORTS} names no entry point")
endif()

if(NOT names STREQUAL entries)
  message(FATAL_ERROR "${BUNDLE} exports other symbols than its entry points (${entries}):\n${symbols}")
endif()
message(STATUS "${BUNDLE} exports its entry points alone: ${entries}")
