# tesk_test(...)
