# The notices file of a release archive (packaging/windows.cmake,
# packaging/arm.cmake).

# ReleaseNotices(VAR HEAD SETUP TITLE FILE [TITLE FILE ...]): in VAR the
# text of HEAD, then each FILE under its TITLE. A missing FILE stops the
# configuration, naming SETUP, the command that brings it.
function(ReleaseNotices var head setup)
  file(READ ${head} _text)
  set(_notices ${ARGN})
  while(_notices)
    list(POP_FRONT _notices _title _file)
    if(NOT EXISTS ${_file})
      message(FATAL_ERROR "${_file} is missing: run ${setup}")
    endif()
    file(READ ${_file} _notice)
    string(APPEND _text "\n\n==== ${_title} ====\n\n${_notice}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
  endwhile()
  set(${var} "${_text}" PARENT_SCOPE)
endfunction()
