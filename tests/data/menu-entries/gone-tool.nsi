Unicode true
Target amd64-unicode
Name "Gone Tool"
OutFile "gonetool-setup.exe"
InstallDir "$PROGRAMFILES64\Gone Tool"
RequestExecutionLevel admin
Section
  SetOutPath "$INSTDIR"
  File "/oname=gonetool.exe" "program.exe"
  CreateDirectory "$SMPROGRAMS\Gone Tool"
  CreateShortcut "$SMPROGRAMS\Gone Tool\Gone Tool.lnk" "$INSTDIR\gonetool.exe" "--start" "$INSTDIR\gonetool.exe" 0
  CreateShortcut "$DESKTOP\Gone Tool.lnk" "$INSTDIR\gonetool.exe"
  WriteRegStr HKCR ".gonedoc" "" "GoneTool.Document"
  WriteRegStr HKCR "GoneTool.Document" "" "Gone Tool Document"
  WriteRegStr HKCR "GoneTool.Document\shell\open\command" "" '"$INSTDIR\gonetool.exe" "%1"'
  WriteRegStr HKCR "GoneTool.Document\DefaultIcon" "" '"$INSTDIR\gonetool.exe",0'
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\GoneTool" "DisplayName" "Gone Tool"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\GoneTool" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteUninstaller "$INSTDIR\uninstall.exe"
SectionEnd
Section "Uninstall"
  Delete "$INSTDIR\uninstall.exe"
SectionEnd
