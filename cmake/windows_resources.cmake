# The Windows programs' resources (the program's icon, the version
# information with a Japanese description, the manifest), compiled by
# windres into each program. Nothing on the other systems.
function(varnokel_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(VARNOKEL_RC_NAME ${target})
  set(VARNOKEL_RC_DESCRIPTION "${description}")
  set(VARNOKEL_RC_ICON ${CMAKE_SOURCE_DIR}/shell/icons/varnokel.ico)
  set(VARNOKEL_RC_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/varnokel.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${VARNOKEL_RC_ICON} ${VARNOKEL_RC_MANIFEST})
endfunction()
