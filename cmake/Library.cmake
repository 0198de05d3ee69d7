# A static library from the given sources; while a folder has no sources yet it is an
# interface library, so the tree builds at every stage.
macro(vortrel_library NAME)
  if("${ARGN}" STREQUAL "")
    add_library(${NAME} INTERFACE)
    set(VORTREL_LINK_KIND INTERFACE)
  else()
    add_library(${NAME} STATIC ${ARGN})
    set(VORTREL_LINK_KIND PUBLIC)
  endif()
endmacro()
