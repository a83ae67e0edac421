# warnings.cmake -- the one warning set of all our own code, on the desktop and in the browser build.
# CI builds with -Werror (TAVRIN_WERROR, on when CI=true), so a change that warns on either
# platform does not land. Included after third-party targets (the browser's TinyXML), which keep
# their own warnings.
set(TAVRIN_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wduplicated-cond -Wlogical-op)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(REMOVE_ITEM TAVRIN_WARNINGS -Wduplicated-cond -Wlogical-op)  # gcc's own
endif()
if("$ENV{CI}" STREQUAL "true")
  set(TAVRIN_WERROR_DEFAULT ON)
else()
  set(TAVRIN_WERROR_DEFAULT OFF)
endif()
option(TAVRIN_WERROR "Treat warnings as errors (on by default when CI=true)" ${TAVRIN_WERROR_DEFAULT})
if(TAVRIN_WERROR)
  list(APPEND TAVRIN_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${TAVRIN_WARNINGS}>")
