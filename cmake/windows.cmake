# What a Windows program carries besides its code: the icon and the version in its resources.
# The window also runs as a GUI program (no console opens behind it).
if(WIN32)
  enable_language(RC)
endif()

function(dezamar_windows_program target description)
  if(NOT WIN32)
    return()
  endif()
  set(DEZAMAR_ICON ${PROJECT_SOURCE_DIR}/data/dezamar.ico)
  set(DEZAMAR_PROGRAM ${target})
  set(DEZAMAR_PROGRAM_DESCRIPTION ${description})
  set(resources ${PROJECT_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${resources} @ONLY)
  target_sources(${target} PRIVATE ${resources})
endfunction()
