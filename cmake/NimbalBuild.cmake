# Compiler settings and helpers shared by every target.

find_program(NIMBAL_CCACHE ccache)
if(NIMBAL_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${NIMBAL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${NIMBAL_CCACHE})
endif()

# Every bundle carries its own copy of everything: keep symbols hidden unless exported.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Floating point must be reproducible: no contraction into FMA, no fast-math, SSE2 maths.
add_compile_options(-ffp-contract=off -msse2 -mfpmath=sse)
# Our own code compiles without warnings and stays so (generated code is exempt).
option(NIMBAL_WERROR "Treat warnings in our own code as errors" ON)
set(NIMBAL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(NIMBAL_WERROR)
  # GCC's maybe-uninitialized analysis at -O3 flags SIMD lane arrays that are
  # written before they are read; it stays a warning.
  list(APPEND NIMBAL_WARNINGS -Werror -Wno-error=maybe-uninitialized)
endif()

if(NIMBAL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NIMBAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# nimbal_add_library(<name> DIRS <folder>... [FILES <file>...] [EXCLUDE <regex>] [DEPS <lib>...])
# A static library made of every source below the given folders plus the given files.
# Nothing is created while the folders hold no source yet.
function(nimbal_add_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;FILES;DEPS" ${ARGN})
  set(sources)
  foreach(file IN LISTS ARG_FILES)
    if(EXISTS ${file})
      list(APPEND sources ${file})
    endif()
  endforeach()
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Common)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${NIMBAL_WARNINGS}>)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY NIMBAL_LIBRARIES ${name})
endfunction()

# Static initialisers register classes at start-up; a plain archive link would drop
# object files nothing references, so programs take the subsystem libraries whole.
function(nimbal_link_whole target)
  target_link_libraries(${target} PRIVATE
    "-Wl,--whole-archive" ${ARGN} "-Wl,--no-whole-archive" ${ARGN})
endfunction()

# nimbal_add_bundle(<name> SOURCES <file>... LIBS <lib>... [OUTPUT_DIRECTORY <dir>])
# A plug-in bundle: a module named <name>.so carrying its own copy of every library,
# exporting nothing but the entry point of the plug-in library.
function(nimbal_add_bundle name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/Platform/PluginHost/Entry/BundleEntry.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  target_compile_options(${name} PRIVATE ${NIMBAL_WARNINGS})
  nimbal_link_whole(${name} ${ARG_LIBS} nimbal_pluginhost)
  # Template code of the standard library is visible by default: the version script hides it too.
  set(exports ${PROJECT_SOURCE_DIR}/Platform/PluginHost/Entry/BundleExports.map)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic -Wl,--version-script=${exports})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})
endfunction()

# nimbal_validate_bundle(<bundle>): ctest entries "validate_<bundle>" (runs
# "plugin-host validate" on the bundle) and "exports_<bundle>" (its dynamic
# symbols are the entry point alone), added once every folder is read.
function(nimbal_validate_bundle target)
  set_property(GLOBAL APPEND PROPERTY NIMBAL_VALIDATED_BUNDLES ${target})
endfunction()

# nimbal_add_test_suite(<name> LIBS <lib>...): one GoogleTest executable from tests/<name>.
# A listed library that does not exist stops the configuration: a suite never
# drops out of the test run unnoticed.
function(nimbal_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "Test suite ${name}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endif()
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "Test suite ${name}: library target ${lib} does not exist")
    endif()
  endforeach()
  set(target test_${name})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${NIMBAL_WARNINGS})
  nimbal_link_whole(${target} ${ARG_LIBS})
  target_link_libraries(${target} PRIVATE nimbal_testsupport GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
