# The menu entry starts gzsim with the gauge's files in the user's data
# folder, not in whatever folder the desktop starts programs in. A stand-in
# gzsim on PATH writes down what it was given; gio launches the entry as a
# desktop would (its Exec line's quoting and escapes included):
#   cmake -DDESKTOP_FILE=share/gzsim.desktop -DWORKDIR=DIR -P check_desktop_entry.cmake
find_program(GIO gio)
if(NOT GIO)
  message("desktop entry test skipped: gio is not installed")
  return()
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/bin ${WORKDIR}/home ${WORKDIR}/start)
file(WRITE ${WORKDIR}/bin/gzsim "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > ${WORKDIR}/started.tmp\nmv ${WORKDIR}/started.tmp ${WORKDIR}/started\n")
file(CHMOD ${WORKDIR}/bin/gzsim PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(launch expected_data)
  file(REMOVE ${WORKDIR}/started)
  execute_process(COMMAND env -i PATH=${WORKDIR}/bin:/usr/bin:/bin HOME=${WORKDIR}/home ${ARGN}
                          ${GIO} launch ${DESKTOP_FILE}
                  WORKING_DIRECTORY ${WORKDIR}/start RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gio launch failed (${status}): ${err}")
  endif()
  foreach(i RANGE 100)
    if(EXISTS ${WORKDIR}/started)
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  if(NOT EXISTS ${WORKDIR}/started)
    message(FATAL_ERROR "the entry did not start gzsim within 10 s")
  endif()
  file(STRINGS ${WORKDIR}/started lines)
  list(POP_FRONT lines)  # the folder it started in
  set(arguments "${lines}")
  if(NOT arguments STREQUAL "--data-dir;${expected_data}")
    message(FATAL_ERROR "the entry started: gzsim ${arguments}\nexpected: gzsim --data-dir ${expected_data}")
  endif()
  if(NOT IS_DIRECTORY ${expected_data})
    message(FATAL_ERROR "the entry did not make ${expected_data}")
  endif()
endfunction()

launch(${WORKDIR}/home/.local/share/gzsim)
launch("${WORKDIR}/my data/gzsim" "XDG_DATA_HOME=${WORKDIR}/my data")
file(GLOB left ${WORKDIR}/start/*)
if(left)
  message(FATAL_ERROR "files were left where the desktop started it: ${left}")
endif()
