# Every target of the project compiles with the same warning set; warnings are errors in CI
# builds so that "warnings clean" stays true.
option(KV_WERROR "Treat warnings as errors" ON)
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${KV_WERROR}>:-Werror>)
