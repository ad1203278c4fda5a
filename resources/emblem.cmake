# The emblem, embedded as the Qt resource :/emblem/emblem.jpg. Link resources_emblem into whatever
# reads it: its compiled resource goes straight into the final executable, so that no static
# library in between can drop it.
add_library(resources_emblem_rcc OBJECT emblem.qrc)
set_target_properties(resources_emblem_rcc PROPERTIES AUTORCC ON)
target_link_libraries(resources_emblem_rcc PRIVATE Qt6::Core)

add_library(resources_emblem INTERFACE)
target_link_libraries(resources_emblem INTERFACE Qt6::Core $<TARGET_OBJECTS:resources_emblem_rcc>)
