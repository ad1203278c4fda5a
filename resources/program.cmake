# The program's own pictures, Windows resources and desktop entry (sources in program/).
#
# tesktr_program_resources embeds the toolbar images as :/ImageList1/{imprimir,limpar,fechar}.png
# and the icon as :/MAINICON/tesktr.{png,svg}; its compiled resource goes straight into the final
# executable, so that no static library in between can drop it. program/make-images.py renders
# the PNGs and the .ico from the SVGs.
add_library(tesktr_program_resources_rcc OBJECT program/program.qrc)
set_target_properties(tesktr_program_resources_rcc PROPERTIES AUTORCC ON)
target_link_libraries(tesktr_program_resources_rcc PRIVATE Qt6::Core)

add_library(tesktr_program_resources INTERFACE)
target_link_libraries(tesktr_program_resources INTERFACE Qt6::Core $<TARGET_OBJECTS:tesktr_program_resources_rcc>)

# Reading those pictures (programimages.h).
add_library(tesktr_program_images STATIC programimages.h programimages.cpp)
target_include_directories(tesktr_program_images PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tesktr_program_images PUBLIC Qt6::Gui)
tesk_warnings(tesktr_program_images)

# The Windows resource script (icon "MAINICON", manifest, version block); tests compile it with
# windres.
set(TESK_PROGRAM_RC ${CMAKE_CURRENT_SOURCE_DIR}/program/tesktr.rc CACHE INTERNAL "the program's Windows resources")

# The desktop entry and its icon.
include(GNUInstallDirs)
install(FILES program/tesktr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES program/tesktr.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps COMPONENT desktop)
install(FILES program/tesktr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT desktop)
