# The app's command line as a user meets it: one CTest test per case, each checking the exit
# status and what the app printed (RunCase.cmake). Words of the user are shown escaped and
# cut; every file the app cannot use is refused before the first frame with its reason.

# app_case(<name> <status> <pattern> [DISPLAY <value>] ARGS <app words>)
# With DISPLAY the app runs as on a desktop whose X display is <value> (no video driver chosen).
function(app_case name status pattern)
  cmake_parse_arguments(ARG "" "DISPLAY" "ARGS" ${ARGN})
  if(ARG_DISPLAY)
    set(prefix env -u SDL_VIDEODRIVER DISPLAY=${ARG_DISPLAY} ${HK_TEST_ENV_WINDOW})
  else()
    set(prefix env ${HK_TEST_ENV})
  endif()
  string(REPLACE ";" "|" prefix "${prefix}")
  string(REPLACE ";" "|" args "${ARG_ARGS}")
  add_test(NAME app.cli.${name}
    COMMAND ${CMAKE_COMMAND} "-DAPP=${prefix}|$<TARGET_FILE:app>" "-DARGS=${args}"
            "-DSTATUS=${status}" "-DPATTERN=${pattern}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/RunCase.cmake)
endfunction()

set(out ${CMAKE_CURRENT_BINARY_DIR}/app_cli)
file(MAKE_DIRECTORY ${out})
set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/app)

app_case(help 0 "Usage: app.*--data-dir DIR.*puzzlebattle" ARGS --help)
app_case(unknown_option 2 "unknown option '--bogus'" ARGS --bogus)
app_case(control_characters 2 "not '1\\\\x1b\\[31m'" ARGS --frames "1<ESC>[31m")
app_case(long_word 2 "not 'x+…'" ARGS --frames "<LONG>")
app_case(script_with_byte_order_mark 0 "Initialization complete"
  ARGS --headless --input ${fixtures}/bom.txt)
app_case(script_read_error 2 "cannot read the input script: Input/output error"
  ARGS --headless --input /proc/self/mem)
app_case(script_is_a_folder 2 "cannot read the input script: it is a folder"
  ARGS --headless --input ${fixtures})
app_case(script_missing 2 "cannot read the input script: No such file or directory"
  ARGS --headless --input ${out}/missing.txt)
app_case(screenshot_without_folder 2 "cannot write the screenshot .*: there is no folder"
  ARGS --headless --frames 1 --screenshot ${out}/missing/shot.png)
app_case(screenshot_is_a_folder 2 "cannot write the screenshot .*: it is a folder"
  ARGS --headless --frames 1 --screenshot ${out})
app_case(screenshot_said_where 0 "saved the last frame to ${out}/shot.png"
  ARGS --headless --frames 2 --screenshot ${out}/shot.png)
app_case(data_dir_is_a_file 2 "cannot keep the save data in .*: it is not a folder"
  ARGS --headless --frames 1 --data-dir ${fixtures}/start.txt)
app_case(data_dir_made 0 "Initialization complete"
  ARGS --headless --frames 20 --data-dir ${out}/data/made/here)
app_case(display_cannot_be_opened 0
  "the X display DISPLAY=':87' cannot be opened; running headless.*saved the last frame to"
  DISPLAY :87
  ARGS --frames 2 --screenshot ${out}/no_display.png)

app_case(level_out_of_range 2 "--level needs a level from 1 to 105, not 200"
  ARGS --headless --frames 90 --level 200)

# A machine without a sound device (SDL made to use ALSA, whose configuration names no card):
# one line says the game runs without sound, and nothing else about it is printed.
add_test(NAME app.cli.no_sound_device
  COMMAND bash -c [[out=$("$@" 2>&1) || { echo "$out"; exit 1; }; n=$(grep -ci 'sound\|alsa' <<< "$out"); if [ "$n" = 1 ] && grep -q 'running without sound' <<< "$out"; then exit 0; fi; echo "$out"; exit 1]]
          _ env ${HK_TEST_ENV} SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null
          $<TARGET_FILE:app> --headless --frames 60 --data-dir ${out}/data/no_sound)

