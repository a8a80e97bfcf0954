# Helpers that give every module the same warnings, include root and test registration.
#
#   client_library(engine_time SOURCES clock.cpp routine.cpp LIBS engine_platform)
#   client_test(engine_time_test SOURCES clock_test.cpp LIBS engine_time)

set(CLIENT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)

function(client_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_INTERFACE OR NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(${name} PRIVATE ${CLIENT_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
endfunction()

function(client_test name)
  if(NOT CLIENT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT TARGET client_test_main)
    add_library(client_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/testing/test_main.cpp)
    target_link_libraries(client_test_main PUBLIC GTest::gtest GTest::gmock)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CLIENT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} client_test_main)
  # Tests find assets and scripts of the source tree through this (or the environment variable).
  target_compile_definitions(${name} PRIVATE CLIENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests that start Node.js (the development service, the real Socket.IO servers) find it by PATH:
  # the project's own first when scripts/setup installed one (a system Node.js older than 20).
  set(test_properties
      ENVIRONMENT "CLIENT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${PROJECT_SOURCE_DIR}/scripts/node-runtime/node_modules/.bin")
  if(ARG_LABELS)
    list(APPEND test_properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${test_properties})
endfunction()
