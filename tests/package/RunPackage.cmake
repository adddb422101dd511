# Builds the Debian package, checks what it holds and needs, unpacks it
# with dpkg -x and runs the main job from the unpacked tree.
#   -DCPACK=cpack -DCONFIG=CPackConfig.cmake -DWORK=dir -DLIBDIR=lib/<multiarch>
#   -DHOST=ON|OFF (the desktop host was built) -DPROBE=pgactivationprobe
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd} ended with ${status}\n${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CPACK} --config ${CONFIG} -B ${WORK}/cpack)
file(GLOB debs ${WORK}/cpack/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}/cpack, found: ${debs}")
endif()

# What it holds: the main job's programs, the control libraries in the
# product's folder under the multiarch library folder, the data; nothing of
# the tests.
run(dpkg-deb --contents ${debs})
set(contents "${out}")
foreach(file
    ./usr/bin/pgsample ./usr/bin/pgsql ./usr/bin/pgscenario ./usr/bin/pruefgrid-demo
    ./usr/bin/launchmde ./usr/bin/pruefgrid-start
    ./usr/share/pruefgrid/launcher/registry.reg
    ./usr/share/applications/pruefgrid-launchmde.desktop
    ./usr/share/icons/hicolor/scalable/apps/pruefgrid.svg
    ./usr/${LIBDIR}/pruefgrid/libmeasgrid.so ./usr/${LIBDIR}/pruefgrid/libequipgrid.so
    ./usr/share/pruefgrid/demo/messungen.scn)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "pgtestcontrol|pgtestruntime|pgactivationprobe|_tests|bench_")
  message(FATAL_ERROR "the package holds test or benchmark files:\n${contents}")
endif()

# What it needs: the shared libraries the programs link, found by
# dpkg-shlibdeps.
run(dpkg-deb --field ${debs} Depends)
foreach(dep libc6 libstdc\\+\\+6 libsqlite3-0 libcrypt1)
  if(NOT out MATCHES "(^|, )${dep}( |,|$)")
    message(FATAL_ERROR "Depends lacks ${dep}: ${out}")
  endif()
endforeach()

# The main job from the unpacked tree.
run(dpkg -x ${debs} ${WORK}/root)
run(${WORK}/root/usr/bin/pruefgrid-demo ${WORK}/demo)
file(WRITE ${WORK}/demo.out "${out}")
foreach(expected "library trelvan13" "7=\"3,10\"{b,fc=&H000000FF&}")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the main job's output lacks '${expected}':\n${out}")
  endif()
endforeach()
# The menu entry: runs the start script (which builds the sample database
# in the user's data folder, puts the launcher copy "Pruefung" beside it and
# runs it with the package's registry file), with the product's icon.
file(READ ${WORK}/root/usr/share/applications/pruefgrid-launchmde.desktop entry)
foreach(line "Exec=pruefgrid-start" "Icon=pruefgrid" "Categories=Office\\;Database\\;" "Type=Application")
  if(NOT entry MATCHES "\n${line}\n")
    message(FATAL_ERROR "the desktop entry lacks ${line}:\n${entry}")
  endif()
endforeach()

# The registry chain: the runtime entry's folder + MSAccess.exe.
file(STRINGS ${WORK}/root/usr/share/pruefgrid/launcher/registry.reg path REGEX "^\"Path\"=")
set(runtime_folder /usr/${LIBDIR}/pruefgrid/)
if(NOT path STREQUAL "\"Path\"=\"${runtime_folder}\"")
  message(FATAL_ERROR "the registry file's runtime entry is ${path}, not ${runtime_folder}")
endif()
set(runtime ${WORK}/root${runtime_folder}MSAccess.exe)
if(HOST)
  # MSAccess.exe is a relative link to the desktop host, so it resolves
  # within the package wherever it is unpacked.
  string(FIND "${contents}" " .${runtime_folder}MSAccess.exe -> ../../../bin/pruefgrid\n" at)
  file(REAL_PATH ${runtime} resolved)
  if(at EQUAL -1 OR NOT resolved STREQUAL "${WORK}/root/usr/bin/pruefgrid")
    message(FATAL_ERROR "MSAccess.exe does not lead to the desktop host (${resolved}):\n${contents}")
  endif()
  execute_process(
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/host-start.sh ${WORK}/root ${WORK}/host-start ${LIBDIR} ${PROBE}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed path to the desktop host failed (${status}):\n${err}\n${out}")
  endif()
  message(STATUS "${out}")
else()
  # Without Qt the package has no desktop host: the runtime entry leads
  # nowhere and the launcher reports error 53 for that path.
  if(EXISTS ${runtime} OR IS_SYMLINK ${runtime})
    message(FATAL_ERROR "a package without the desktop host holds ${runtime}")
  endif()
  execute_process(
    COMMAND env XDG_DATA_HOME=${WORK}/data XDG_CONFIG_HOME=${WORK}/config PG_INSTANCE_DIR=${WORK}
            ${WORK}/root/usr/bin/pruefgrid-start
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(expected "launchmde: 53 File not found. Access 2000 Runtime Path /usr/${LIBDIR}/pruefgrid/MSAccess.exe\n")
  if(NOT status EQUAL 1 OR NOT err STREQUAL expected
     OR NOT EXISTS ${WORK}/data/pruefgrid/Beispiel/Pruefung.mde OR NOT EXISTS ${WORK}/data/pruefgrid/Beispiel/Pruefung)
    message(FATAL_ERROR "pruefgrid-start ended with ${status}:\n${err}\n${out}")
  endif()
  message(STATUS "package without the desktop host: the menu entry reports error 53")
endif()
message(STATUS "package ${debs}: main job ran from ${WORK}/root")