# Reproducible runs: the trace on standard output, checkpoints, the game's clock.
app_case(checkpoint_missed 1
  "- scene screenSplash.*checkpoint missed at frame 20 \\(line 4 of the input script\\): the scene is 'screenSplash', not 'screenChapter'"
  ARGS --headless --input ${fixtures}/checkpoint_missed.txt)
app_case(now_out_of_range 2 "--now needs whole seconds since 1970 from 0 to 253402300799"
  ARGS --headless --frames 1 --now 253402300800)
# A first run on a fresh store writes the day of --now (noon UTC, the same date in nearly every
# time zone) with the login's defaults.
add_test(NAME app.cli.now_sets_the_games_date
  COMMAND bash -c [[dir=$1; shift; rm -rf "$dir"; out=$("$@" --data-dir "$dir" 2>&1); if grep -q '^[0-9-]* commit login .*date="2026121[78]"' <<< "$out"; then exit 0; fi; echo "$out"; exit 1]]
          _ ${out}/data/now env ${HK_TEST_ENV} $<TARGET_FILE:app> --headless --frames 30
          --now 1797508800)

# One script, seed and clock on fresh stores: the same trace, store and screenshot twice.
add_test(NAME app.cli.runs_repeat_exactly
  COMMAND bash -c [[out=$1; shift; for i in 1 2; do rm -rf "$out/repeat$i"; "$@" --data-dir "$out/repeat$i" --screenshot "$out/repeat$i.png" > "$out/repeat$i.txt" 2>/dev/null || exit 1; done; cmp "$out/repeat1.txt" "$out/repeat2.txt" && cmp "$out/repeat1.png" "$out/repeat2.png" && cmp "$out/repeat1/LSODB.db" "$out/repeat2/LSODB.db" && grep -q "scene screenTutorial" "$out/repeat1.txt"]]
          _ ${out} env ${HK_TEST_ENV} $<TARGET_FILE:app> --headless
          --input ${fixtures}/start.txt --seed 7 --now 1797508800)

# The whole tutorial of a new player, twice with one seed on fresh stores: the same trace, the
# same picture of exercise 4 and of the chapter map it ends on; the next start from that store
# opens the map, the lesson being stored as finished.
add_test(NAME app.cli.tutorial_played_whole
  COMMAND bash -c [[out=$1; script=$2; done=$3; shift 3; for i in 1 2; do rm -rf "$out/lesson$i"; mkdir -p "$out/lesson$i" && cd "$out/lesson$i" && "$@" --input "$script" --data-dir data --screenshot end.png > trace.txt 2>/dev/null || { echo "run $i failed"; cat trace.txt; exit 1; }; done; cd "$out"; cmp lesson1/trace.txt lesson2/trace.txt && cmp lesson1/exercise4.png lesson2/exercise4.png && cmp lesson1/end.png lesson2/end.png && grep -q "scene screenChapter" lesson1/trace.txt && "$@" --input "$done" --data-dir lesson1/data > /dev/null 2>&1]]
          _ ${out} ${fixtures}/tutorial.txt ${fixtures}/tutorial_done.txt
          env ${HK_TEST_ENV} $<TARGET_FILE:app> --headless --seed 7 --now 1797508800)

