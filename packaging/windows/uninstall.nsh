; Removes what the installer put down and what self-update leaves beside it. The user's settings and
; remembered login stay, unless the second section is ticked (or /REMOVESETTINGS given to a silent run).

Section "un.Velquin" sectionUninstall
    SectionIn RO
    Call un.untilClosed
    !include "${FILES}"
    ; Self-update's: the executable moved aside and the package while it downloads or unpacks.
    Delete "$INSTDIR\velquin.exe.gx"
    Delete "$INSTDIR\用户端.zip"
    Delete "$INSTDIR\.用户端.zip"
    Delete "$INSTDIR\ky.zip"
    Delete "$INSTDIR\uninstall.exe"
    Delete "${SHORTCUT}"
    Delete "${SETTINGS_SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.同时删除我的设置和记住的登录" sectionSettings
    RMDir /r "${SETTINGS_FOLDER}"
    Delete "$INSTDIR\velquin.ini"
SectionEnd

; Only an empty folder goes: whatever else the user keeps there stays.
Section "-un.folder"
    RMDir "$INSTDIR"
SectionEnd

Function un.onInit
    SetShellVarContext current
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${sectionSettings}
    ${EndIf}
FunctionEnd
