# Layering: each library shows its dependents only its own folder. The folder appears, as a
# symbolic link, in an include root of the library's own (build/include/<library>/), so
#   #include "filter/VFilter.h"
# compiles only in targets that link vortrel_filter. There is no include path to the source
# tree as a whole.

# vortrel_expose(TARGET KIND FOLDER): FOLDER (relative to the source tree) becomes visible to
# TARGET and, with KIND PUBLIC or INTERFACE, to whatever links it. The platform layers keep
# the names of the interfaces they stand in for, which -Wshadow dislikes: their headers are
# system headers to their dependents (the layers themselves still see every warning).
function(vortrel_expose TARGET KIND FOLDER)
  set(_root ${CMAKE_BINARY_DIR}/include/${TARGET})
  get_filename_component(_parent ${_root}/${FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(NOT EXISTS ${_root}/${FOLDER})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${FOLDER} ${_root}/${FOLDER} SYMBOLIC)
  endif()
  if(NOT KIND STREQUAL "INTERFACE")
    target_include_directories(${TARGET} PRIVATE ${_root})
  endif()
  if(NOT KIND STREQUAL "PRIVATE")
    if(FOLDER MATCHES "^platform/")
      target_include_directories(${TARGET} SYSTEM INTERFACE ${_root})
    else()
      target_include_directories(${TARGET} INTERFACE ${_root})
    endif()
  endif()
endfunction()

# vortrel_library(NAME sources...): a static library of the current folder, exposing that
# folder; while a folder has no sources yet it is an interface library, so the tree builds at
# every stage. VORTREL_LINK_KIND is the keyword its target_link_libraries must use.
macro(vortrel_library NAME)
  file(RELATIVE_PATH _vortrel_folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if("${ARGN}" STREQUAL "")
    add_library(${NAME} INTERFACE)
    set(VORTREL_LINK_KIND INTERFACE)
  else()
    add_library(${NAME} STATIC ${ARGN})
    set(VORTREL_LINK_KIND PUBLIC)
    # The filter, the engine and the MIDI effect name things their own way; the views keep
    # the kit's names (size, tag, listener), the platform layers those they stand in for.
    if(_vortrel_folder MATCHES "^(filter|engine|midi_effect)$")
      target_compile_options(${NAME} PRIVATE ${VORTREL_OWN_WARNINGS})
    elseif(_vortrel_folder STREQUAL "views")
      target_compile_options(${NAME} PRIVATE ${VORTREL_EDITOR_WARNINGS})
    endif()
  endif()
  vortrel_expose(${NAME} ${VORTREL_LINK_KIND} ${_vortrel_folder})
endmacro()
