# Runs a console script of the fieldapp program against the sample back end,
# in a data folder of its own that starts empty:
#   cmake -DFIELDAPP=<program> -DSCRIPT=<script> -DEXPECTED=<lines> -DDATA=<folder> -P RunConsoleScript.cmake
# Fails when a command of the script failed (the program's exit status) or
# when the transcript lacks, in their order, the lines of the EXPECTED file,
# or shows a text the file marks absent. A script may show refusals on
# purpose (a gesture the screen does not take while a send is under way):
# the EXPECTED file then lists each as a line starting with "! ", and the
# script must fail at exactly that many commands.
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
# The EXPECTED file is read line by line as written (a list would split a
# line at ";"). A line "!! TEXT" says TEXT must not appear between the line
# matched before it and the line matched after it (the end of the transcript
# when none follows): "nothing is sent", "the pole is not fetched again".
file(READ "${EXPECTED}" expected)
# The refusals the EXPECTED file lists.
set(refusals 0)
set(scan "\n${expected}")
string(FIND "${scan}" "\n! " at)
while(NOT at EQUAL -1)
  math(EXPR refusals "${refusals} + 1")
  math(EXPR at "${at} + 3")
  string(SUBSTRING "${scan}" ${at} -1 scan)
  string(FIND "${scan}" "\n! " at)
endwhile()
if(refusals EQUAL 0)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fieldapp ended with ${status}\n${out}\n${err}")
  endif()
else()
  if(refusals EQUAL 1)
    set(failed_line "1 command of the script failed")
  else()
    set(failed_line "${refusals} commands of the script failed")
  endif()
  string(FIND "${out}" "${failed_line}" failed_at)
  if(NOT status EQUAL 1 OR failed_at EQUAL -1)
    message(FATAL_ERROR "fieldapp ended with ${status}; the script should fail at exactly the refusals its "
                        "expected lines list (${refusals})\n${out}\n${err}")
  endif()
endif()
set(rest "${out}")
set(absent_count 0)
# Fails when a text marked absent appears in `region`, which ends before `where`.
function(check_absent region where)
  if(absent_count EQUAL 0)
    return()
  endif()
  math(EXPR last "${absent_count} - 1")
  foreach(i RANGE ${last})
    string(FIND "${region}" "${absent_${i}}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "the transcript shows \"${absent_${i}}\" ${where}\n${out}")
    endif()
  endforeach()
endfunction()
while(NOT expected STREQUAL "")
  string(FIND "${expected}" "\n" end)
  if(end EQUAL -1)
    set(line "${expected}")
    set(expected "")
  else()
    string(SUBSTRING "${expected}" 0 ${end} line)
    math(EXPR after "${end} + 1")
    string(SUBSTRING "${expected}" ${after} -1 expected)
  endif()
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^!! ")
    string(SUBSTRING "${line}" 3 -1 "absent_${absent_count}")
    math(EXPR absent_count "${absent_count} + 1")
    continue()
  endif()
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript lacks, in this order: ${line}\n${out}")
  endif()
  string(SUBSTRING "${rest}" 0 ${at} before)
  check_absent("${before}" "before: ${line}")
  set(absent_count 0)
  string(LENGTH "${line}" length)
  math(EXPR next "${at} + ${length}")
  string(SUBSTRING "${rest}" ${next} -1 rest)
endwhile()
check_absent("${rest}" "after the last expected line")
