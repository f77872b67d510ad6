# RX_TSAN: builds everything with ThreadSanitizer, for the suites that run threads (scripts/test
# builds only those, into build-tsan/). Qt and hidapi stay uninstrumented: scripts/test runs with
# ignore_noninstrumented_modules, and window messages tell the sanitizer about Qt's hand-over of
# posted events (platform/qt/WindowMessage.cpp).
option(RX_TSAN "Build with ThreadSanitizer" OFF)
if(RX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
