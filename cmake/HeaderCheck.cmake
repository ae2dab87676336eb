# Every header under src/ compiles on its own: one translation unit per header that includes
# it and nothing else, built with the default preset. Nothing is precompiled here: a
# precompiled header would hide a missing include, the standard ones too.
file(GLOB_RECURSE hk_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/src/*.h)
set(hk_header_units)
foreach(header IN LISTS hk_headers)
  set(unit ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND hk_header_units ${unit})
endforeach()
add_library(header_check OBJECT ${hk_header_units})
set_target_properties(header_check PROPERTIES UNITY_BUILD OFF)
target_link_libraries(header_check PRIVATE game)
target_compile_options(header_check PRIVATE -O0 -g0)
