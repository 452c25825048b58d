# cmake -P package.cmake with BINARY_DIR WORK VERSION MAKENSIS SCRIPT SETUP ZIP: stages the Windows
# client (cmake --install, velquin.exe stripped of its debugging sections), lists its files for the
# uninstaller, then makes the installer and the portable .zip of the same folder.
set(stage ${WORK}/Velquin)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${stage} --component windows --strip
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(removals "")
set(folders "")
set(bytes 0)
foreach(file IN LISTS files)
  file(SIZE ${stage}/${file} size)
  math(EXPR bytes "${bytes} + ${size}")
  string(REPLACE "/" "\\" name ${file})
  string(APPEND removals "Delete \"$INSTDIR\\${name}\"\n")
  get_filename_component(folder ${name} DIRECTORY)
  if(folder)
    list(APPEND folders ${folder})
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)  # a folder after the ones inside it
foreach(folder IN LISTS folders)
  string(APPEND removals "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${WORK}/files.nsh "; What the installer put down (package.cmake writes this list).\n${removals}")
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

# VIProductVersion wants four numbers.
string(REPLACE "." ";" numbers ${VERSION})
list(LENGTH numbers count)
while(count LESS 4)
  list(APPEND numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
list(JOIN numbers "." version4)

get_filename_component(packages ${SETUP} DIRECTORY)
file(MAKE_DIRECTORY ${packages})
file(REMOVE ${SETUP} ${ZIP})
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DVERSION4=${version4}
                        -DSTAGE=${stage} -DICON=${BINARY_DIR}/packaging/velquin.ico -DFILES=${WORK}/files.nsh -DSIZE_KB=${kilobytes} -DOUTFILE=${SETUP} ${SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip Velquin WORKING_DIRECTORY ${WORK}
  COMMAND_ERROR_IS_FATAL ANY)
