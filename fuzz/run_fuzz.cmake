# Runs one fuzz target for a while from a copy of its seeds (the seeds in the
# source tree stay as they are). The time is $GZ_FUZZ_SECONDS, 60 s unless
# set. A finding fails the test; the input that caused it is left in WORKDIR
# as crash-*, leak-*, timeout-* or oom-*, to be replayed with
#   FUZZER WORKDIR/crash-...
#   cmake -DFUZZER=... -DSEEDS=... -DWORKDIR=... [-DEXTRA=...] -P run_fuzz.cmake
set(seconds 60)
if(DEFINED ENV{GZ_FUZZ_SECONDS})
  set(seconds $ENV{GZ_FUZZ_SECONDS})
endif()
file(REMOVE_RECURSE ${WORKDIR}/corpus)
file(MAKE_DIRECTORY ${WORKDIR}/corpus)
if(SEEDS AND EXISTS ${SEEDS})
  file(GLOB seeds ${SEEDS}/*)
  file(COPY ${seeds} DESTINATION ${WORKDIR}/corpus)
endif()
separate_arguments(extra UNIX_COMMAND "${EXTRA}")
execute_process(
  COMMAND ${FUZZER} -max_total_time=${seconds} -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${WORKDIR}/ ${extra} ${WORKDIR}/corpus
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (status ${status}); the input is in ${WORKDIR}")
endif()
