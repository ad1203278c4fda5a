# The report component, its bands and labels, and page generation.
tesk_test(test_generation SOURCES test_generation.cpp LIBS report)
tesk_test(test_label SOURCES test_label.cpp LIBS report)
