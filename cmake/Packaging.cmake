# The Debian package (cpack -G DEB, or the target "deb"): the programs of the
# main job in /usr/bin, the control libraries in /usr/lib/<multiarch>/pruefgrid,
# data files in /usr/share/pruefgrid. Dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pruefgrid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "pruefgrid developers <pruefgrid@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measurement grid control for recording electrical installation tests")
set(CPACK_PACKAGE_DESCRIPTION "Control libraries and tools of a database application in which electricians record the tests of electrical installations and equipment: the measurement grid control (libmeasgrid), the equipment grid control (libequipgrid), the SQL tool pgsql, the scenario runner pgscenario, the sample database builder pgsample, the demonstration pruefgrid-demo, the desktop host pruefgrid (when built with Qt 6) and the start program launchmde with its menu entry.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps looks into the control libraries too; they link only
# system libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_STRIP_FILES ON)

# The registry file's runtime entry leads to MSAccess.exe in the product's
# folder (/usr/lib/<multiarch>/pruefgrid/, launcher/CMakeLists.txt); with the
# desktop host that name is a relative link to the host program
# (frontend/host/CMakeLists.txt), so launchmde starts the host with the
# front-end file and /Runtime. Without Qt there is no host: the package is
# built without it and the menu entry ends with error 53 naming that path.
if(TARGET pruefgrid)
  message(STATUS "Package: with the desktop host (${PG_INSTALL_CONTROLDIR}/MSAccess.exe links to it)")
else()
  message(STATUS "Package: without the desktop host (not built here: needs Qt 6); the menu entry reports error 53")
endif()
include(CPack)

# "deb": builds the package into <build>/package.
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR}/package
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building the Debian package")
add_dependencies(deb demo)
if(TARGET pruefgrid)
  add_dependencies(deb pruefgrid)
endif()
