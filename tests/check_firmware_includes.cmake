# The firmware reaches its host only through platform/: it may include its
# own headers, platform/ headers and the standard library, nothing else.
file(GLOB_RECURSE sources ${SOURCE_DIR}/firmware/*.h ${SOURCE_DIR}/firmware/*.cpp)
set(std_headers
  algorithm array atomic bit cassert cctype cerrno cfloat charconv chrono cinttypes climits cmath
  compare concepts cstdarg cstddef cstdint cstdio cstdlib cstring cwchar functional initializer_list
  iterator limits memory mutex numeric optional span string string_view tuple type_traits utility
  vector)
set(bad "")
foreach(file ${sources})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(FIND std_headers "${CMAKE_MATCH_1}" found)
      if(found EQUAL -1)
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
