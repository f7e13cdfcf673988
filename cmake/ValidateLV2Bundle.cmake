# cmake -DFOLDER=<bundle.lv2> -P ValidateLV2Bundle.cmake
# Runs lv2_validate (sord_validate over the standard's schemas) on every
# Turtle file of the folder; fails on an error or a warning, and on a folder
# without a manifest.
file(GLOB files ${FOLDER}/*.ttl)
if(NOT EXISTS ${FOLDER}/manifest.ttl)
  message(FATAL_ERROR "${FOLDER} holds no manifest.ttl")
endif()
find_program(LV2_VALIDATE lv2_validate REQUIRED)
execute_process(COMMAND ${LV2_VALIDATE} ${files} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
set(report "${out}${err}")
# Each fault is a line "error: ..." or "warning: ..."; the summary counts them.
if(NOT result EQUAL 0 OR report MATCHES "(^|\n)(error|warning):" OR NOT report MATCHES "Found 0 errors")
  message(FATAL_ERROR "lv2_validate finds fault with ${FOLDER} (exit ${result}):\n${report}")
endif()
message(STATUS "lv2_validate: ${FOLDER}: 0 errors, 0 warnings\n${report}")
