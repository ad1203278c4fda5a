# The JPEG picture, the report picture control and the emblem.
tesk_test(test_picture SOURCES test_picture.cpp LIBS report resources_emblem)
target_compile_definitions(test_picture PRIVATE TESK_PICTURE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
