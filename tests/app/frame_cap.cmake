# Runs the menu offscreen for a few seconds of real time with the frame cap CAP in the store
# and checks from the log's "run:" line that the frame rate stayed within it (5 % over for the
# clock's grain). Offscreen never waits for a display, so only the cap can hold it.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${FORMSHIFT} --offscreen --scene mainmenu --seconds 3 --set framecap=int:${CAP}
                        --content ${CONTENT} --data-dir ${DATA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${out}${err}")
endif()
file(STRINGS ${DATA}/formshift.log runs REGEX "run: [0-9]+ frames in")
if(NOT runs)
  message(FATAL_ERROR "no run line in ${DATA}/formshift.log")
endif()
list(GET runs 0 run)
string(REGEX MATCH "\\(([0-9.]+) fps\\)" _ "${run}")
set(fps ${CMAKE_MATCH_1})
math(EXPR ceiling "${CAP} * 105")
string(REGEX REPLACE "\\..*" "" whole "${fps}")
math(EXPR measured "${whole} * 100")
if(measured GREATER ceiling)
  message(FATAL_ERROR "${run}: over the cap of ${CAP} fps")
endif()
message(STATUS "${run} (cap ${CAP})")
