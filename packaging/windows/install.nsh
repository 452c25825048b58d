; The files, a Start-menu entry, the uninstaller and its entry under HKCU: all the current user's.

; A running client holds its executable and DLLs open (moved aside by an update as velquin.exe.gx, it
; still holds the DLLs): nothing may be replaced or removed until it has ended.
!macro VELQUIN_HELD_OPEN file
    ${If} ${FileExists} "${file}"
        ClearErrors
        FileOpen $0 "${file}" a
        ${If} ${Errors}
            StrCpy $1 held
        ${Else}
            FileClose $0
        ${EndIf}
    ${EndIf}
!macroend

!macro VELQUIN_UNTIL_CLOSED un
Function ${un}untilClosed
    retry:
    StrCpy $1 ""
    !insertmacro VELQUIN_HELD_OPEN "$INSTDIR\velquin.exe"
    !insertmacro VELQUIN_HELD_OPEN "$INSTDIR\Qt6Core.dll"
    ${If} $1 == held
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Velquin 正在运行。请先退出 Velquin，再点“重试”。" \
            /SD IDCANCEL IDRETRY retry
        Abort "Velquin 正在运行，未作任何改动。"
    ${EndIf}
FunctionEnd
!macroend
!insertmacro VELQUIN_UNTIL_CLOSED ""
!insertmacro VELQUIN_UNTIL_CLOSED "un."

Function .onInit
    SetShellVarContext current
FunctionEnd

Section "Velquin" sectionProgram
    SectionIn RO
    Call untilClosed
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\velquin.exe" "" "$INSTDIR\velquin.exe" 0 SW_SHOWNORMAL "" "${PRODUCT_NAME}"
    CreateShortcut "${SETTINGS_SHORTCUT}" "$INSTDIR\velquin.exe" "--settings" "$INSTDIR\velquin.exe" 0 SW_SHOWNORMAL "" \
        "${PRODUCT_NAME} 设置"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velquin.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd
