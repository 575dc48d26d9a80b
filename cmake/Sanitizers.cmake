# The sanitizer build (KV_SANITIZE=ON) instruments every target with ASan and UBSan and
# makes any UBSan report fatal, so a test that trips one fails.
if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
