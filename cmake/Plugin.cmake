# vortrel_add_plugin(NAME MIDI_EFFECT)
#   NAME_core : static library with the editor and the final plug-in class compiled for this
#               deliverable, on the engine (and, for the MIDI effect, its route); tests link it
#               to reach the engine without a host
#   NAME      : the loadable bundle NAME/NAME.so with NAME/Resources beside it
function(vortrel_add_plugin NAME MIDI_EFFECT)
  file(GLOB _editor CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
  # The entry point lives in the module itself so that it is exported.
  list(FILTER _editor EXCLUDE REGEX ".*/editor/PluginEntry\\.cpp$")

  add_library(${NAME}_core STATIC ${_editor})
  target_compile_options(${NAME}_core PRIVATE ${VORTREL_EDITOR_WARNINGS})
  vortrel_expose(${NAME}_core PUBLIC editor)
  # The editor reads its skins through the SVG parse layer.
  target_link_libraries(${NAME}_core PUBLIC vortrel_engine vortrel_views vortrel_gui vortrel_svg Threads::Threads)
  if(MIDI_EFFECT)
    target_compile_definitions(${NAME}_core PUBLIC VORTREL_MIDI_EFFECT=1)
    target_link_libraries(${NAME}_core PUBLIC vortrel_mfx)
  else()
    target_compile_definitions(${NAME}_core PUBLIC VORTREL_MIDI_EFFECT=0)
  endif()

  add_library(${NAME} MODULE ${CMAKE_SOURCE_DIR}/editor/PluginEntry.cpp)
  target_compile_options(${NAME} PRIVATE ${VORTREL_EDITOR_WARNINGS})
  target_link_libraries(${NAME} PRIVATE ${NAME}_core)
  set_target_properties(${NAME} PROPERTIES
    PREFIX "" OUTPUT_NAME ${NAME}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bundles/${NAME})
  # Only the entry points and the version symbols leave the bundle; libraries no object of
  # the bundle uses are not recorded as needed.
  target_link_options(${NAME} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/exports-${NAME}.map -Wl,--no-undefined -Wl,--as-needed)
  # The bundle's Resources/ folder lies beside the .so, filled from resources/ when there is one.
  add_custom_command(TARGET ${NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bundles/${NAME}/Resources)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources)
    add_custom_command(TARGET ${NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/bundles/${NAME}/Resources)
  endif()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bundles/${NAME} DESTINATION . COMPONENT ${NAME})
endfunction()
