# The end-to-end tests of the Windows build: the Windows program under Wine on a private Xvfb, run
# by the same tests as the native program's on the window systems it shows on (BoardTest.cpp),
# and by those of what only Wine does. Included by this folder's CMakeLists.txt when it is a
# project of its own (WineBuild.cmake).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_compile_options(-Wall -Wextra)
if(LETTERBOARD_WERROR)
  add_compile_options(-Werror)
endif()

set(LETTERBOARD_WINDOWS_EXE "" CACHE FILEPATH "The Windows program under test")
set(LETTERBOARD_MAIN_ICON "" CACHE FILEPATH "The icon file the program holds")
set(LETTERBOARD_MSAA_CLIENT "" CACHE FILEPATH "The Windows program that reads the board through MSAA")
set(LETTERBOARD_FAULTS_EXE "" CACHE FILEPATH "The board with planted faults (tests/win32/FaultProgram.cpp)")
get_filename_component(source_root ${CMAKE_CURRENT_SOURCE_DIR}/../.. ABSOLUTE)
set(support ${source_root}/tests/support)

find_package(GTest REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
if(NOT TARGET X11::Xtst)
  message(FATAL_ERROR "the tests that drive a real X server need XTEST (libxtst-dev)")
endif()

add_executable(wine_e2e_tests
  BoardTest.cpp WineLaunchers.cpp WineWindowTest.cpp WineKeyTest.cpp WineLettersTest.cpp
  WineProgram.cpp WineErrorBoxTest.cpp WineSystemColorsTest.cpp WineResizeTest.cpp
  WineAccessibilityTest.cpp
  ${support}/Process.cpp ${support}/XServer.cpp ${support}/XWindow.cpp ${support}/Screenshot.cpp ${support}/ShotLog.cpp
  ${support}/Pointer.cpp ${support}/Board.cpp ${support}/XBoard.cpp ${support}/WineBoard.cpp
  ${support}/WinePrefix.cpp
  # The icon file decoded as the layer decodes it, to hold Wine's icon to.
  ${source_root}/platform/IconImage.cpp)
target_include_directories(wine_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${support} ${source_root})
target_link_libraries(wine_e2e_tests PRIVATE X11::X11 X11::Xtst GTest::gtest_main PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
target_compile_definitions(wine_e2e_tests PRIVATE
  LETTERBOARD_WINDOWS_EXE="${LETTERBOARD_WINDOWS_EXE}"
  LETTERBOARD_FAULTS_EXE="${LETTERBOARD_FAULTS_EXE}"
  MAIN_ICON_FILE="${LETTERBOARD_MAIN_ICON}"
  MSAA_CLIENT_EXE="${LETTERBOARD_MSAA_CLIENT}")
