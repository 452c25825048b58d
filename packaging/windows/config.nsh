; Names, places and the pages, in Chinese.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT_NAME "Velquin 接码客户端"
!define PUBLISHER "Velquin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velquin"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
; velquin.exe --settings: the configuration's window, to mend a server address typed wrong.
!define SETTINGS_SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME} 设置.lnk"
; The client's configuration and remembered login (core/Win32SystemPaths.cpp).
!define SETTINGS_FOLDER "$APPDATA\Velquin"

Name "${PRODUCT_NAME}"
Caption "${PRODUCT_NAME} ${VERSION} 安装"
UninstallCaption "${PRODUCT_NAME} ${VERSION} 卸载"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Velquin"
; A new version goes where the last one is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define MUI_ABORTWARNING
; The client's own icon (packaging/Win32Resources.cmake draws it).
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_UNABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "本向导将把 ${PRODUCT_NAME} ${VERSION} 安装到您的用户文件夹中，只供当前用户使用，不需要管理员权限。$\r$\n$\r$\n安装前请先退出正在运行的 Velquin。$\r$\n$\r$\n点击“下一步”继续。"
!define MUI_FINISHPAGE_RUN "$INSTDIR\velquin.exe"
!define MUI_FINISHPAGE_RUN_TEXT "现在启动 ${PRODUCT_NAME}"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "将从以下文件夹卸载 ${PRODUCT_NAME}。您的设置和记住的登录默认保留，下一页可选择一并删除。"
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT_NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"
