# Runs one scenario through gzsim --headless in a fresh working directory.
# The scenario's reference images are reached as ref/NAME.png: the folder
# tests/scenarios/ref is linked into the working directory. With the
# environment variable GZ_UPDATE_REFS=1, `compare` rewrites the reference
# instead of comparing (review the new images before committing them).
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EXISTS ${script_dir}/ref)
  file(CREATE_LINK ${script_dir}/ref ${WORKDIR}/ref SYMBOLIC)
endif()
execute_process(
  COMMAND ${GZSIM} --headless --script ${SCRIPT} --data-dir ${WORKDIR}
          --runtime-dir ${WORKDIR} --data-out ${WORKDIR}/data-out.txt --log ${WORKDIR}/log.txt
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with status ${status}")
endif()
