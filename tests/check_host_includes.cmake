cmake_minimum_required(VERSION 3.25)
# Hosts and tools know the firmware only through its front door,
# firmware/firmware.h. The asset generator and the test stand may share the
# firmware's file-format headers, since they write the files and messages
# the firmware reads.
set(front_door "firmware/firmware.h")
set(file_formats "firmware/display/menu_text_format.h" "firmware/stand/stand_messages.h")
file(GLOB_RECURSE sources ${SOURCE_DIR}/host/*.h ${SOURCE_DIR}/host/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(bad "")
foreach(file ${sources})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"firmware/")
  foreach(line ${lines})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" header "${line}")
    if(header STREQUAL front_door)
      continue()
    endif()
    if(file MATCHES "/tools/(assetgen|gzstand)/" AND header IN_LIST file_formats)
      continue()
    endif()
    string(APPEND bad "${file}: ${line}\n")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "hosts include firmware headers other than ${front_door}:\n${bad}")
endif()
