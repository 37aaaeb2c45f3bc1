# The firmware reaches its host only through platform/: it may include its
# own headers, platform/ headers and the standard library, nothing else.
file(GLOB_RECURSE sources ${SOURCE_DIR}/firmware/*.h ${SOURCE_DIR}/firmware/*.cpp)
set(bad "")
foreach(file ${sources})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      # Standard headers have neither an extension nor a folder; Qt's start
      # with a capital Q.
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "[./]" OR header MATCHES "^Q")
        string(APPEND bad "${file}: ${line}\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      if(NOT CMAKE_MATCH_1 MATCHES "^(firmware|platform)/")
        string(APPEND bad "${file}: ${line}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "firmware includes outside firmware/, platform/ and the standard library:\n${bad}")
endif()
