# The Windows installer (cpack -G NSIS) and the portable zip (cpack -G ZIP): the program alone,
# which needs no DLL beside it, a Start-menu entry "Letter Board" and an uninstaller, both with the
# program's icon. The installer's script is our own (NSIS.template.in beside this file): for the
# user who runs it, or for all users when an administrator chooses it.
install(TARGETS letterboard RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME LetterBoard)
set(CPACK_PACKAGE_VENDOR "Letter Board developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A board of coloured letters to drag with the mouse")
set(CPACK_PACKAGE_FILE_NAME LetterBoard-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Letter Board")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Letter Board")
# The Start-menu entry: letterboard.exe under the name a user looks for.
set(CPACK_PACKAGE_EXECUTABLES letterboard "Letter Board")
set(CPACK_STRIP_FILES ON)

# A 64-bit installer: CPack's default 32-bit one does not run where Windows has no 32-bit layer,
# and would install into the 32-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# CPack takes NSIS.template.in from here in place of its own.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_MODULE_PATH})
set(CPACK_NSIS_PACKAGE_NAME "Letter Board")
set(CPACK_NSIS_DISPLAY_NAME "Letter Board")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/resources/MainIcon.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/resources/MainIcon.ico)
# The icon Windows shows for the program in its list of installed programs.
set(CPACK_NSIS_INSTALLED_ICON_NAME letterboard.exe)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN letterboard.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The interactive installer shows the licence the program is given under before it installs.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

include(CPack)
