# Writes a manual page from its template, with the help text of dezamar-cli (when CLI is given)
# in a block without filling, then compresses it as Debian wants (gzip -9n).
#   cmake -DTEMPLATE=… -DOUTPUT=….1 [-DCLI=…/dezamar-cli] -DVERSION=… -DRELEASE_DATE=…
#         -DDATADIR=… -P man_page.cmake
set(DEZAMAR_HELP "")
if(CLI)
  execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} --help failed")
  endif()
  # roff: a backslash is written \e, a minus \-, and a line may not open with a control character.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(REGEX REPLACE "\n+$" "" DEZAMAR_HELP "${help}")
endif()
set(PROJECT_VERSION ${VERSION})
set(DEZAMAR_RELEASE_DATE ${RELEASE_DATE})
set(CMAKE_INSTALL_FULL_DATADIR ${DATADIR})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
execute_process(COMMAND gzip -9nf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
