# Windows tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR), all in one prefix made afresh for
# each test run in the build tree, with one wineserver kept running for the run: the fixture `wine`.
# The end-to-end tests run each program in a copy of it with a wineserver of its own
# (tests/support/WinePrefix.h).
set(LETTERBOARD_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(LETTERBOARD_WINE_ENVIRONMENT WINEPREFIX=${LETTERBOARD_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
add_test(NAME wine_prefix_start COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh start ${LETTERBOARD_WINEPREFIX})
add_test(NAME wine_prefix_stop COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh stop ${LETTERBOARD_WINEPREFIX})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)

# A Windows program's test under Wine, in the given locale (which picks the ANSI code page:
# ru_RU.UTF-8 gives 1251, en_US.UTF-8 1252), with the rest of the command line passed to it.
function(letterboard_wine_test name locale)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine LABELS windows
    ENVIRONMENT "${LETTERBOARD_WINE_ENVIRONMENT};LANG=${locale};LC_ALL=${locale}")
endfunction()
