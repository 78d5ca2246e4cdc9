// Hive text as the platform writes it: blocks copied from its files, put together in the order
// it keeps keys and values, so that reading and writing them back must give the same bytes.
#pragma once

#include <string_view>

namespace kestrova::platform::testing {

// Starts at the signature with no newline before it, and ends with the last key's #time line and
// its newline. Parents such as Software and Software\\Classes get no line of their own. Every key
// that is written has values, a class, a link or no subkeys. Each key line carries whole seconds,
// and #time carries the full time in hex. KvEsc and KvForms hold one value per escape and per
// value form, including a two-byte hex(4) and an empty hex:. In Bin40 under KvTest, hex wraps
// after 22 bytes, with a two-space continuation line.
inline constexpr std::string_view kVerbatimUserHive = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Classes\\CLSID\\{2087C2F4-2CEF-4953-A8AB-66779B670495}\\InprocServer32] 1797108728
#time=1dd8a7aa6d97954
@="C:\\windows\\system32\\winhttp.dll"
"ThreadingModel"="Apartment"

[Software\\Classes\\Wow6432Node\\TypeLib] 1797108723
#time=1dd8a7aa443e166
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\
  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\
  74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,\
  00,5c,00,54,00,79,00,70,00,65,00,4c,00,69,00,62,00

[Software\\KvEsc] 1797108729
#time=1dd8a7aa76b720a
"[]"="brackets"
"Ctl"="tab\there\nnewline\1ctl7\0017"
"Embedded"="A\0B"
"Gr\xfc\x00dfe \x20ac"="\xdcn\x00efc\x00f6d\xe9 \x20ac \x65e5\x672c"
"Path"="C:\\Program Files\\Kv \"Test\"\\app.exe"
"ShortDword"=hex(4):01,02
"we\"ird\\name"="v"

[Software\\KvEsc\\br\[ack\]et] 1797108729
#time=1dd8a7aa76b720a

[Software\\KvEsc\\\x41a\x43b\x44e\x447] 1797108729
#time=1dd8a7aa76b720a
#class="MyClass"

[Software\\KvForms] 1797108728
#time=1dd8a7aa6d97954
@="lnkfile"
"BAD_EDID"=hex:
"BigEndian"=hex(5):01,02,03,04
"Bin3"=hex:0a,0b,0c
"BitLength"=dword:00000010
"Dll"=str(7):"cryptnet.dll\0"
"HardwareId"=hex(7):72,00,6f,00,6f,00,74,00,5c,00,77,00,69,00,6e,00,65,00,62,\
  00,75,00,73,00,00,00,00,00,43,00,3a,00,5c,00,77,00,69,00,6e,00,64,00,6f,00,\
  77,00,73,00,5c,00,69,00,6e,00,66,00
"Multi"=str(7):"one\0two\0three\0"
"None"=hex(0):01,02
"ProgramFilesPath"=str(2):"%ProgramFiles%"
"Qword"=hex(b):08,07,06,05,04,03,02,01

[Software\\KvForms\\Properties] 1797108728
#time=1dd8a7aa6d97954
@=hex(ffff0007):03,00,00,00

[Software\\KvTest] 1797109041
#time=1dd8a7b61efecbe
@="default value"
"Bin3"=hex:0a,0b,0c
"Bin40"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27
"Dword"=dword:12345678
"Expand"=str(2):"%SystemRoot%\\system32\\kv.dll"
"Multi"=str(7):"one\0two\0three\0"
"Path"="C:\\Program Files\\Kv \"Test\"\\app.exe"
"Qword"=hex(b):08,07,06,05,04,03,02,01

[Software\\KvTest\\Sub] 1797109041
#time=1dd8a7b61efed04
"SubVal"="sub data"

[System\\CurrentControlSet\\Control\\DeviceClasses\\{378DE44C-56EF-11D1-BC8C-00A0C91405DD}\\##?#hid#vid_845e&pid_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd}\\#] 1797108728
#time=1dd8a7aa6d97954
)";

} // namespace kestrova::platform::testing
