# RX_TSAN: builds everything with ThreadSanitizer, for the suites that run threads (scripts/test
# builds only those, into build-tsan/). Qt and hidapi stay uninstrumented; what they synchronise
# inside is described to the sanitizer by tsan.supp beside this file.
option(RX_TSAN "Build with ThreadSanitizer" OFF)
if(RX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
