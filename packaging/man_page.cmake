# Writes the man page: the template with the game's own --help text as its options, so the page
# lists the flags the binary has. Run as
#   cmake -DGAME=BIN -DTEMPLATE=IN -DOUTPUT=PAGE.gz -DVERSION=V -DGZIP=gzip -P man_page.cmake
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GAME} --help failed (${result}): cannot write the man page")
endif()
# The flags follow the "Options:" heading (CLI11 2.4 on writes "OPTIONS:"); the usage line above
# it is the SYNOPSIS.
if(NOT help MATCHES "\n(Options|OPTIONS):\n(.*)$")
  message(FATAL_ERROR "${GAME} --help has no \"Options:\" heading:\n${help}")
endif()
set(options "${CMAKE_MATCH_2}")
string(REGEX REPLACE "[ \t\n]+$" "" options "${options}")
# roff: a backslash is \e, a minus sign \-, and a line starting with . or ' would be a request.
string(REPLACE "\\" "\\e" options "${options}")
string(REPLACE "-" "\\-" options "${options}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" options "${options}")
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
set(OPTIONS "${options}")
configure_file(${TEMPLATE} ${page} @ONLY)
# Debian keeps man pages compressed; -n leaves the name and time out so builds are repeatable.
execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GZIP} ${page} failed (${result})")
endif()
