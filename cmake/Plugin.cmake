# vortrel_add_plugin(NAME MIDI_EFFECT)
#   NAME_core : static library with the engine and editor compiled for this deliverable (the views
#               are a library of their own)
#               (tests link it directly to reach the engine without a host)
#   NAME      : the loadable bundle NAME/NAME.so with NAME/Resources beside it
function(vortrel_add_plugin NAME MIDI_EFFECT)
  file(GLOB _engine  CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
  file(GLOB _editor  CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
  set(_sources ${_engine} ${_editor})
  if(MIDI_EFFECT)
    file(GLOB _mfx CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/midi_effect/*.cpp)
    list(APPEND _sources ${_mfx})
  endif()
  # The entry point lives in the module itself so that it is exported.
  list(FILTER _sources EXCLUDE REGEX ".*/engine/PluginEntry\\.cpp$")

  add_library(${NAME}_core STATIC ${_sources})
  if(MIDI_EFFECT)
    target_compile_definitions(${NAME}_core PUBLIC VORTREL_MIDI_EFFECT=1)
  else()
    target_compile_definitions(${NAME}_core PUBLIC VORTREL_MIDI_EFFECT=0)
    target_link_libraries(${NAME}_core PUBLIC vortrel_midi)
  endif()
  target_link_libraries(${NAME}_core PUBLIC vortrel_filter vortrel_vst2 vortrel_views vortrel_gui vortrel_juce Threads::Threads ${CMAKE_DL_LIBS})

  add_library(${NAME} MODULE ${CMAKE_SOURCE_DIR}/engine/PluginEntry.cpp)
  target_link_libraries(${NAME} PRIVATE ${NAME}_core)
  set_target_properties(${NAME} PROPERTIES
    PREFIX "" OUTPUT_NAME ${NAME}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bundles/${NAME})
  # Only the entry points and the version symbols leave the bundle.
  target_link_options(${NAME} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/exports-${NAME}.map -Wl,--no-undefined)
  # The bundle's Resources/ folder lies beside the .so, filled from resources/ when there is one.
  add_custom_command(TARGET ${NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bundles/${NAME}/Resources)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources)
    add_custom_command(TARGET ${NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/bundles/${NAME}/Resources)
  endif()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bundles/${NAME} DESTINATION .)
endfunction()
