# Copies the factory set (VORTREL_FACTORY_DIR) into the presets folder the plug-in will find:
# the first of its candidate folders that exists, or the first candidate when none does. A file
# the user already has is never replaced.
if(NOT VORTREL_FACTORY_DIR OR NOT IS_DIRECTORY "${VORTREL_FACTORY_DIR}")
  message(FATAL_ERROR "No factory set at '${VORTREL_FACTORY_DIR}'")
endif()
if(NOT "$ENV{HOME}" MATCHES "^/")
  message(WARNING "HOME is not set: the factory presets are not installed")
  return()
endif()
if("$ENV{XDG_DATA_HOME}" MATCHES "^/")
  set(_data "$ENV{XDG_DATA_HOME}")
else()
  set(_data "$ENV{HOME}/.local/share")
endif()
set(_candidates
  "${_data}/Qorv Records/Vortrel Presets"
  "/usr/local/share/Qorv Records/Vortrel Presets"
  "$ENV{HOME}/.vst/Vortrel Presets"
  "/usr/local/lib/vst/Vortrel Presets"
  "$ENV{HOME}/.lxvst/Vortrel Presets"
  "/usr/lib/lxvst/Vortrel Presets")
list(GET _candidates 0 _target)
foreach(_c IN LISTS _candidates)
  if(IS_DIRECTORY "${_c}")
    set(_target "${_c}")
    break()
  endif()
endforeach()

file(GLOB_RECURSE _files RELATIVE "${VORTREL_FACTORY_DIR}" "${VORTREL_FACTORY_DIR}/*.fxp" "${VORTREL_FACTORY_DIR}/*.shp")
foreach(_f IN LISTS _files)
  set(_to "${_target}/${_f}")
  if(EXISTS "${_to}")
    message(STATUS "Kept: ${_to}")
    continue()
  endif()
  get_filename_component(_folder "${_to}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  file(COPY_FILE "${VORTREL_FACTORY_DIR}/${_f}" "${_to}" RESULT _failed)
  if(_failed)
    message(WARNING "Could not install ${_to}: ${_failed}")
  else()
    message(STATUS "Installing: ${_to}")
  endif()
endforeach()
