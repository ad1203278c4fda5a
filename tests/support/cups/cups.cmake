# tesk_private_cups: starts a private cupsd with a cups-pdf queue for printing tests
# (privatecups.h; the script private-cups.sh does the work and can be used by itself).
add_library(tesk_private_cups STATIC
  ${CMAKE_CURRENT_LIST_DIR}/privatecups.cpp ${CMAKE_CURRENT_LIST_DIR}/privatecups.h)
target_include_directories(tesk_private_cups PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(tesk_private_cups PRIVATE
  TESK_PRIVATE_CUPS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/private-cups.sh")
target_link_libraries(tesk_private_cups PUBLIC Qt6::Core Cups::Cups)
tesk_warnings(tesk_private_cups)
