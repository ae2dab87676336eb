# Runs the app once and checks its exit status and what it printed.
#   cmake -DAPP=<command words> -DSTATUS=<n> -DPATTERN=<regex> -DARGS=<app words>
#         -P RunCase.cmake
# Words are separated by "|" (a ";" would not survive the way to the script).
# In ARGS, "<ESC>" stands for the escape character and "<LONG>" for a word of 100,000 "x".
string(ASCII 27 esc)
string(REPEAT "x" 100000 long)
string(REPLACE "|" ";" APP "${APP}")
string(REPLACE "|" ";" ARGS "${ARGS}")
set(args)
foreach(arg IN LISTS ARGS)
  string(REPLACE "<ESC>" "${esc}" arg "${arg}")
  string(REPLACE "<LONG>" "${long}" arg "${arg}")
  list(APPEND args "${arg}")
endforeach()
execute_process(COMMAND ${APP} ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(text "${out}${err}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; it printed:\n${text}")
endif()
if(NOT text MATCHES "${PATTERN}")
  message(FATAL_ERROR "output does not match '${PATTERN}':\n${text}")
endif()
string(LENGTH "${text}" length)
if(length GREATER 4000)
  message(FATAL_ERROR "the app printed ${length} characters")
endif()
if(text MATCHES "${esc}")
  message(FATAL_ERROR "the app printed a raw escape character:\n${text}")
endif()
