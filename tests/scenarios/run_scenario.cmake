# Runs one scenario through gzsim --headless in a fresh working directory.
# The scenario's reference images are reached as ref/NAME.png: the folder
# tests/scenarios/ref is linked into the working directory. With the
# environment variable GZ_UPDATE_REFS=1, `compare` rewrites the reference
# instead of comparing (review the new images before committing them).
# A file NAME.settings beside the scenario gives the settings (and stored
# readings) it starts from (see README.md); MAKE_SETTINGS is the program that
# writes them.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(script_name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EXISTS ${script_dir}/ref)
  file(CREATE_LINK ${script_dir}/ref ${WORKDIR}/ref SYMBOLIC)
endif()
set(settings ${script_dir}/${script_name}.settings)
if(EXISTS ${settings})
  if(NOT MAKE_SETTINGS)
    message(FATAL_ERROR "${settings} needs -DMAKE_SETTINGS=<gz_scenario_settings>")
  endif()
  execute_process(COMMAND ${MAKE_SETTINGS} ${settings} ${WORKDIR}/Settingsdata.bin ${WORKDIR}/Memorydata.bin
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot write the settings of ${settings}")
  endif()
endif()
# A failing compare writes its NAME.diff.png here, not beside the reference
# in the source tree.
set(ENV{GZ_DIFF_DIR} ${WORKDIR})
execute_process(
  COMMAND ${GZSIM} --headless --script ${SCRIPT} --data-dir ${WORKDIR}
          --runtime-dir ${WORKDIR} --data-out ${WORKDIR}/data-out.txt --log ${WORKDIR}/log.txt
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with status ${status}")
endif()
# A file NAME.data-out beside the scenario holds the bytes the gauge must
# have transmitted, exactly.
set(expected_out ${script_dir}/${script_name}.data-out)
if(EXISTS ${expected_out})
  file(READ ${expected_out} want HEX)
  set(got "")
  if(EXISTS ${WORKDIR}/data-out.txt)
    file(READ ${WORKDIR}/data-out.txt got HEX)
  endif()
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "data output of ${SCRIPT} differs from ${expected_out}:\n want ${want}\n got  ${got}")
  endif()
endif()
# The log file carries every transmitted line as well.
if(EXISTS ${WORKDIR}/data-out.txt)
  file(STRINGS ${WORKDIR}/data-out.txt sent_lines)
  file(READ ${WORKDIR}/log.txt log_text)
  foreach(line IN LISTS sent_lines)
    string(FIND "${log_text}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "transmitted line missing from the log file: ${line}")
    endif()
  endforeach()
endif()
# A file NAME.dump-memory beside the scenario holds what `gzsim --dump-memory`
# must print for the data directory the scenario left behind.
set(expected_dump ${script_dir}/${script_name}.dump-memory)
if(EXISTS ${expected_dump})
  execute_process(
    COMMAND ${GZSIM} --dump-memory --data-dir ${WORKDIR}
    OUTPUT_VARIABLE dump
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzsim --dump-memory failed with status ${status}")
  endif()
  file(READ ${expected_dump} want)
  if(NOT want STREQUAL dump)
    message(FATAL_ERROR "gzsim --dump-memory differs from ${expected_dump}:\n want:\n${want}\n got:\n${dump}")
  endif()
endif()
