# Compiler options shared by every target of the project.
add_library(hk_options INTERFACE)
target_compile_options(hk_options INTERFACE -Wall -Wextra)
if(HK_WERROR)
  target_compile_options(hk_options INTERFACE -Werror)
  # GCC 12 reports these from inside the standard library headers (known false
  # positives with -O2); keep them visible but never fatal.
  target_compile_options(hk_options INTERFACE
    -Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow
    -Wno-error=maybe-uninitialized)
endif()
if(HK_FUZZ)
  # Every library is instrumented for coverage; the fuzz targets themselves link libFuzzer.
  target_compile_options(hk_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(HK_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
           -fno-omit-frame-pointer)
  target_compile_options(hk_options INTERFACE ${_san})
  target_link_options(hk_options INTERFACE ${_san})
endif()
