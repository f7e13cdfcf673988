# cmake -DFILE=<binary> -P CheckNoGLLinks.cmake
# Fails when loading the binary would map an OpenGL or LLVM library: the 3D
# renderer is loaded at run time by the first OpenGL context, never by a host,
# a bundle or the native layer at start-up.
execute_process(COMMAND ldd ${FILE} OUTPUT_VARIABLE libraries ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the libraries of ${FILE}:\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]*(libOSMesa|libGLU|libGL\\.|libGLX|libOpenGL|libEGL|libglapi|libLLVM|libgallium)[^\n]*"
       heavy "${libraries}")
if(heavy)
  string(REPLACE ";" "\n" heavy "${heavy}")
  message(FATAL_ERROR "${FILE} maps OpenGL or LLVM at load time:\n${heavy}")
endif()
message(STATUS "${FILE} maps no OpenGL or LLVM library at load time")
