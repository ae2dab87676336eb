# Run by hk_test after each link of a test executable: lists its GoogleTest suites
# and writes one CTest test per suite, all of a suite's tests in one process.
# Starting a process costs more than most tests (the GPU context, the sanitizers'
# start-up), so this keeps the run short while `ctest -R` still picks a library
# ("<library>.") or a suite by name. In an executable given a COST (one of long
# tests) a suite of more than CHUNK tests is cut into GoogleTest shards
# ("<library>.<Suite>:<i>/<n>") so that CTest can run its parts side by side; a SOLO
# suite is cut into one part per test. The other executables' tests take milliseconds:
# there a suite stays whole, since each further process would cost far more than its tests
# (about half a second each under the sanitizers).
#   EXE     the test executable
#   PREFIX  the library's name, put in front of each suite's name
#   OUT     the CTest file to write
#   WORKDIR the folder the tests run in
#   ENV     the test environment, its entries separated by "|"
#   COST    the cost of each suite's test until CTest has measured it (CTest starts the costliest
#           first; without it, in the order declared, and a long suite declared late would run
#           alone at the end); a SOLO suite's part counts five times that
#   SOLO    the suites run one test per process, separated by "|"
string(REPLACE "|" ";" env "${ENV}")
string(REPLACE "|" ";" solo "${SOLO}")
if(NOT COST)
  set(COST 0)
endif()
execute_process(
  COMMAND env ${env} "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(CHUNK 4)
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  # A suite line starts at the margin: "Suite." or "Prefix/Suite.  # TypeParam = ...";
  # its tests follow, indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    elseif(NOT DEFINED count_${suite})
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    endif()
  elseif(suite AND line MATCHES "^  [A-Za-z_]" AND NOT line MATCHES "^  DISABLED_")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${EXE} lists no test suite:\n${listing}")
endif()

set(script "")
foreach(suite IN LISTS suites)
  if(COST GREATER 0)
    set(chunk ${CHUNK})
  elseif(count_${suite} GREATER 0)
    set(chunk ${count_${suite}})
  else()
    set(chunk 1)
  endif()
  set(cost ${COST})
  list(FIND solo "${suite}" solo_index)
  if(solo_index GREATER -1)
    set(chunk 1)
    math(EXPR cost "${COST} * 5")
  endif()
  math(EXPR shards "(${count_${suite}} + ${chunk} - 1) / ${chunk}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(name "${PREFIX}.${suite}")
    set(shard_env "")
    if(shards GREATER 1)
      math(EXPR number "${shard} + 1")
      string(APPEND name ":${number}/${shards}")
      set(shard_env " GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shard}")
    endif()
    string(APPEND script "add_test([==[${name}]==] env${shard_env}")
    foreach(entry IN LISTS env)
      string(APPEND script " [==[${entry}]==]")
    endforeach()
    string(APPEND script " [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " COST ${cost})\n")
  endforeach()
endforeach()
file(WRITE "${OUT}.new" "${script}")
file(RENAME "${OUT}.new" "${OUT}")
