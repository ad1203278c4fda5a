# Rich-text areas and lines.
tesk_test(test_richtext SOURCES test_richtext.cpp LIBS report composition)
tesk_test(test_shape SOURCES test_shape.cpp LIBS report)
