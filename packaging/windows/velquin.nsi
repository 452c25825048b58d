; The Windows installer of Velquin, for the current user alone: no administrator rights, and the client
; can update itself in the folder it is installed in. Made by package.cmake (./dev package --preset
; windows) with makensis -INPUTCHARSET UTF8 and these defines:
;   VERSION    the version, as project(VERSION) has it; VERSION4 the same in four numbers
;   STAGE      the folder to install (velquin.exe and what it loads beside it)
;   FILES      the generated list of its files, for the uninstaller
;   SIZE_KB    their size; OUTFILE the installer to write
!addincludedir "${__FILEDIR__}"
!include "config.nsh"
!include "install.nsh"
!include "uninstall.nsh"
