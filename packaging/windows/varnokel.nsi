; The Windows installer: the portable folder into Program Files, a
; Start-menu entry, an uninstaller that removes what was installed and
; leaves the user's settings (%APPDATA%\Varnokel) alone.
; Made by make-packages.sh: makensis -DVERSION= -DSOURCE= -DFILELIST= -DOUTFILE= varnokel.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "Varnokel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Varnokel"
InstallDirRegKey HKLM "Software\Varnokel" "InstallDir"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Japanese.nlf"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnokel"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Varnokel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnokel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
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
