# Preview window and its page area, printing and the report file with its dialogs.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/preview.cpp ${CMAKE_CURRENT_LIST_DIR}/preview.h
  ${CMAKE_CURRENT_LIST_DIR}/eventpump.h
  ${CMAKE_CURRENT_LIST_DIR}/previewwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/previewwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/previewwindow_p.h
  ${CMAKE_CURRENT_LIST_DIR}/pagearea.cpp ${CMAKE_CURRENT_LIST_DIR}/pagearea.h
  ${CMAKE_CURRENT_LIST_DIR}/reportfiledialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/reportfiledialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/printing.cpp ${CMAKE_CURRENT_LIST_DIR}/printing.h
  ${CMAKE_CURRENT_LIST_DIR}/reportfile.cpp ${CMAKE_CURRENT_LIST_DIR}/reportfile.h
  # the toolbar images (resources/preview.cmake)
  ${CMAKE_CURRENT_LIST_DIR}/../resources/preview/preview.qrc
)
