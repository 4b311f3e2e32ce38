# Warnings are errors on project code only; system headers stay out of it.
function(pelorane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

if(PELORANE_SANITIZE)
  string(REPLACE ";" "," _sanitizers "${PELORANE_SANITIZE}")
  add_compile_options(-fsanitize=${_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_sanitizers})
endif()
