# The end-to-end tests of the Windows build are Linux programs (X11, XTEST): the cross build makes
# them with the build machine's compiler, as a project of its own (Wine.cmake), and runs them in
# copies of the run's Wine prefix (the fixture `wine`), each test's program with its own Xvfb and
# its own wineserver (tests/support/WinePrefix.h).
include(ExternalProject)

set(wine_e2e_dir ${CMAKE_CURRENT_BINARY_DIR}/wine)
ExternalProject_Add(wine_e2e_build
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${wine_e2e_dir}
  # Debug, as the native test suites are built: GCC 12 warns falsely (-Wrestrict) at -O2 in the support code.
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DLETTERBOARD_WERROR=${LETTERBOARD_WERROR}
    -DLETTERBOARD_WINDOWS_EXE=$<TARGET_FILE:letterboard> -DLETTERBOARD_MAIN_ICON=${CMAKE_SOURCE_DIR}/resources/MainIcon.ico
    -DLETTERBOARD_MSAA_CLIENT=$<TARGET_FILE:msaa_client>
    -DLETTERBOARD_FAULTS_EXE=$<TARGET_FILE:letterboard_faults>
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${wine_e2e_dir}/wine_e2e_tests
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
add_dependencies(wine_e2e_build letterboard letterboard_faults msaa_client)

# One ctest test a suite of the program, as it lists them when ctest starts: the tests of a suite
# run one after another, the suites side by side.
set(wine_e2e_tests ${CMAKE_CURRENT_BINARY_DIR}/wine_e2e_tests.cmake)
file(WRITE ${wine_e2e_tests} "set(program [==[${wine_e2e_dir}/wine_e2e_tests]==])
set(environment [==[${LETTERBOARD_WINE_ENVIRONMENT}]==])
execute_process(COMMAND \"\${program}\" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # Runs the listing again as a test, which fails with what it said.
  add_test(e2e_wine.listing \"\${program}\" --gtest_list_tests)
  set_tests_properties(e2e_wine.listing PROPERTIES LABELS \"windows;e2e\")
  return()
endif()
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
foreach(line IN LISTS lines)
  if(line MATCHES \"^([^ ]+)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    string(REPLACE \"/\" \".\" name \"e2e_wine.\${suite}\")
    add_test(\${name} \"\${program}\" \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\${name} PROPERTIES FIXTURES_REQUIRED wine LABELS \"windows;e2e\" TIMEOUT 300
      ENVIRONMENT \"\${environment}\" WORKING_DIRECTORY [==[${wine_e2e_dir}]==])
  endif()
endforeach()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${wine_e2e_tests})
