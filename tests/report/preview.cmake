# The preview window, printing and the report file.

# A report of known content and helpers for the windows that come up during a preview.
add_library(tesk_preview_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/test_preview_support.cpp ${CMAKE_CURRENT_LIST_DIR}/test_preview_support.h)
target_link_libraries(tesk_preview_test_support PUBLIC report GTest::gtest Qt6::Widgets Qt6::Test)
tesk_warnings(tesk_preview_test_support)

# A private CUPS scheduler with a cups-pdf queue (target tesk_private_cups).
include(${CMAKE_CURRENT_LIST_DIR}/../support/cups/cups.cmake)

tesk_test(test_reportfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reportfile.cpp LIBS tesk_preview_test_support)

# Suites that need the application layer's own application object (nested waits, the default
# error handler, the terminating state) have their own main.
set(TESK_PREVIEW_TEST_MAIN ${CMAKE_CURRENT_LIST_DIR}/test_preview_main.cpp)
function(tesk_preview_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${TESK_PREVIEW_TEST_MAIN})
  target_link_libraries(${name} PRIVATE GTest::gtest ${T_LIBS})
  tesk_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TESK_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()

tesk_preview_test(test_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_preview.cpp LIBS tesk_preview_test_support)
# Ends the application: a process of its own.
tesk_preview_test(test_preview_terminate SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_preview_terminate.cpp
  LIBS tesk_preview_test_support)
# Ends the application by signal: a process of its own.
tesk_preview_test(test_preview_signal SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_preview_signal.cpp
  LIBS tesk_preview_test_support)
tesk_preview_test(test_printing SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_printing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_printing_pdf_support.h LIBS tesk_preview_test_support)
tesk_preview_test(test_printing_cups SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_printing_cups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_printing_pdf_support.h LIBS tesk_preview_test_support tesk_private_cups)
