# pg_check_listed(DIR dir GLOB pattern [LISTED files...] [TARGETS targets...])
# Fails the configure when a file in DIR matching the pattern is not among
# the listed ones or the sources of the targets: a source file that was
# added to a folder but not to its list would otherwise be left out without
# anyone noticing.
function(pg_check_listed)
  cmake_parse_arguments(L "" "DIR;GLOB" "LISTED;TARGETS" ${ARGN})
  file(GLOB present RELATIVE ${L_DIR} ${L_DIR}/${L_GLOB})
  set(all ${L_LISTED})
  foreach(t IN LISTS L_TARGETS)
    get_target_property(srcs ${t} SOURCES)
    list(APPEND all ${srcs})
  endforeach()
  set(listed)
  foreach(f IN LISTS all)
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(name ${abs} NAME)
    list(APPEND listed ${name})
  endforeach()
  foreach(f IN LISTS present)
    if(NOT f IN_LIST listed)
      message(FATAL_ERROR "${L_DIR}/${f} is not listed in ${CMAKE_CURRENT_LIST_FILE}; add it to its list")
    endif()
  endforeach()
endfunction()

# pg_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2]
#             [SLOW Suite.Test ...])
# A GoogleTest executable registered with CTest. Tests run from the build
# folder of their component; PG_TEST_TMP points them at a scratch folder.
# Each test is named "<name>.<Suite>.<Test>", so `ctest -R <name>` picks a
# component's tests. Labels: "unit", the layer (the name up to its first
# "_": engine_sql_tests -> engine) and LABELS, given to every test of the
# folder (so a folder holds only tests of one layer and kind). The tests
# named in SLOW get the label "slow" too (ctest -LE slow leaves them out). Every .cpp file in the folders
# of SOURCES must be listed.
function(pg_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;SLOW" ${ARGN})
  if(NOT PG_TESTS)
    return()
  endif()
  set(dirs)
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(dir ${abs} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir IN LISTS dirs)
    pg_check_listed(DIR ${dir} GLOB *.cpp LISTED ${T_SOURCES})
  endforeach()
  string(REGEX MATCH "^[^_]+" layer ${T_NAME})
  set(labels unit ${layer} ${T_LABELS})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "PG_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
    DISCOVERY_TIMEOUT 60)
  # Discovered tests take their labels from their folder (the test property
  # cannot carry a list through the discovery).
  get_property(dir_labels DIRECTORY PROPERTY LABELS)
  list(APPEND dir_labels ${labels})
  list(REMOVE_DUPLICATES dir_labels)
  set_property(DIRECTORY PROPERTY LABELS ${dir_labels})
  if(T_SLOW)
    # Runs after the discovered tests are added; a name that is no test
    # makes ctest report an error.
    set(slow_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_slow.cmake)
    set(content "")
    foreach(t IN LISTS T_SLOW)
      string(APPEND content "set_tests_properties([=[${T_NAME}.${t}]=] PROPERTIES LABELS slow)\n")
    endforeach()
    file(WRITE ${slow_file} "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${slow_file})
  endif()
endfunction()
