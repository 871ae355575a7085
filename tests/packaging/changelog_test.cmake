# CHANGELOG.md as the build reads it: the Debian changelog, the metainfo's releases and the dates
# made from it, and the clear stop for a file it cannot read.
# Usage: cmake -DMODULE=<packaging/Changelog.cmake> -DWORK=<scratch folder> -P changelog_test.cmake
include(${MODULE})

if(DEFINED READ)
  # One reading in a process of its own, so that a stop can be seen from outside.
  letterboard_read_changelog(${READ} PACKAGE letterboard MAINTAINER "Jane Doe <jane@example.net>"
    DEBIAN Debian RELEASES Releases NEWEST Newest NEWEST_DATE NewestDate NEWEST_EPOCH Epoch)
  return()
endif()

function(check What Actual Expected)
  if(NOT Actual STREQUAL Expected)
    message(SEND_ERROR "${What}:\n--- got\n${Actual}\n--- expected\n${Expected}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK})
set(Good ${WORK}/good.md)
file(WRITE ${Good} "\
# Changelog

Words for readers; - not an item, ## not a heading either.

## 1.1.0 (2027-03-08)

- Letters; now with [brackets] too.
- A change that runs on
  to a second line.

## 1.0.0 (2026-12-18)

- First release.
")
letterboard_read_changelog(${Good} PACKAGE letterboard MAINTAINER "Jane Doe <jane@example.net>"
  DEBIAN Debian RELEASES Releases NEWEST Newest NEWEST_DATE NewestDate NEWEST_EPOCH Epoch)
check("the Debian changelog" "${Debian}" "\
letterboard (1.1.0) unstable; urgency=medium

  * Letters; now with [brackets] too.
  * A change that runs on
    to a second line.

 -- Jane Doe <jane@example.net>  Mon, 8 Mar 2027 00:00:00 +0000

letterboard (1.0.0) unstable; urgency=medium

  * First release.

 -- Jane Doe <jane@example.net>  Fri, 18 Dec 2026 00:00:00 +0000
")
check("the metainfo releases" "${Releases}" "\
    <release version=\"1.1.0\" date=\"2027-03-08\"/>
    <release version=\"1.0.0\" date=\"2026-12-18\"/>
")
check("the newest release" "${Newest} ${NewestDate} ${Epoch}" "1.1.0 2027-03-08 1804464000")

# Days across leap years and centuries, against date(1): the trailer's weekday and the epoch.
foreach(Case "2000-02-29|Tue, 29 Feb 2000|951782400" "1999-12-31|Fri, 31 Dec 1999|946598400"
             "2024-03-01|Fri, 1 Mar 2024|1709251200" "2100-03-01|Mon, 1 Mar 2100|4107542400"
             "1970-01-01|Thu, 1 Jan 1970|0")
  string(REPLACE "|" ";" Case "${Case}")
  list(GET Case 0 Date)
  list(GET Case 1 Trailer)
  list(GET Case 2 ExpectedEpoch)
  file(WRITE ${WORK}/day.md "## 2.0 (${Date})\n\n- A change.\n")
  letterboard_read_changelog(${WORK}/day.md PACKAGE letterboard MAINTAINER "Jane Doe <jane@example.net>"
    DEBIAN Debian RELEASES Releases NEWEST Newest NEWEST_DATE NewestDate NEWEST_EPOCH Epoch)
  string(FIND "${Debian}" "  ${Trailer} 00:00:00 +0000" At)
  if(At EQUAL -1)
    message(SEND_ERROR "${Date}: the trailer does not read '${Trailer}':\n${Debian}")
  endif()
  check("${Date} as seconds" "${Epoch}" "${ExpectedEpoch}")
endforeach()

# What the reader must refuse, each with the words that say why.
foreach(Case
    "no release|# Changelog\n\nNothing yet.\n|lists no release"
    "a heading without its date|## 1.0.0\n\n- A change.\n|a release heading is"
    "a release with no change|## 1.1.0 (2027-01-01)\n\n## 1.0.0 (2026-12-18)\n\n- A change.\n|release 1.1.0 lists no changes"
    "the last release with no change|## 1.0.0 (2026-12-18)\n|release 1.0.0 lists no changes"
    "an item in another style|## 1.0.0 (2026-12-18)\n\n* A change.\n|a line is a `- ` item"
    "an older release first|## 0.9 (2026-01-01)\n\n- Old.\n\n## 1.0 (2026-12-18)\n\n- New.\n|the newest comes first"
    "no such month|## 1.0.0 (2026-13-01)\n\n- A change.\n|is not a date")
  string(REPLACE "|" ";" Case "${Case}")
  list(GET Case 0 What)
  list(GET Case 1 Text)
  list(GET Case 2 Reason)
  file(WRITE ${WORK}/bad.md "${Text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DREAD=${WORK}/bad.md -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE Result ERROR_VARIABLE Error)
  string(REPLACE "\n  " " " Error "${Error}")
  string(FIND "${Error}" "${Reason}" At)
  if(Result EQUAL 0 OR At EQUAL -1)
    message(SEND_ERROR "${What}: expected a stop saying '${Reason}', got status ${Result}:\n${Error}")
  endif()
endforeach()
