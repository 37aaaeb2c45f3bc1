cmake_minimum_required(VERSION 3.25)
# The firmware is a one-way stack: a folder includes headers of its own
# rank and below, never above. A call upward goes through the hooks table
# the top layer fills at reset (runtime/hooks.h), or the lower function
# returns what happened and the caller acts. Same-rank folders do not
# include each other either. docs/architecture.md draws the stack.
#
# firmware/firmware.h is the front door's declarations: each folder defines
# its part of it, so any folder may include it; it includes only plain
# record types and platform/. bench/ and fuzz/ are white-box harnesses that
# drive the folders directly, and tests/ tests each folder from outside:
# they are not part of the stack and not checked here.
set(ranks platform runtime display measure menu widgets screens stand app)

# One line a fault, as it is, so that a long one is not wrapped.
macro(report text)
  message(NOTICE "${text}")
  math(EXPR bad "${bad} + 1")
endmacro()

function(rank_of path out)
  set(rank -1)
  if(path MATCHES "^platform/")
    set(rank 0)
  elseif(path MATCHES "^firmware/([a-z_]+)/")
    list(FIND ranks "${CMAKE_MATCH_1}" rank)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(front_door_includes "firmware/measure/force_reading.h" "firmware/runtime/screen_state_value.h"
    "firmware/runtime/settings_record.h"
    "firmware/screens/memory_statistics_record.h" "firmware/stand/stand_messages.h" "platform/platform.h")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/firmware/*.h ${SOURCE_DIR}/firmware/*.cpp)
set(bad 0)
foreach(file ${sources})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  rank_of(${file} own)
  if(file STREQUAL "firmware/firmware.h")
    foreach(line ${lines})
      string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" header "${line}")
      if(NOT header IN_LIST front_door_includes)
        report("${file}: ${line} (the front door includes only plain records)")
      endif()
    endforeach()
    continue()
  endif()
  if(own EQUAL -1)
    report("${file}: in no ranked folder")
    continue()
  endif()
  string(REGEX MATCH "^firmware/[a-z_]+/" own_folder "${file}")
  foreach(line ${lines})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" header "${line}")
    if(header STREQUAL "firmware/firmware.h")
      continue()
    endif()
    rank_of(${header} theirs)
    if(theirs EQUAL -1)
      report("${file}: ${line} (a header in no ranked folder)")
    elseif(theirs GREATER own)
      list(GET ranks ${theirs} to)
      list(GET ranks ${own} from)
      report("${file}: ${line} (${from} may not include ${to}, which is above it)")
    elseif(theirs EQUAL own AND NOT header MATCHES "^${own_folder}")
      report("${file}: ${line} (folders of one rank do not include each other)")
    endif()
  endforeach()
endforeach()
if(bad GREATER 0)
  string(REPLACE ";" ", " order "${ranks}")
  message(FATAL_ERROR "${bad} firmware includes against the stack (${order}, lowest first)")
endif()
