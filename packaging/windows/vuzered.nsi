; Vuzered per-user installer (Debian's NSIS: makensis). Built by scripts/windows-package.sh,
; which passes:
;   VERSION      "1.0.0"            version name
;   VERSION_CODE "20"               version code
;   SRCDIR       folder holding vuzered.exe, its DLLs, plugins and assets
;   OUTFILE      the setup program to write
;   ICON         the program's .ico
; Installs into %LOCALAPPDATA%\Programs\Vuzered without administrator rights, so that the
; program's self-update can replace its own files there.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define APP "Vuzered"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP}"
Caption "${APP} ${VERSION} 安装"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
BrandingText "${APP} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.${VERSION_CODE}"
VIAddVersionKey /LANG=2052 "ProductName" "${APP}"
VIAddVersionKey /LANG=2052 "FileDescription" "${APP} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION} (${VERSION_CODE})"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${APP}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\vuzered.exe"
!define MUI_FINISHPAGE_RUN_TEXT "启动 ${APP}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; A running Vuzered holds its files open: ask the reader to close it first.
!macro WaitUntilClosed FILE ID
  retry_${ID}:
    ClearErrors
    IfFileExists "${FILE}" 0 free_${ID}
    FileOpen $0 "${FILE}" a
    IfErrors 0 opened_${ID}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP} 正在运行。请先关闭它，再点“重试”。" /SD IDCANCEL IDRETRY retry_${ID}
      Abort
  opened_${ID}:
    FileClose $0
  free_${ID}:
!macroend

Section "${APP}" SecProgram
  SectionIn RO
  !insertmacro WaitUntilClosed "$INSTDIR\vuzered.exe" install
  SetOutPath "$INSTDIR"
  File /r "${SRCDIR}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\vuzered.exe" "" "$INSTDIR\vuzered.exe" 0
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${APP}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\vuzered.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section /o "桌面快捷方式" SecDesktop
  CreateShortcut "$DESKTOP\${APP}.lnk" "$INSTDIR\vuzered.exe" "" "$INSTDIR\vuzered.exe" 0
SectionEnd

Section "un.${APP}" SecUnProgram
  SectionIn RO
  !insertmacro WaitUntilClosed "$INSTDIR\vuzered.exe" uninstall
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$DESKTOP\${APP}.lnk"
  ; The program's folder: its files, plugins, assets, and the updater's script and logs.
  RMDir /r "$INSTDIR"
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd

; Off unless the reader ticks it (and never in a silent uninstall): reading progress,
; settings and the device's sign-in stay for a later installation.
Section /o "un.同时删除阅读记录和设置" SecUnData
  RMDir /r "$APPDATA\${APP}"
  nsExec::Exec '"$SYSDIR\cmdkey.exe" /delete:${APP}/dark_mode'
  Pop $0
  nsExec::Exec '"$SYSDIR\cmdkey.exe" /delete:${APP}/device_id'
  Pop $0
  nsExec::Exec '"$SYSDIR\cmdkey.exe" /delete:${APP}/auth_token'
  Pop $0
SectionEnd
