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
  list(APPEND NIMBAL_WARNINGS -Werror)
  # GCC's maybe-uninitialized analysis at -O3 flags SIMD lane arrays that are
  # written before they are read; it stays a warning (Clang has no such check).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND NIMBAL_WARNINGS -Wno-error=maybe-uninitialized)
  endif()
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

# nimbal_linked_targets(<out> [STATIC_ONLY] <lib>...): the targets the given
# libraries name and every target those reach through their link interfaces,
# each once, aliases resolved, in the order reached. With STATIC_ONLY the walk
# keeps to non-imported static libraries and goes no further than others.
function(nimbal_linked_targets out)
  set(pending ${ARGN})
  set(staticOnly OFF)
  if(pending AND "${ARGV1}" STREQUAL "STATIC_ONLY")
    set(staticOnly ON)
    list(POP_FRONT pending)
  endif()
  set(reached)
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    if(lib MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
      set(lib ${CMAKE_MATCH_1})
    endif()
    if(lib MATCHES "[$<>]" OR NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    if(staticOnly)
      get_target_property(type ${lib} TYPE)
      get_target_property(imported ${lib} IMPORTED)
      if(NOT type STREQUAL "STATIC_LIBRARY" OR imported)
        continue()
      endif()
    endif()
    list(APPEND reached ${lib})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# nimbal_whole_archive_closure(<out> <lib>...): the given libraries and every
# static library of ours (nimbal_*, tarnix_* or made by nimbal_add_library) they
# reach through their link interfaces, each once, the given ones first.
function(nimbal_whole_archive_closure out)
  get_property(registered GLOBAL PROPERTY NIMBAL_LIBRARIES)
  set(named ${ARGN})
  nimbal_linked_targets(reached STATIC_ONLY ${ARGN})
  set(closure)
  foreach(lib IN LISTS reached)
    if(lib IN_LIST named OR lib IN_LIST registered OR lib MATCHES "^(nimbal|tarnix)_")
      list(APPEND closure ${lib})
    endif()
  endforeach()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# nimbal_link_whole(<target> <lib>...): links the given top libraries and the
# closure of our static libraries they reach, each whole. Static initialisers
# register classes at start-up; a plain archive link would drop the object files
# nothing references, in whichever library they sit. The closure is taken once
# every folder is read, so that libraries and links declared later count too.
function(nimbal_link_whole target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL nimbal_link_whole_now [[${target}]] ${ARGN})")
endfunction()

function(nimbal_link_whole_now target)
  nimbal_whole_archive_closure(closure ${ARGN})
  # A named library that is no static archive of ours (the shared native layer) is linked as it is.
  set(plain ${ARGN})
  if(closure)
    list(REMOVE_ITEM plain ${closure})
  endif()
  target_link_libraries(${target} PRIVATE
    "-Wl,--whole-archive" ${closure} "-Wl,--no-whole-archive" ${closure} ${plain})
endfunction()

# nimbal_add_bundle(<name> SOURCES <file>... LIBS <lib>... [OUTPUT_DIRECTORY <dir>])
# A plug-in bundle: a module named <name>.so carrying its own copy of every library,
# exporting nothing but the entry points of the plug-in library (the C table's
# and the workstations' plug-in standard's, as Entry/BundleExports.map lists them).
function(nimbal_add_bundle name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/Platform/PluginHost/Entry/BundleEntry.cpp
                             ${PROJECT_SOURCE_DIR}/Platform/PluginHost/Entry/LV2Entry.cpp)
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
  # Some sixty thousand pointers (vtables mostly) are fixed up at load: packed,
  # their list takes kilobytes instead of megabytes in every host that loads us.
  if(NIMBAL_LINKER_PACKS_RELOCS)
    target_link_options(${name} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})
endfunction()
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" NIMBAL_LINKER_PACKS_RELOCS)

# nimbal_check_no_gl(<target>): a ctest entry "no_gl_<target>" that fails when
# loading the target's file maps an OpenGL or LLVM library (those are loaded
# only by the first OpenGL context). Nothing without tests.
function(nimbal_check_no_gl target)
  if(NOT NIMBAL_TESTS)
    return()
  endif()
  add_test(NAME no_gl_${target} COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}>
                                        -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoGLLinks.cmake)
