set(SUITE_TEST_SHARDS 4 CACHE STRING "CTest entries per test program")
set(SUITE_SANITIZER_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
set(SUITE_PROGRAM_STARTUP ${CMAKE_CURRENT_LIST_DIR}/ProgramStartup.cpp)

# suite_library(NAME DIR [DEPS ...] [QT] [SHARED])
# One static library per folder: every .cpp in DIR (not below it) is a source,
# so adding a file needs no change to a build file. SHARED makes a shared
# library instead, for state that must exist once per process although
# several loaded modules use it.
function(suite_library name dir)
  cmake_parse_arguments(ARG "QT;SHARED" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  file(GLOB _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT _src)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${_src} ${_hdr})
  else()
    add_library(${name} STATIC ${_src} ${_hdr})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# suite_tool(NAME SOURCE DEPS...)
function(suite_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${SUITE_SANITIZER_DEFAULTS} ${SUITE_PROGRAM_STARTUP})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# suite_tests(NAME DIR LABEL [NOMAIN] [XTESTS FILTER] DEPS...)
# One GoogleTest program per test folder; every .cpp in the folder is part of it.
# NOMAIN: the folder brings its own main() (for example one that makes a
# QApplication) instead of GoogleTest's.
function(suite_tests name dir label)
  cmake_parse_arguments(ARG "NOMAIN" "XTESTS" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${SUITE_SANITIZER_DEFAULTS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  if(ARG_NOMAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A few CTest entries per program, each running one shard of its cases:
  # enough to keep the cores busy without paying a sanitizer start-up for
  # every single case.
  # The cases that start X servers of their own (XTESTS, a gtest filter) run
  # in an entry of their own, one X entry at a time.
  set(_filter "")
  if(ARG_XTESTS)
    set(_filter ";GTEST_FILTER=-${ARG_XTESTS}")
    add_test(NAME ${name}.x COMMAND ${name} --gtest_brief=1 --gtest_filter=${ARG_XTESTS})
    set_tests_properties(${name}.x PROPERTIES
      LABELS ${label}
      TIMEOUT 600
      RESOURCE_LOCK x_display
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  foreach(_shard RANGE 1 ${SUITE_TEST_SHARDS})
    math(EXPR _index "${_shard} - 1")
    add_test(NAME ${name}.${_shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${_shard} PROPERTIES
      LABELS ${label}
      TIMEOUT 1500
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${SUITE_TEST_SHARDS};GTEST_SHARD_INDEX=${_index}${_filter}")
  endforeach()
endfunction()
