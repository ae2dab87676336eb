# hk_library(<name> DIRS <dir>... [DEPS <target>...])
# A static library made of every source below the given folders; a folder
# that has no sources yet gives an interface library so dependents still link.
function(hk_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC hk_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE hk_options ${ARG_DEPS})
  endif()
endfunction()

# hk_test(<name> DIRS <dir>... DEPS <target>...)
# One GoogleTest executable per library.
function(hk_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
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
  # The tests' own code is compiled lightly optimised in the release build: it is small
  # beside the libraries it drives, and full optimisation of its many lambdas and
  # assertions costs more build time than it saves in the run.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # The test environment goes in front of the executable, for the discovery and for each
  # test: an ENVIRONMENT list passed through gtest_discover_tests keeps only its first
  # variable.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${HK_TEST_ENV}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
