; The Windows installer: the portable folder into Program Files, a
; Start-menu entry, an uninstaller that removes what was installed and
; leaves the user's settings (%APPDATA%\Varnokel) alone. The pages: welcome,
; the licence (使用許諾契約書), the folder, the installation, and the end
; with 「Varnokel を起動する」.
; Made by make-packages.sh:
;   makensis -DVERSION= -DSOURCE= -DFILELIST= -DOUTFILE= -DICON= -DLICENSEPAGE= -DSIZEKB= varnokel.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "Varnokel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Varnokel"
InstallDirRegKey HKLM "Software\Varnokel" "InstallDir"
BrandingText "Varnokel ${VERSION}"

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnokel"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "使用許諾契約書"
!define MUI_PAGE_HEADER_SUBTEXT "Varnokel と同梱のソフトウェア（Qt、IPA フォント）の使用条件です。"
!insertmacro MUI_PAGE_LICENSE "${LICENSEPAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\varnokel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Varnokel を起動する"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\はじめにお読みください.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "「はじめにお読みください」を開く"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; The setup program's own version information (its Properties in Explorer).
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "Varnokel"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "Varnokel ${VERSION} のセットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "Varnokel の開発者"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "© 2026 Varnokel の開発者 (MIT License)"

Section "Varnokel"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Varnokel"
  CreateShortcut "$SMPROGRAMS\Varnokel\Varnokel.lnk" "$INSTDIR\varnokel.exe"
  WriteRegStr HKLM "Software\Varnokel" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Varnokel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Varnokel の開発者"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnokel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://varnokel.example.org/"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\help\index.html"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZEKB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Varnokel\Varnokel.lnk"
  RMDir "$SMPROGRAMS\Varnokel"
!include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Varnokel"
SectionEnd
