# The generator check on a copy of the repository whose committed content was edited by
# hand: a copy of tools/make_lookbook_textures.py and of its output, one texture altered.
# The check must fail and name the generator and that file.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -DPYTHON=<python3> -DCHECK=<check_generators.py> -P altered_copy.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tools ${WORK}/content/textures)
file(COPY ${ROOT}/tools/make_lookbook_textures.py DESTINATION ${WORK}/tools)
file(GLOB textures ${ROOT}/content/textures/lookbook_*.png)
file(COPY ${textures} DESTINATION ${WORK}/content/textures)
file(APPEND ${WORK}/content/textures/lookbook_detail.png "edited")
execute_process(COMMAND ${PYTHON} ${CHECK} --root ${WORK} make_lookbook_textures.py
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "make_lookbook_textures.py: content/textures/lookbook_detail.png differs from the committed file")
  message(FATAL_ERROR "expected status 1 naming lookbook_detail.png, found ${rc}:\n${out}${err}")
endif()
# The untouched copy passes.
file(COPY ${ROOT}/content/textures/lookbook_detail.png DESTINATION ${WORK}/content/textures)
execute_process(COMMAND ${PYTHON} ${CHECK} --root ${WORK} make_lookbook_textures.py RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the untouched copy: status ${rc}\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
