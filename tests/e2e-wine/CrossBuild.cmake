# The end-to-end tests of the Windows build are Linux programs (X11, XTEST): the cross build makes
# them with the build machine's compiler, as a project of their own, and runs them in the run's
# Wine (the fixture `wine`), each test with its own Xvfb.
include(ExternalProject)

set(wine_e2e_dir ${CMAKE_CURRENT_BINARY_DIR}/e2e-wine)
ExternalProject_Add(wine_e2e_build
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${wine_e2e_dir}
  # Debug, as the native test suites are built: GCC 12 warns falsely (-Wrestrict) at -O2 in the support code.
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DLETTERBOARD_WERROR=${LETTERBOARD_WERROR}
    -DLETTERBOARD_WINDOWS_EXE=$<TARGET_FILE:letterboard> -DLETTERBOARD_MAIN_ICON=${CMAKE_SOURCE_DIR}/resources/MainIcon.ico
    -DLETTERBOARD_FAULTS_EXE=$<TARGET_FILE:letterboard_faults>
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${wine_e2e_dir}/wine_e2e_tests
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
add_dependencies(wine_e2e_build letterboard letterboard_faults)

# One ctest test a suite: the tests of a suite share what they start, and the suites run side by side.
foreach(suite WineBoardTest Keys/HeldKeyTest CodePages/LettersTest ErrorBoxes SystemColours)
  string(REPLACE "/" "." name "e2e_wine.${suite}")
  add_test(NAME ${name} COMMAND ${wine_e2e_dir}/wine_e2e_tests --gtest_filter=${suite}.*)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine LABELS "windows;e2e" TIMEOUT 300
    ENVIRONMENT "${LETTERBOARD_WINE_ENVIRONMENT}")
endforeach()
