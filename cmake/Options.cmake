# Warnings shared by every target of the project, build tools included.
add_library(hk_warnings INTERFACE)
target_compile_options(hk_warnings INTERFACE -Wall -Wextra)
if(HK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source but the first counts as an included file, and GCC then warns
  # about a class using a type of its file's anonymous namespace.
  target_compile_options(hk_warnings INTERFACE -Wno-subobject-linkage)
endif()
if(HK_WERROR)
  target_compile_options(hk_warnings INTERFACE -Werror)
endif()

# Compiler options shared by every target of the project: the warnings and, in the
# sanitizer and fuzzing presets, their instrumentation.
add_library(hk_options INTERFACE)
target_link_libraries(hk_options INTERFACE hk_warnings)
if(HK_FUZZ)
  # Every library is instrumented for coverage; the fuzz targets themselves link libFuzzer.
  target_compile_options(hk_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(HK_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
           -fno-omit-frame-pointer)
  target_compile_options(hk_options INTERFACE ${_san})
  target_link_options(hk_options INTERFACE ${_san})
  # Every executable carries the leak checker's suppressions.
  target_sources(hk_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_SOURCE_DIR}/src/LeakSuppressions.cpp>)
endif()

# Every program links with LLVM's linker where the compiler can use it (scripts/setup installs
# it): it links the test executables and the sanitizer build's programs in a fraction of the
# system linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HK_HAVE_LLD)
if(HK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
