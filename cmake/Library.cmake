# Headers nearly every source includes, parsed once per library or test executable as a
# precompiled header (parsing them was about half of each file's compile). Only stable,
# low-level headers belong here: a change to one recompiles every file of the target.
set(HK_PCH_STD <algorithm> <cmath> <functional> <map> <memory> <string> <vector>)
set(HK_PCH_HOST ${HK_PCH_STD} [["host/core/Error.h"]] [["host/core/Value.h"]]
  [["host/core/Trace.h"]] [["host/runtime/RunLoop.h"]])
set(HK_PCH_ENGINE ${HK_PCH_HOST} [["engine/display/Stage.h"]] [["engine/display/Sprite.h"]]
  [["engine/display/Image.h"]] [["engine/events/Event.h"]])

# hk_library(<name> DIRS <dir>... [DEPS <target>...] [PCH <header>...])
# A static library made of every source below the given folders; a folder
# that has no sources yet gives an interface library so dependents still link.
function(hk_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PCH" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC hk_options ${ARG_DEPS})
    if(ARG_PCH)
      target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE hk_options ${ARG_DEPS})
  endif()
endfunction()

# hk_test(<name> DIRS <dir>... DEPS <target>... [PCH <header>...] [COST <n>] [SOLO <suite>...])
# One GoogleTest executable per library. COST: the cost CTest gives each of its suites until it
# has measured them (it starts the costliest first), for an executable of long tests, whose
# larger suites are then cut into parts run side by side (cmake/TestSuites.cmake). SOLO: suites
# of few long tests, each test in a process of its own.
function(hk_test name)
  cmake_parse_arguments(ARG "" "COST" "DIRS;DEPS;PCH;SOLO" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  # The tests' own code is compiled without optimisation in every build: it is small beside
  # the libraries it drives (which keep their optimisation), and optimising its many lambdas
  # and assertions, above all under the sanitizers, cost more build time than it saved in
  # the run.
  target_compile_options(${name} PRIVATE -O0)
  # The test framework and the standard headers, and the headers PCH lists, are parsed
  # once per test executable (see HK_PCH_STD above).
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${HK_PCH_STD} ${ARG_PCH})
  # One CTest test per GoogleTest suite, listed after each link (cmake/TestSuites.cmake):
  # named "<library>.<Suite>", e.g. "widgets.ScrollerTest".
  string(REGEX REPLACE "_tests$" "" prefix ${name})
  string(REPLACE ";" "|" env "${HK_TEST_ENV}")
  string(REPLACE ";" "|" solo "${ARG_SOLO}")
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${name}> -DPREFIX=${prefix}
            -DOUT=${suites_file} -DWORKDIR=${CMAKE_SOURCE_DIR} -DENV=${env}
            -DCOST=${ARG_COST} -DSOLO=${solo}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # Until the executable is built its suites are unknown: CTest then reports one failing
  # placeholder instead of running nothing.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
