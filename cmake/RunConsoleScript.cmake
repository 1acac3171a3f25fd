# Runs a console script of the fieldapp program against the sample back end,
# in a data folder of its own that starts empty:
#   cmake -DFIELDAPP=<program> -DSCRIPT=<script> -DEXPECTED=<lines> -DDATA=<folder> -P RunConsoleScript.cmake
# Fails when a command of the script failed (the program's exit status) or
# when the transcript lacks, in their order, the lines of the EXPECTED file.
# The program runs in the source tree (tests/console/<script> lies two
# folders below it), as the README runs the scripts, so that files a script
# names (a picture for the camera) are found by their paths there.
# A script's lines starting with "#! " give further options of the program,
# one a line ("#! --set leftMenuIdentifier=LeftMenuTableViewController");
# the console skips them as comments.
file(REMOVE_RECURSE "${DATA}")
get_filename_component(source_root "${SCRIPT}/../../.." ABSOLUTE)
file(STRINGS "${SCRIPT}" option_lines REGEX "^#! " ENCODING UTF-8)
set(options "")
foreach(option_line IN LISTS option_lines)
  string(SUBSTRING "${option_line}" 3 -1 option_text)
  separate_arguments(option_words UNIX_COMMAND "${option_text}")
  list(APPEND options ${option_words})
endforeach()
execute_process(COMMAND "${FIELDAPP}" --demo ${options} --data "${DATA}" --script "${SCRIPT}"
                WORKING_DIRECTORY "${source_root}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fieldapp ended with ${status}\n${out}\n${err}")
endif()
file(STRINGS "${EXPECTED}" lines ENCODING UTF-8)
set(rest "${out}")
foreach(line IN LISTS lines)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript lacks, in this order: ${line}\n${out}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR next "${at} + ${length}")
  string(SUBSTRING "${rest}" ${next} -1 rest)
endforeach()
