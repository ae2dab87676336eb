# The whole game played through the app, day after day on one store (playthrough/play.sh); the
# store is read back with store_tool. Dates are UTC's.
add_executable(store_tool ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/store_tool.cpp)
target_link_libraries(store_tool PRIVATE game)

# First day at noon, the same day at 16:00, the next day at 09:00. Not yet registered in the
# sanitizer build: the days have not been run there.
if(NOT HK_SANITIZE)
  add_test(NAME playthrough.days
    COMMAND env TZ=UTC ${HK_TEST_ENV} bash ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/play.sh
            $<TARGET_FILE:app> $<TARGET_FILE:store_tool> ${CMAKE_CURRENT_BINARY_DIR}/playthrough
            first_day:1797508800 same_day:1797523200 next_day:1797584400)
  set_tests_properties(playthrough.days PROPERTIES TIMEOUT 1800)

  # Two kills of the first day (scripts/killplay): one at a random frame, one just after an
  # operation's trace line.
  add_test(NAME playthrough.kills
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/killplay --kills 2 --build ${CMAKE_BINARY_DIR}
            --out ${CMAKE_CURRENT_BINARY_DIR}/killplay)
  set_tests_properties(playthrough.kills PROPERTIES TIMEOUT 1800)
endif()
