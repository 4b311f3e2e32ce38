# Warnings for project code only; system headers stay out of it. They are errors only when
# PELORANE_WERROR is on, as in the presets the test command uses: a packager's plain
# configure must build with whatever new warnings a later compiler brings.
option(PELORANE_WERROR "Treat warnings in project code as errors" OFF)

function(pelorane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(PELORANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(PELORANE_SANITIZE)
  string(REPLACE ";" "," _sanitizers "${PELORANE_SANITIZE}")
  add_compile_options(-fsanitize=${_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_sanitizers})
endif()
