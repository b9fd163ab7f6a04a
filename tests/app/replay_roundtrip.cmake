# Records a scripted run with the real binary, plays it back, and checks that it matches
# frame by frame (and, with SHOTS, renders the same last picture); then checks that a
# truncated copy and a copy from another version are refused with a line saying which.
#   -DEXE=formshift -DARGS="--headless;--scene;LifeGame;..." -DSCRIPT=file -DDIR=scratch [-DSHOTS=1]
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(rec ${DIR}/run.replay)
set(shot_args "")
set(replay_shot_args "")
if(SHOTS)
  set(shot_args --screenshot ${DIR}/recorded.png)
  set(replay_shot_args --screenshot ${DIR}/replayed.png)
endif()

execute_process(COMMAND ${EXE} ${ARGS} --data-dir ${DIR}/data --script ${SCRIPT} --record ${rec} ${shot_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording run exited ${rc}\n${out}\n${err}")
endif()
file(READ ${DIR}/data/settings.json store_before)

# The replay takes its seed, step, scene and store from the file (overriding the same flags);
# the others only say how to show it.
execute_process(COMMAND ${EXE} ${ARGS} --data-dir ${DIR}/data --replay ${rec} ${replay_shot_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames match the recording")
  message(FATAL_ERROR "replay exited ${rc}\n${out}\n${err}")
endif()
file(READ ${DIR}/data/settings.json store_after)
if(NOT store_before STREQUAL store_after)
  message(FATAL_ERROR "the replay wrote the player's store")
endif()
if(SHOTS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/recorded.png ${DIR}/replayed.png RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "the replay's last picture differs from the recorded run's")
  endif()
endif()

# A run that goes otherwise (here the stick pushed half as far as recorded) is caught at its
# first differing frame, with the object that differs.
if(DIVERGE_FROM)
  file(READ ${rec} text)
  string(REPLACE "${DIVERGE_FROM}" "${DIVERGE_TO}" diverged "${text}")
  file(WRITE ${DIR}/diverged.replay "${diverged}")
  execute_process(COMMAND ${EXE} ${ARGS} --data-dir ${DIR}/data --replay ${DIR}/diverged.replay
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT out MATCHES "frame [0-9]+ differs" OR NOT out MATCHES "first object that differs[^\n]*${DIVERGE_OBJECT}")
    message(FATAL_ERROR "diverged replay: expected status 1 naming a frame and ${DIVERGE_OBJECT}, got ${rc}\n${out}\n${err}")
  endif()
endif()

# A truncated copy, a copy from another version and one for other content are refused.
file(READ ${rec} text)
string(FIND "${text}" "\nend " at)
string(SUBSTRING "${text}" 0 ${at} cut)
file(WRITE ${DIR}/cut.replay "${cut}\n")
string(REGEX REPLACE "\ngame [^\n]*" "\ngame 0.0" other "${text}")
file(WRITE ${DIR}/other.replay "${other}")
string(REGEX REPLACE "\ncontent [^\n]*" "\ncontent 0000000000000000" changed "${text}")
file(WRITE ${DIR}/changed.replay "${changed}")
foreach(case "cut;truncated" "other;version 0.0 of the game" "changed;content has changed")
  list(GET case 0 name)
  list(GET case 1 says)
  execute_process(COMMAND ${EXE} --headless --content ${CONTENT} --data-dir ${DIR}/data --replay ${DIR}/${name}.replay
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${says}")
    message(FATAL_ERROR "${name}.replay: expected status 2 and '${says}', got ${rc}\n${out}\n${err}")
  endif()
endforeach()
