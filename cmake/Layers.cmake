# Each core folder is a library of its own that links only the folders below it. A folder's
# headers are reached through an include root that holds nothing but a link to that folder, so
# a target sees its own headers and those of the libraries it links: an include that climbs to
# a folder above is not found and the build fails.
# pelorane_include_root(target folder [source folder, src/<folder> when not given])
function(pelorane_include_root target folder)
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# pelorane_layer(folder BELOW lower folders ...): every .cpp of the folder is in the library.
function(pelorane_layer folder)
  cmake_parse_arguments(LAYER "" "" "BELOW" ${ARGN})
  set(target pelorane_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  pelorane_include_root(${target} ${folder})
  foreach(lower IN LISTS LAYER_BELOW)
    target_link_libraries(${target} PUBLIC pelorane_${lower})
  endforeach()
  pelorane_warnings(${target})
endfunction()
