; Installers of the kinds that leave Uninstall and startup entries behind, in both registry views
; and both hives. One 64-bit installer (Debian's makensis builds amd64 ones, which run under
; wine64); SetRegView 32 writes where a 32-bit installer would. make-uninstall-fixture.sh then
; deletes the folders of the "gone" programs, as a sloppy uninstaller or a user would.
Unicode true
Target amd64-unicode
OutFile "kv-installers.exe"
SilentInstall silent
RequestExecutionLevel admin

!define UNINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define CV "Software\Microsoft\Windows\CurrentVersion"

; An installed program: its files, its uninstaller, and its Uninstall entry (full NSIS layout).
!macro Program ROOT KEY DIR
  SetOutPath "${DIR}"
  File "/oname=main.exe" "program.exe"
  File "/oname=tray.exe" "program.exe"
  WriteUninstaller "${DIR}\uninstall.exe"
  WriteRegStr ${ROOT} "${UNINSTALL}\${KEY}" "DisplayName" "${KEY}"
  WriteRegStr ${ROOT} "${UNINSTALL}\${KEY}" "UninstallString" '"${DIR}\uninstall.exe"'
  WriteRegStr ${ROOT} "${UNINSTALL}\${KEY}" "QuietUninstallString" '"${DIR}\uninstall.exe" /S'
  WriteRegStr ${ROOT} "${UNINSTALL}\${KEY}" "InstallLocation" "${DIR}"
  WriteRegStr ${ROOT} "${UNINSTALL}\${KEY}" "DisplayIcon" "${DIR}\main.exe,0"
  WriteRegDWORD ${ROOT} "${UNINSTALL}\${KEY}" "NoModify" 1
!macroend

Section
  SetShellVarContext all

  ; --- The machine's own (64-bit) view.
  SetRegView 64
  !insertmacro Program HKLM "KvLive64" "$PROGRAMFILES64\KvLive64"
  !insertmacro Program HKLM "KvGone64" "$PROGRAMFILES64\KvGone64"
  ; The uninstaller alone was deleted: the program's folder is still there.
  !insertmacro Program HKLM "KvHalf64" "$PROGRAMFILES64\KvHalf64"
  ; No InstallLocation: the folder of DisplayIcon speaks for the program.
  SetOutPath "$PROGRAMFILES64\KvIconOnly64"
  File "/oname=main.exe" "program.exe"
  WriteUninstaller "$PROGRAMFILES64\KvIconOnly64\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL}\KvIconOnly64" "DisplayName" "KvIconOnly64"
  WriteRegStr HKLM "${UNINSTALL}\KvIconOnly64" "UninstallString" "$PROGRAMFILES64\KvIconOnly64\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL}\KvIconOnly64" "DisplayIcon" '"$PROGRAMFILES64\KvIconOnly64\main.exe"'
  ; No UninstallString at all: nothing to judge by.
  WriteRegStr HKLM "${UNINSTALL}\KvNoUninstaller64" "DisplayName" "KvNoUninstaller64"
  WriteRegStr HKLM "${UNINSTALL}\KvNoUninstaller64" "InstallLocation" "$PROGRAMFILES64\KvNoUninstaller64"
  ; A program on a drive that is not mounted (a network share).
  WriteRegStr HKLM "${UNINSTALL}\KvNetwork64" "DisplayName" "KvNetwork64"
  WriteRegStr HKLM "${UNINSTALL}\KvNetwork64" "UninstallString" '"N:\Apps\KvNetwork\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL}\KvNetwork64" "InstallLocation" "N:\Apps\KvNetwork"
  ; An installer that names its product by a product code, as MSI does, without MSI.
  WriteRegStr HKLM "${UNINSTALL}\{6B5F00B1-0000-4000-8000-000000000064}" "DisplayName" "KvProductCode64"
  WriteRegStr HKLM "${UNINSTALL}\{6B5F00B1-0000-4000-8000-000000000064}" "UninstallString" "MsiExec.exe /X{6B5F00B1-0000-4000-8000-000000000064}"
  WriteRegStr HKLM "${UNINSTALL}\{6B5F00B1-0000-4000-8000-000000000064}" "InstallLocation" "$PROGRAMFILES64\KvGone64"
  WriteRegDWORD HKLM "${UNINSTALL}\{6B5F00B1-0000-4000-8000-000000000064}" "WindowsInstaller" 1

  ; Startup entries of the 64-bit view. A quoted program with quoted arguments, and one with
  ; blanks in its path, unquoted, with an argument: both live.
  WriteRegStr HKLM "${CV}\Run" "KvLive Tray" '"$PROGRAMFILES64\KvLive64\tray.exe" --minimized "$PROGRAMFILES64\KvLive64\tray settings.ini"'
  WriteRegStr HKLM "${CV}\Run" "KvLive Unquoted" "$PROGRAMFILES64\KvLive64\tray.exe /background"
  WriteRegStr HKLM "${CV}\Run" "KvGone Tray" '"$PROGRAMFILES64\KvGone64\tray.exe" --minimized'
  WriteRegStr HKLM "${CV}\RunOnce" "KvGone Finish" "$PROGRAMFILES64\KvGone64\main.exe /finish-setup"
  WriteRegStr HKLM "${CV}\RunServices" "KvGone Service" '"$PROGRAMFILES64\KvGone64\main.exe" -service'
  WriteRegStr HKLM "${CV}\RunServicesOnce" "KvGone Service Setup" '"$PROGRAMFILES64\KvGone64\main.exe"'
  WriteRegStr HKLM "${CV}\Run" "KvNetwork Agent" '"N:\Apps\KvNetwork\agent.exe"'

  ; --- The view of 32-bit programs.
  SetRegView 32
  ; The 32-bit programs' folder: a 64-bit installer's $PROGRAMFILES32 is Wine's 64-bit one.
  !insertmacro Program HKLM "KvLive32" "$PROGRAMFILES64 (x86)\KvLive32"
  !insertmacro Program HKLM "KvGone32" "$PROGRAMFILES64 (x86)\KvGone32"
  WriteRegStr HKLM "${CV}\Run" "KvLive32 Tray" '"$PROGRAMFILES64 (x86)\KvLive32\tray.exe" /tray'
  WriteRegStr HKLM "${CV}\Run" "KvGone32 Tray" '"$PROGRAMFILES64 (x86)\KvGone32\tray.exe" /tray'
  WriteRegStr HKLM "${CV}\RunServicesOnce" "KvGone32 Service" "$PROGRAMFILES64 (x86)\KvGone32\main.exe"

  ; --- The user's own installs (per-user installers write HKCU's Uninstall key).
  SetRegView 64
  SetShellVarContext current
  !insertmacro Program HKCU "KvUserLive" "$LOCALAPPDATA\Programs\KvUserLive"
  !insertmacro Program HKCU "KvUserGone" "$LOCALAPPDATA\Programs\KvUserGone"
  WriteRegStr HKCU "${CV}\Run" "KvUserLive Agent" '"$LOCALAPPDATA\Programs\KvUserLive\tray.exe" --hidden'
  WriteRegStr HKCU "${CV}\Run" "KvUserGone Agent" '"$LOCALAPPDATA\Programs\KvUserGone\tray.exe" --hidden'
  WriteRegStr HKCU "${CV}\RunOnce" "KvUserGone Cleanup" '"$LOCALAPPDATA\Programs\KvUserGone\main.exe" /cleanup'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\uninstall.exe"
SectionEnd
