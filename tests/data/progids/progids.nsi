; What a program's installer writes for its document types, in both registry views, and a
; sloppy uninstaller that deletes some of the program's files and none of its keys. Built by
; Debian's makensis as a 64-bit installer (32-bit Windows code cannot run where it was made);
; with SetRegView 32 it writes where a 32-bit installer would.
Unicode true
Target amd64-unicode
Name "KvProgIds"
OutFile "progids-setup.exe"
SilentInstall silent
RequestExecutionLevel admin

; VIEW: 64 or 32; DIR: the program's folder for that view.
!macro Registrations VIEW DIR
  SetRegView ${VIEW}
  SetOutPath "${DIR}"
  File "/oname=live${VIEW}.exe" "program.exe"
  File "/oname=gone${VIEW}.exe" "program.exe"
  File "/oname=live${VIEW}.dll" "program.exe"
  File "/oname=gone${VIEW}.dll" "program.exe"

  ; A document type whose program stays.
  WriteRegStr HKCR "KvProgLive${VIEW}.Document" "" "KvProg Live Document"
  WriteRegStr HKCR "KvProgLive${VIEW}.Document\DefaultIcon" "" '"${DIR}\live${VIEW}.exe",0'
  WriteRegStr HKCR "KvProgLive${VIEW}.Document\shell\open\command" "" '"${DIR}\live${VIEW}.exe" "%1"'
  WriteRegStr HKCR ".kvlive${VIEW}" "" "KvProgLive${VIEW}.Document"

  ; A document type whose program the uninstaller deletes: two verbs and an icon (unquoted,
  ; with a blank in its path) name it.
  WriteRegStr HKCR "KvProgGone${VIEW}.Document" "" "KvProg Gone Document"
  WriteRegStr HKCR "KvProgGone${VIEW}.Document\DefaultIcon" "" '${DIR}\gone${VIEW}.exe,1'
  WriteRegStr HKCR "KvProgGone${VIEW}.Document\shell\open\command" "" '"${DIR}\gone${VIEW}.exe" "%1"'
  WriteRegStr HKCR "KvProgGone${VIEW}.Document\shell\print\command" "" '"${DIR}\gone${VIEW}.exe" /p "%1"'
  ; Its extension has a content type of its own, which keeps the extension.
  WriteRegStr HKCR ".kvgone${VIEW}" "" "KvProgGone${VIEW}.Document"
  WriteRegStr HKCR ".kvgone${VIEW}" "Content Type" "application/x-kvgone"
  ; An extension whose other program is still offered.
  WriteRegStr HKCR ".kvshared${VIEW}" "" "KvProgGone${VIEW}.Document"
  WriteRegStr HKCR ".kvshared${VIEW}\OpenWithProgids" "KvProgLive${VIEW}.Document" ""
  ; An extension bound to a document type that is not there at all.
  WriteRegStr HKCR ".kvorphan${VIEW}" "" "KvProgNever${VIEW}.Document"

  ; A control whose icon is gone but whose class lives on.
  WriteRegStr HKCR "KvProgClass${VIEW}.Control" "" "KvProg Live Control"
  WriteRegStr HKCR "KvProgClass${VIEW}.Control\CLSID" "" "{6B5F0101-0000-4000-8000-0000000000${VIEW}}"
  WriteRegStr HKCR "KvProgClass${VIEW}.Control\DefaultIcon" "" '"${DIR}\gone${VIEW}.exe",2'
  WriteRegStr HKCR "CLSID\{6B5F0101-0000-4000-8000-0000000000${VIEW}}" "" "KvProg Live Control"
  WriteRegStr HKCR "CLSID\{6B5F0101-0000-4000-8000-0000000000${VIEW}}\InprocServer32" "" "${DIR}\live${VIEW}.dll"
  WriteRegStr HKCR "CLSID\{6B5F0101-0000-4000-8000-0000000000${VIEW}}\ProgID" "" "KvProgClass${VIEW}.Control"

  ; A control whose class's server is deleted too.
  WriteRegStr HKCR "KvProgDeadClass${VIEW}.Control" "" "KvProg Dead Control"
  WriteRegStr HKCR "KvProgDeadClass${VIEW}.Control\CLSID" "" "{6B5F0102-0000-4000-8000-0000000000${VIEW}}"
  WriteRegStr HKCR "KvProgDeadClass${VIEW}.Control\DefaultIcon" "" '"${DIR}\gone${VIEW}.dll",0'
  WriteRegStr HKCR "CLSID\{6B5F0102-0000-4000-8000-0000000000${VIEW}}" "" "KvProg Dead Control"
  WriteRegStr HKCR "CLSID\{6B5F0102-0000-4000-8000-0000000000${VIEW}}\InprocServer32" "" "${DIR}\gone${VIEW}.dll"
  WriteRegStr HKCR "CLSID\{6B5F0102-0000-4000-8000-0000000000${VIEW}}\ProgID" "" "KvProgDeadClass${VIEW}.Control"
!macroend

Section
  !insertmacro Registrations 64 "$PROGRAMFILES64\KvProgIds"
  ; A 64-bit installer's $PROGRAMFILES32 is not the x86 folder a 32-bit one would use.
  !insertmacro Registrations 32 "C:\Program Files (x86)\KvProgIds"
  WriteUninstaller "$PROGRAMFILES64\KvProgIds\uninstall.exe"
SectionEnd

; Deletes the files of the gone program and forgets its keys.
Section "Uninstall"
  Delete "$PROGRAMFILES64\KvProgIds\gone64.exe"
  Delete "$PROGRAMFILES64\KvProgIds\gone64.dll"
  Delete "C:\Program Files (x86)\KvProgIds\gone32.exe"
  Delete "C:\Program Files (x86)\KvProgIds\gone32.dll"
SectionEnd
