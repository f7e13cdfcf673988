# cmake -DANTLR3=<tool> -DGRAMMAR=<path relative to SOURCE_DIR> -DSOURCE_DIR=<dir> -DLIB_DIR=<dir> -DOUTPUT_DIR=<dir> -P RunAntlr3.cmake
# Generates a C recognizer from an ANTLR 3 grammar. The 3.5 tool's C templates report
# "template error" warnings that do not affect the output; those lines are dropped so
# that real diagnostics stay visible, and any failure of the tool fails the build.
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(
  COMMAND ${ANTLR3} -lib ${LIB_DIR} -fo ${OUTPUT_DIR} ${GRAMMAR}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REGEX REPLACE "[^\n]*template error[^\n]*\n?" "" output "${output}")
if(NOT output STREQUAL "")
  message("${output}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "antlr3 failed on ${GRAMMAR} (${result})")
endif()
