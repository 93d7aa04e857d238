# quarnex_library(<target> FOLDER <src folder> SOURCES ... [DEPENDS ...])
#
# A static library of one source folder. Its headers are reached as
# "<folder>/name.hpp" through an include directory that holds that folder
# alone, so a library can include only the headers of the libraries it
# declares in DEPENDS: the layering is checked by every build.
function(quarnex_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPENDS" ${ARGN})
  set(include_dir ${PROJECT_BINARY_DIR}/include/${ARG_FOLDER})
  if(NOT EXISTS ${include_dir}/${ARG_FOLDER})
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER} ${include_dir}/${ARG_FOLDER} SYMBOLIC)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${include_dir})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  quarnex_warnings(${target})
endfunction()
