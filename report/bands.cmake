# Report component, bands, labels and page generation.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/quickrep.cpp ${CMAKE_CURRENT_LIST_DIR}/quickrep.h
  ${CMAKE_CURRENT_LIST_DIR}/quickrep_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/band.cpp ${CMAKE_CURRENT_LIST_DIR}/band.h
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp ${CMAKE_CURRENT_LIST_DIR}/label.h
  ${CMAKE_CURRENT_LIST_DIR}/textmetrics.cpp ${CMAKE_CURRENT_LIST_DIR}/textmetrics.h
)