endfunction()

# nimbal_validate_bundle(<bundle> [ENVIRONMENT <name=value>...]): ctest entries
# "exports_<bundle>" (its dynamic symbols are the entry points alone),
# "no_gl_<bundle>" (nimbal_check_no_gl) and "validate_<bundle>" (it passes only
# when every check of "plugin-host validate" passes), the validator run with
# the given environment. Nothing without tests.
function(nimbal_validate_bundle target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  if(NOT NIMBAL_TESTS)
    return()
  endif()
  add_test(NAME exports_${target} COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DBUNDLE=$<TARGET_FILE:${target}>
                                          -DEXPORTS=${PROJECT_SOURCE_DIR}/Platform/PluginHost/Entry/BundleExports.map
                                          -P ${PROJECT_SOURCE_DIR}/cmake/CheckBundleExports.cmake)
  nimbal_check_no_gl(${target})
  add_test(NAME validate_${target} COMMAND plugin-host validate $<TARGET_FILE:${target}>)
  if(ARG_ENVIRONMENT)
    set_tests_properties(validate_${target} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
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
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/SanitizerOptions.cpp)
  target_compile_options(${target} PRIVATE ${NIMBAL_WARNINGS})
  nimbal_link_whole(${target} ${ARG_LIBS})
  target_link_libraries(${target} PRIVATE nimbal_testsupport GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# nimbal_check_library_includes(<header>...): the ctest entry "library_includes",
# which fails on a quoted include of a header owned by a library outside the
# including library's link closure (the map in DESIGN.md, by test). The given
# headers may be included from anywhere. The map of files and closures is
# written once every folder is read; libraries of the tests are left out.
function(nimbal_check_library_includes)
  set(map ${CMAKE_BINARY_DIR}/library_map.txt)
  set_property(GLOBAL PROPERTY NIMBAL_SHARED_HEADERS ${ARGN})
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL nimbal_write_library_map [[${map}]])")
  add_executable(library-includes ${PROJECT_SOURCE_DIR}/tests/includes/LibraryIncludes.cpp)
  target_compile_options(library-includes PRIVATE ${NIMBAL_WARNINGS})
  add_test(NAME library_includes COMMAND library-includes ${map} ${PROJECT_SOURCE_DIR}
                                         ${PROJECT_SOURCE_DIR}/Common ${PROJECT_SOURCE_DIR})
endfunction()

function(nimbal_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    nimbal_collect_targets(${child} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(nimbal_write_library_map map)
  nimbal_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(libraries)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    if((type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
       AND NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  set(text "")
  get_property(shared GLOBAL PROPERTY NIMBAL_SHARED_HEADERS)
  foreach(header IN LISTS shared)
    string(APPEND text "A ${PROJECT_SOURCE_DIR}/${header}\n")
  endforeach()
  foreach(target IN LISTS libraries)
    string(APPEND text "T ${target}\n")
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "[$<>]")
        continue()
      endif()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
      if(source MATCHES "^${PROJECT_SOURCE_DIR}/" AND source MATCHES "\\.(h|hpp|c|cpp)$")
        string(APPEND text "S ${source}\n")
      endif()
    endforeach()
    # What the library links, and what those link through their interfaces.
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      nimbal_linked_targets(reached ${direct})
      foreach(lib IN LISTS reached)
        if(lib IN_LIST libraries)
          string(APPEND text "C ${lib}\n")
        endif()
      endforeach()
    endif()
  endforeach()
  file(WRITE ${map} "${text}")
endfunction()
