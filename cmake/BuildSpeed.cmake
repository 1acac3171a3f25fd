# How the project is compiled and linked: compiler cache, sanitizers, debug
# information and linker. The test build compiles everything under
# AddressSanitizer and UBSan, which makes every object large; what follows
# keeps that affordable as the code grows.

# ccache, set up so that another checkout of the same sources (a clean clone
# in another folder, a second worktree) hits the same cache entries: paths
# under the source root are hashed relative to it, the working directory is
# not hashed, and the precompiled headers are accepted. The settings travel
# with the launcher, so no ccache configuration file is needed.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher} ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher} ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
# GCC 12 at -O2 reports std::string's own inlined copies as out of bounds
# or overlapping, and a std::variant's moved shared_ptr as maybe
# uninitialised (compiler faults fixed in GCC 13); the code it names is plain
# string construction and concatenation and the library's own variant move.
# Only those checks, only that compiler, only optimised.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  foreach(_check array-bounds stringop-overflow stringop-overread restrict maybe-uninitialized)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-${_check}>)
  endforeach()
endif()
# Debug information names the source root "."; objects are then the same
# whichever folder they were compiled in. __FILE__ is left alone: under
# ccache it is relative to the build folder, where the tests run.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)

if(FIELDAPP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all a sanitizer report needs for file:line; full debug
  # information would only make objects and links bigger.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-g1)
  endif()
  # Position-dependent programs carry no table of relative relocations: with
  # the sanitizers' instrumented data that table alone is a third of a test
  # program, and the build has to fit on small CI disks.
  add_link_options(-no-pie)
endif()

# Thin archives name their objects instead of holding a second copy of them.
foreach(_lang C CXX)
  set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# A faster linker when one is installed (the sanitizer build links large
# test programs).
include(CheckLinkerFlag)
foreach(_linker mold lld)
  check_linker_flag(CXX -fuse-ld=${_linker} FIELDAPP_HAS_LD_${_linker})
  if(FIELDAPP_HAS_LD_${_linker})
    add_link_options(-fuse-ld=${_linker})
    break()
  endif()
endforeach()

# Precompiled headers: the JSON library, the toolkit's umbrella header and,
# for the tests, GoogleTest are parsed once per build instead of once per
# source. A few small "owner" targets compile them; every library reuses the
# one its layer may see (a module below the toolkit gets the JSON header
# only). Headers are named in <> form so the generated header reads the same
# in every checkout (the compiler cache hashes it).
option(FIELDAPP_PCH "Precompile the heavy headers" ON)
# Unity builds: the sources of a library or test program compiled a few at a
# time as one unit, so the JSON and toolkit templates are instantiated and
# compiled once per unit rather than once per source. On by default in the
# sanitizer build, where each instantiation is costly, and in the
# application build without tests (scripts/run.sh), which a new user waits
# for from scratch; development builds keep one unit per source for quick
# rebuilds.
if(FIELDAPP_SANITIZE OR NOT FIELDAPP_TESTS)
  set(_unity_default ON)
else()
  set(_unity_default OFF)
endif()
option(FIELDAPP_UNITY "Compile a target's sources a few at a time as one unit" ${_unity_default})
# One size for every unity build, the application's (scripts/run.sh) and the
# sanitizer test build's (scripts/test.sh), so that the tests compile the very
# units a new user compiles: two sources that clash only when grouped together
# then fail CI too. Sixteen sources to a unit compile a quarter faster than
# eight.
set(FIELDAPP_UNITY_BATCH 16 CACHE STRING "Sources per unit of a unity build")

set(FIELDAPP_PCH_JSON_HEADERS <nlohmann/json.hpp>)
set(FIELDAPP_PCH_UI_HEADERS ${FIELDAPP_PCH_JSON_HEADERS} <platform/ui/UIKit.h>)

# fieldapp_pch_owner(<name> HEADERS <header>... LINKS <target>...)
# A target that only compiles the precompiled header for others to reuse.
function(fieldapp_pch_owner name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "HEADERS;LINKS")
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${_arg_LINKS})
  target_precompile_headers(${name} PRIVATE ${_arg_HEADERS})
  # A precompiled header names the files it was made from by their full
  # path, so one made in another checkout must not be taken from the cache:
  # every source here would include its own headers a second time beside
  # it. Its cache entry is keyed by this checkout's paths.
  if(CCACHE_PROGRAM)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()

# fieldapp_use_pch(<target> <owner>): compile <target> with <owner>'s
# precompiled header (nothing when precompiled headers are off).
function(fieldapp_use_pch target owner)
  if(FIELDAPP_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# fieldapp_unity(<target>): a unity build of <target> when those are on. The
# grouping waits for the end of the folder's CMakeLists, so that properties
# set on single sources after the target is made are seen. A source stays on
# its own when it has definitions of its own (a path of this checkout) or is
# marked SKIP_UNITY_BUILD_INCLUSION.
#
# CMake's own UNITY_BUILD is not used: its generated units include each
# source by absolute path, so a checkout in another folder would miss the
# compiler cache for every unit. These units include each source by its path
# under the source root, found through the target's include directory.
function(fieldapp_unity target)
  if(FIELDAPP_UNITY)
    # (A deferred call reads its arguments when it runs: the name is put in
    # as text now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _fieldapp_unity_now [[${target}]])")
  endif()
endfunction()

function(_fieldapp_unity_now target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_batches "")
  set(_batch "")
  set(_count 0)
  set(_grouped "")
  foreach(_source IN LISTS _sources)
    get_filename_component(_abs ${_source} ABSOLUTE BASE_DIR ${_dir})
    get_source_file_property(_skip ${_abs} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_defs ${_abs} COMPILE_DEFINITIONS)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
    if(NOT _abs MATCHES "\\.cpp$" OR _skip OR _defs OR _rel MATCHES "^\\.\\.")
      continue()
    endif()
    list(APPEND _grouped ${_abs})
    string(APPEND _batch "#include \"${_rel}\"\n")
    math(EXPR _count "${_count} + 1")
    if(_count EQUAL FIELDAPP_UNITY_BATCH)
      list(APPEND _batches "${_batch}")
      set(_batch "")
      set(_count 0)
    endif()
  endforeach()
  if(_count GREATER 0)
    list(APPEND _batches "${_batch}")
  endif()
  list(LENGTH _grouped _grouped_count)
  if(_grouped_count LESS 2)
    return()
  endif()
  set(_index 0)
  foreach(_batch IN LISTS _batches)
    set(_unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${_index}.cpp)
    # Written only when the grouping changes, so a new configuration does not
    # rebuild every unit.
    file(CONFIGURE OUTPUT ${_unit} CONTENT "// Generated by cmake/BuildSpeed.cmake.\n${_batch}")
    target_sources(${target} PRIVATE ${_unit})
    math(EXPR _index "${_index} + 1")
  endforeach()
  set_source_files_properties(${_grouped} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes the sources inside a unit for headers and warns of a class
  # that holds a type of the anonymous namespace, which is only a fault in
  # a header.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
