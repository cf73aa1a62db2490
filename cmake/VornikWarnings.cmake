add_library(vornik_warnings INTERFACE)
target_compile_options(vornik_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
                       -Woverloaded-virtual -Wformat=2)
option(VORNIK_WERROR "Treat warnings as errors" OFF)
if(VORNIK_WERROR)
  target_compile_options(vornik_warnings INTERFACE -Werror)
endif()
