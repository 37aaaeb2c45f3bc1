# Firmware headers declare no mutable global outside the subsystem states:
# everything the firmware changes lives in one <Subsystem>State instance per
# folder (g_runtime, g_display, g_measure, g_menu, g_screens, ...); tables
# and constants are const or constexpr.
file(GLOB_RECURSE headers ${SOURCE_DIR}/firmware/*.h)
set(bad "")
foreach(file ${headers})
  file(STRINGS ${file} lines REGEX "^[ \t]*(extern|inline|static)[ \t]")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*extern[ \t]+[A-Za-z]+State[ \t]+g_[a-z]+;")
      continue()  # the subsystem's state instance
    endif()
    if(line MATCHES "^[ \t]*extern[ \t]+DisplaySurface[ \t]+g_display_surface;")
      continue()  # the host's face picture, which a reset leaves attached
    endif()
    if(line MATCHES "^[ \t]*(extern|inline|static)[ \t]+(const|constexpr)[ \t]")
      continue()
    endif()
    if(line MATCHES "\\(")
      continue()  # a function
    endif()
    string(APPEND bad "${file}: ${line}\n")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "mutable globals outside the subsystem states:\n${bad}")
endif()
