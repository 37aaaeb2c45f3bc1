# Replays a recorded session (gzsim --record) as its header says: the data
# files copied beside it become the data directory's, and gzsim runs it
# headless from the recording's directory; it passes on exit status 0.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EXISTS ${dir}/${name}.settings)
  file(COPY_FILE ${dir}/${name}.settings ${WORKDIR}/Settingsdata.bin)
endif()
if(EXISTS ${dir}/${name}.memory)
  file(COPY_FILE ${dir}/${name}.memory ${WORKDIR}/Memorydata.bin)
endif()
set(ENV{GZ_DIFF_DIR} ${WORKDIR})
execute_process(
  COMMAND ${GZSIM} --headless --script ${SCRIPT} --data-dir ${WORKDIR} --runtime-dir ${WORKDIR}
          --data-out ${WORKDIR}/data-out.txt
  WORKING_DIRECTORY ${dir}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "replay of ${SCRIPT} failed with status ${status}")
endif()
# The lines the session transmitted, when they were kept beside it.
if(EXISTS ${dir}/${name}.data-out)
  file(READ ${dir}/${name}.data-out want HEX)
  file(READ ${WORKDIR}/data-out.txt got HEX)
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "the replay of ${SCRIPT} transmitted other lines:\n want ${want}\n got  ${got}")
  endif()
endif()
# The readings stored at the end, when they were kept beside it
# (gzsim --dump-memory of the window's data folder).
if(EXISTS ${dir}/${name}.dump-memory)
  execute_process(COMMAND ${GZSIM} --dump-memory --data-dir ${WORKDIR}
                  OUTPUT_VARIABLE got RESULT_VARIABLE status)
  file(READ ${dir}/${name}.dump-memory want)
  if(NOT status EQUAL 0 OR NOT want STREQUAL got)
    message(FATAL_ERROR "the replay of ${SCRIPT} stored other readings:\n want ${want}\n got  ${got}")
  endif()
endif()
