# The soak: the game played loop after loop in one process (level 1 won, level 2 lost, a purchase,
# the task list, the handbook, the tutorial replayed), its live counts checked flat from the
# second loop on (soak.cpp). scripts/soak plays the hour; the test plays two loops on the null
# GPU device, in both builds.
add_executable(soak ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/soak.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/game/support/TestPlayer.cpp)
target_link_libraries(soak PRIVATE game game_archive)
target_include_directories(soak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game)
target_compile_definitions(soak PRIVATE HK_ASSETS_DIR="${HK_ASSETS_DIR}")
if(TARGET assets)
  add_dependencies(soak assets)
endif()

add_test(NAME playthrough.soak COMMAND env ${HK_TEST_ENV} $<TARGET_FILE:soak> --loops 2)
set_tests_properties(playthrough.soak PROPERTIES TIMEOUT 1800)
