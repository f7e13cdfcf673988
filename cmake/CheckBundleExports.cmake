# cmake -DNM=<nm> -DBUNDLE=<file> -P CheckBundleExports.cmake
# Fails unless the bundle's dynamic symbol table defines the plug-in entry
# point and nothing else: a bundle shares no symbol with the host or with other
# bundles loaded beside it.
execute_process(COMMAND ${NM} -D --defined-only ${BUNDLE} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${BUNDLE}")
endif()
string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "PluginHostBundleEntry")
  message(FATAL_ERROR "${BUNDLE} exports more than its entry point:\n${symbols}")
endif()
message(STATUS "${BUNDLE} exports PluginHostBundleEntry alone")
