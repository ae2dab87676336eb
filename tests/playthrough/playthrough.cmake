# The whole game played through the app, day after day on one store (playthrough/play.sh); the
# store is read back with store_tool. Dates are UTC's.
add_executable(store_tool ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/store_tool.cpp)
target_link_libraries(store_tool PRIVATE game)

# First day at noon, the same day at 16:00, the next day at 09:00, in both builds (the sanitizer
# build's run costs about as much as the normal one: most of a frame is the software rasterizer).
set(play_out ${CMAKE_CURRENT_BINARY_DIR}/playthrough)
add_test(NAME playthrough.days
  COMMAND env TZ=UTC ${HK_TEST_ENV} bash ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/play.sh
          $<TARGET_FILE:app> $<TARGET_FILE:store_tool> ${play_out}
          first_day:1797508800 same_day:1797523200 next_day:1797584400)
set_tests_properties(playthrough.days PROPERTIES TIMEOUT 1800 FIXTURES_SETUP playthrough_first_day)

# Two kills of the first day (scripts/killplay): one at a random frame, one just after an
# operation's trace line; the first day of the days above is the uninterrupted reference. Then
# two of the daily reward's save: one while its panel is open, one just after its trace line.
add_test(NAME playthrough.kills
  COMMAND env ${HK_TEST_ENV} ${CMAKE_SOURCE_DIR}/scripts/killplay --kills 2
          --build ${CMAKE_BINARY_DIR} --out ${CMAKE_CURRENT_BINARY_DIR}/killplay
          --reference ${play_out}/first_day.trace)
set_tests_properties(playthrough.kills PROPERTIES TIMEOUT 1800
  FIXTURES_REQUIRED playthrough_first_day)

# A script that no longer fits: the next day's script, written for a player past the tutorial,
# played on a fresh store meets the tutorial and stops at its first checkpoint, the run naming
# the frame, the script's line and the scene it found.
add_test(NAME playthrough.drifted_script_stops
  COMMAND bash -c [[out=$("$@" 2>&1); status=$?; pattern="^playthrough next_day: the app ended with status 1: checkpoint missed at frame 60 \(line [0-9]+ of the input script\): the scene is 'screenTutorial', not 'screenChapter'$"; if [ $status -eq 1 ] && grep -qE "$pattern" <<< "$out" && ! grep -q "store as expected" <<< "$out"; then exit 0; fi; echo "status $status:"; echo "$out"; exit 1]]
          _ env TZ=UTC ${HK_TEST_ENV} bash ${CMAKE_CURRENT_SOURCE_DIR}/playthrough/play.sh
          $<TARGET_FILE:app> $<TARGET_FILE:store_tool> ${CMAKE_CURRENT_BINARY_DIR}/drifted
          next_day:1797584400 same_day:1797523200)
