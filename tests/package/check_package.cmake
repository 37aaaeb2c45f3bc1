# Builds the Debian package from an ordinary build (cpack -G DEB), checks
# what it holds and what it depends on, unpacks it into a scratch folder
# (dpkg-deb -x) and runs the programs from there, as installed:
#   cmake -DBINARY_DIR=build -DSOURCE_DIR=. -DWORKDIR=DIR -DVERSION=X.Y.Z
#         -DCPACK=cpack -P check_package.cmake
# The unpacked gzsim must find its data files relative to where it lies:
# its display must match the build's, and a damaged installed text file
# must change it (the checkout's copy is not what it reads).
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG dpkg)
if(NOT DPKG_DEB OR NOT DPKG)
  message("package test skipped: dpkg-deb is not installed (not a Debian system)")
  return()
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORKDIR})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
# The user's configuration folder, for the programs run below.
set(ENV{XDG_CONFIG_HOME} ${WORKDIR}/config)
run(${CPACK} -G DEB -B ${WORKDIR} --config ${BINARY_DIR}/CPackConfig.cmake)
run(${DPKG} --print-architecture)
string(STRIP "${out}" arch)
set(deb ${WORKDIR}/gzsim_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORKDIR}/*.deb)
  message(FATAL_ERROR "cpack made ${made}, not ${deb}")
endif()

# What the package holds.
run(${DPKG_DEB} --contents ${deb})
set(contents "${out}")
foreach(file usr/bin/gzsim usr/bin/gzlog usr/bin/gzstand usr/libexec/gzsim/gzsim-window
    usr/share/gzsim/vngzmv1.bin usr/share/gzsim/font20_60p.bin usr/share/gzsim/face.png
    usr/share/gzsim/face.pixels
    usr/share/gzsim/GzmTone.wav usr/share/gzsim/DejaVu-LICENSE.txt
    usr/share/applications/gzsim.desktop usr/share/icons/hicolor/scalable/apps/gzsim.svg
    usr/share/man/man1/gzsim.1.gz usr/share/man/man1/gzlog.1.gz usr/share/man/man1/gzstand.1.gz
    usr/share/doc/gzsim/copyright)
  if(NOT contents MATCHES " \\./${file}\n")
    message(FATAL_ERROR "the package lacks /${file}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "type_sheet|test_|/include/")
  message(FATAL_ERROR "the package holds files no user needs:\n${contents}")
endif()

# Its dependencies, as dpkg-shlibdeps found them in the programs.
run(${DPKG_DEB} --field ${deb} Depends)
foreach(library libqt6widgets6 libsdl2 libpng16 libc6)
  if(NOT out MATCHES "${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: Depends: ${out}")
  endif()
endforeach()

# The programs as installed.
set(root ${WORKDIR}/root)
run(${DPKG_DEB} -x ${deb} ${root})
foreach(program gzsim gzlog gzstand)
  run(${root}/usr/bin/${program} --version)
  if(NOT out MATCHES "^${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version printed: ${out}")
  endif()
endforeach()

# The installed program's display after power-on, checked by the build's.
file(WRITE ${WORKDIR}/shows.gzs "wait 3100\nlcd shows.png\n")
file(WRITE ${WORKDIR}/compare.gzs "wait 3100\ncompare shows.png\n")
file(MAKE_DIRECTORY ${WORKDIR}/installed ${WORKDIR}/built ${WORKDIR}/damaged)
run(${root}/usr/bin/gzsim --headless --script shows.gzs --data-dir installed --runtime-dir installed)
run(${BINARY_DIR}/gzsim --headless --script compare.gzs --data-dir built --runtime-dir built)
# Installed, gzsim keeps its host configuration with the user, also when
# it could write beside itself (as root can): the package's folders hold
# only the package's files.
if(EXISTS ${root}/usr/bin/Rezidudu.ini OR NOT EXISTS ${WORKDIR}/config/gzsim/Rezidudu.ini)
  message(FATAL_ERROR "the installed gzsim did not keep Rezidudu.ini in ${WORKDIR}/config/gzsim")
endif()
# The installed gzsim opens its window through the installed window program
# (offscreen: no X server needed), which runs the scenario and closes.
file(WRITE ${WORKDIR}/close.gzs "wait 200\nclose\n")
file(MAKE_DIRECTORY ${WORKDIR}/window ${WORKDIR}/config)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${root}/usr/bin/gzsim --script close.gzs --data-dir window --runtime-dir window
                WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed gzsim's window did not run its scenario (${status}):\n${out}\n${err}")
endif()
# The window program stands in for gzsim: its configuration is gzsim's, kept
# with the user, not beside the window program.
if(EXISTS ${root}/usr/libexec/gzsim/Rezidudu.ini)
  message(FATAL_ERROR "the installed window kept Rezidudu.ini beside itself, not with the user")
endif()

# The installed menu texts damaged: the installed program shows otherwise.
file(WRITE ${root}/usr/share/gzsim/vngzmv1.bin "damaged")
execute_process(COMMAND ${root}/usr/bin/gzsim --headless --script compare.gzs --data-dir damaged --runtime-dir damaged
                WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "the installed gzsim did not read its own installed vngzmv1.bin")
endif()

