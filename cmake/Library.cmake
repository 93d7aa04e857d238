# quarnex_library(<target> FOLDER <src folder> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [QT])
#
# A static library of one source folder. Its headers are reached as
# "<folder>/name.hpp" through an include directory that holds that folder
# alone, so a library can include only the headers of the libraries it
# declares: the layering is checked by every build. DEPENDS are the
# libraries its own headers include (whoever uses it gets them too),
# PRIVATE_DEPENDS those only its sources include. A folder may lie below
# another ("shell/qt"). QT runs moc over the sources.
function(quarnex_library target)
  cmake_parse_arguments(ARG "QT" "FOLDER" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  string(REPLACE "/" "_" include_name ${ARG_FOLDER})
  set(include_dir ${PROJECT_BINARY_DIR}/include/${include_name})
  if(NOT EXISTS ${include_dir}/${ARG_FOLDER})
    get_filename_component(link_parent ${include_dir}/${ARG_FOLDER} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER} ${include_dir}/${ARG_FOLDER} SYMBOLIC)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${include_dir})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  quarnex_warnings(${target})
endfunction()
