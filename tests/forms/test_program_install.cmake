# Installs the desktop component into an empty prefix and checks what a desktop needs to find.
# -DBUILD=<build tree> -DPREFIX=<empty folder>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component desktop --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${output}${errors}")
endif()

foreach(file share/applications/tesktr.desktop share/icons/hicolor/32x32/apps/tesktr.png
             share/icons/hicolor/scalable/apps/tesktr.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS "${PREFIX}/share/applications/tesktr.desktop" entry ENCODING UTF-8)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Tesk de Transmissão" "Exec=tesktr" "Icon=tesktr")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line: ${line}")
  endif()
endforeach()