# Level 2 won by a script, twice with one seed on fresh stores: the same trace, the same picture
# of the battle and of the result popup it ends on; the trace shows the win stored with three
# stars.
add_test(NAME app.cli.level_won
  COMMAND bash -c [[out=$1; script=$2; shift 2; for i in 1 2; do rm -rf "$out/won$i"; mkdir -p "$out/won$i" && cd "$out/won$i" && "$@" --input "$script" --data-dir data --screenshot end.png > trace.txt 2>/dev/null || { echo "run $i failed"; cat trace.txt; exit 1; }; done; cd "$out"; cmp won1/trace.txt won2/trace.txt && cmp won1/battle.png won2/battle.png && cmp won1/end.png won2/end.png && grep -q '^[0-9]* commit missionComplete .*nodeStars="1-0,2-3"' won1/trace.txt]]
          _ ${out} ${fixtures}/level_won.txt
          env ${HK_TEST_ENV} $<TARGET_FILE:app> --headless --seed 7 --now 1797508800 --level 2)

# The services' settings and the choice of services.
app_case(services_unknown 2 "--services needs default or fake, not 'real'" ARGS --services real)
app_case(settings_missing 2 "cannot read the settings file .*missing.json': No such file"
  ARGS --headless --frames 1 --settings ${out}/missing.json)
app_case(settings_not_json 2 "the settings file .*start.txt' is not JSON"
  ARGS --headless --frames 1 --settings ${fixtures}/start.txt)
app_case(settings_unknown_mode 2 "names an unknown services mode"
  ARGS --headless --frames 1 --settings ${fixtures}/settings_unknown_mode.json)
app_case(settings_bad_credential 0 "services: analytics.appId does not have its form"
  ARGS --headless --frames 2 --settings ${fixtures}/settings_bad_credential.json)
app_case(services_fake 0 "fake services in use.*saved the last frame"
  ARGS --headless --frames 5 --services fake --screenshot ${out}/fake.png)

# SIGTERM ends a headless run like closing the window: the frame finishes, the screenshot is
# written, the exit status is 0. The signal is sent once the engine has started (its handler
# is in place by then), however long a loaded machine takes to get there.
add_test(NAME app.cli.terminated
  COMMAND bash -c [[shot=$1; log=$2; shift 2; rm -f "$shot"; "$@" --screenshot "$shot" > "$log" 2>&1 & pid=$!; for i in $(seq 1200); do grep -q "Initialization complete" "$log" && break; sleep 0.1; done; kill -TERM $pid; if wait $pid && test -s "$shot"; then exit 0; fi; cat "$log"; exit 1]]
          _ ${out}/terminated.png ${out}/terminated.log env ${HK_TEST_ENV} $<TARGET_FILE:app>
          --headless --frames 100000000)

# The benchmark's command line.
if(TARGET sprites)
  function(bench_case name status pattern)
    string(REPLACE ";" "|" args "${ARGN}")
    add_test(NAME bench.cli.${name}
      COMMAND ${CMAKE_COMMAND} "-DAPP=env|${HK_TEST_ENV_BAR}|$<TARGET_FILE:sprites>"
              "-DARGS=${args}" "-DSTATUS=${status}" "-DPATTERN=${pattern}"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/RunCase.cmake)
  endfunction()
  string(REPLACE ";" "|" HK_TEST_ENV_BAR "${HK_TEST_ENV}")
  bench_case(help 0 "Usage: sprites.*SPRITES_ONLY" --help)
  bench_case(exponent 2 "N must be a whole number from 1 to [0-9]+, not '1e5'" 1e5)
  bench_case(trailing_letters 2 "not '10abc'" 10abc)
  bench_case(too_many 2 "not '4294967297'" 4294967297)
  # A million images under a 2 GB address space: memory runs out, and the program says what it
  # was drawing instead of aborting.
  add_test(NAME bench.cli.out_of_memory
    COMMAND bash -c [[ulimit -v 2000000; out=$("$@" 2>&1); status=$?; if [ $status = 1 ] && grep -q "^sprites: out of memory while drawing 1,000,000 images$" <<< "$out"; then exit 0; fi; echo "exit status $status:"; tail -20 <<< "$out"; exit 1]]
            _ env ${HK_TEST_ENV} $<TARGET_FILE:sprites> 1000000)
endif()
