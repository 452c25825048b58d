# The Windows executables' icon and version resources. The icon is drawn by the same painter as the Linux
# icons, the native one of the dev build (a Windows program would need Wine to build), into one .ico.
set(VELQUIN_NATIVE_ICON_PAINTER "${PROJECT_SOURCE_DIR}/build/dev/packaging/velquin-icon-painter" CACHE FILEPATH
  "The native velquin-icon-painter that draws the Windows icon")
set(VELQUIN_WINDOWS_ICON ${PROJECT_BINARY_DIR}/packaging/velquin.ico)
add_custom_command(OUTPUT ${VELQUIN_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND ${VELQUIN_NATIVE_ICON_PAINTER} --ico ${VELQUIN_WINDOWS_ICON} 16 24 32 48 64 256
  DEPENDS ${VELQUIN_NATIVE_ICON_PAINTER} VERBATIM
  COMMENT "Drawing velquin.ico")
add_custom_target(velquin-windows-icon DEPENDS ${VELQUIN_WINDOWS_ICON})

set(VELQUIN_RC_ICON ${VELQUIN_WINDOWS_ICON})
set(VELQUIN_RC_VERSION)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND VELQUIN_RC_VERSION 0)
  else()
    list(APPEND VELQUIN_RC_VERSION ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN VELQUIN_RC_VERSION "," VELQUIN_RC_VERSION)
foreach(program velquin velquin-demo)
  set(VELQUIN_RC_NAME ${program})
  set(VELQUIN_RC_FILE ${program}.exe)
  if(program STREQUAL "velquin")
    set(VELQUIN_RC_DESCRIPTION "Velquin 接码客户端")
  else()
    set(VELQUIN_RC_DESCRIPTION "Velquin 接码客户端（演示）")
  endif()
  set(rc ${PROJECT_BINARY_DIR}/packaging/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/velquin.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${VELQUIN_WINDOWS_ICON})
  target_sources(${program} PRIVATE ${rc})
  add_dependencies(${program} velquin-windows-icon)
endforeach()
