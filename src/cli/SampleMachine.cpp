/*
 * Creates a sample Wine prefix folder from three registry hive texts, a dosdevices link for drive
 * C:, a set of empty folders and small files for the live registrations. createSampleMachine
 * refuses a non-empty folder and builds everything in a sibling ".part" folder through layOut. It
 * renames that folder into place only when every write succeeded. writeFile reports stream
 * failures as a Status, while directory and link creation throw, and createSampleMachine catches
 * those throws and turns them into an Error.
 */
#include "cli/SampleMachine.h"

#include <fstream>
#include <string_view>
#include <system_error>

namespace kestrova::cli {

namespace fs = std::filesystem;
using platform::Error;
using platform::Status;

namespace {

// Registrations whose files exist ("Sample Viewer", samplelive.dll, …) and registrations of an
// uninstalled program whose files are gone ("Gone App", gonebare.dll, …), of every kind.
constexpr std::string_view systemHive = R"hive(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win64

[Software\\Classes\\.gone] 1797108728
#time=1dd8a7aa6d97954
@="GoneApp.File"

[Software\\Classes\\.kvs] 1797108728
#time=1dd8a7aa6d97954
@="KestrovaSample.Document"

[Software\\Classes\\.txt] 1797108728
#time=1dd8a7aa6d97954
@="txtfile"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000001}] 1797108728
#time=1dd8a7aa6d97954
@="Sample live in-process server"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000001}\\InprocServer32] 1797108728
#time=1dd8a7aa6d97954
@="C:\\windows\\system32\\samplelive.dll"
"ThreadingModel"="Apartment"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000002}\\InprocServer32] 1797108728
#time=1dd8a7aa6d97954
@="samplebare.dll"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000003}\\LocalServer32] 1797108728
#time=1dd8a7aa6d97954
@="\"C:\\Program Files\\Sample Viewer\\viewer.exe\" -embedding"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000004}] 1797108728
#time=1dd8a7aa6d97954
@="Sample class without a server key"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000005}\\InprocServer32] 1797108728
#time=1dd8a7aa6d97954
@="C:\\Program Files\\Gone App\\goneext.dll"
"ThreadingModel"="Both"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000005}\\ProgID] 1797108728
#time=1dd8a7aa6d97954
@="GoneApp.Extension.1"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000006}\\LocalServer32] 1797108728
#time=1dd8a7aa6d97954
@="\"C:\\Program Files\\Gone App\\gone.exe\" /automation"

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-000000000007}\\InprocServer32] 1797108728
#time=1dd8a7aa6d97954
@="gonebare.dll"

[Software\\Classes\\GoneApp.File\\shell\\open\\command] 1797108728
#time=1dd8a7aa6d97954
@="\"C:\\Program Files\\Gone App\\gone.exe\" \"%1\""

[Software\\Classes\\Interface\\{0D1C1A55-1000-4000-8000-000000000001}] 1797108728
#time=1dd8a7aa6d97954
@="ISampleLive"

[Software\\Classes\\Interface\\{0D1C1A55-1000-4000-8000-000000000001}\\ProxyStubClsid32] 1797108728
#time=1dd8a7aa6d97954
@="{0D1C1A55-0000-4000-8000-000000000001}"

[Software\\Classes\\Interface\\{0D1C1A55-1000-4000-8000-000000000002}] 1797108728
#time=1dd8a7aa6d97954
@="IGoneExtension"

[Software\\Classes\\Interface\\{0D1C1A55-1000-4000-8000-000000000002}\\ProxyStubClsid32] 1797108728
#time=1dd8a7aa6d97954
@="{0D1C1A55-0000-4000-8000-000000000009}"

[Software\\Classes\\KestrovaSample.Document\\shell\\open\\command] 1797108728
#time=1dd8a7aa6d97954
@="\"C:\\Program Files\\Sample Viewer\\viewer.exe\" \"%1\""

[Software\\Classes\\TypeLib\\{0D1C1A55-2000-4000-8000-000000000001}\\1.0\\0\\win32] 1797108728
#time=1dd8a7aa6d97954
@="C:\\windows\\system32\\samplelive.dll\\2"

[Software\\Classes\\TypeLib\\{0D1C1A55-2000-4000-8000-000000000002}\\1.0\\0\\win32] 1797108728
#time=1dd8a7aa6d97954
@="C:\\Program Files\\Gone App\\gone.tlb"

[Software\\Classes\\txtfile\\shell\\open\\command] 1797108728
#time=1dd8a7aa6d97954
@=str(2):"%SystemRoot%\\system32\\notepad.exe %1"

[Software\\Classes\\Wow6432Node\\CLSID] 1797108728
#time=1dd8a7aa6d97954

[Software\\Microsoft\\Windows\\CurrentVersion] 1797108728
#time=1dd8a7aa6d97954
"CommonFilesDir"="C:\\Program Files\\Common Files"
"MediaPath"="C:\\windows\\Media"
"ProgramFilesDir"="C:\\Program Files"
"ProgramFilesPath"=str(2):"%ProgramFiles%"

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe] 1797108728
#time=1dd8a7aa6d97954
@="C:\\Program Files\\Gone App\\gone.exe"
"Path"="C:\\Program Files\\Gone App;"

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\viewer.exe] 1797108728
#time=1dd8a7aa6d97954
@="C:\\Program Files\\Sample Viewer\\viewer.exe"
"Path"="C:\\Program Files\\Sample Viewer;"

[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders] 1797108728
#time=1dd8a7aa6d97954
"Common AppData"="C:\\ProgramData"
"Common Desktop"="C:\\users\\Public\\Desktop"

[Software\\Microsoft\\Windows\\CurrentVersion\\Extensions] 1797108728
#time=1dd8a7aa6d97954
"gone"="C:\\Program Files\\Gone App\\gone.exe ^.gone"
"kvs"="C:\\Program Files\\Sample Viewer\\viewer.exe ^.kvs"

[Software\\Microsoft\\Windows\\CurrentVersion\\Run] 1797108728
#time=1dd8a7aa6d97954
"GoneUpdater"="C:\\Program Files\\Gone App\\update.exe"
"SampleTray"="\"C:\\Program Files\\Sample Viewer\\tray.exe\" /background"

[Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs] 1797108728
#time=1dd8a7aa6d97954
"C:\\Program Files\\Common Files\\Gone\\goneshared.dll"=dword:00000002
"C:\\Program Files\\Common Files\\Sample\\shared.dll"=dword:00000001

[Software\\Microsoft\\Windows NT\\CurrentVersion] 1797108728
#time=1dd8a7aa6d97954
"CSDVersion"="Service Pack 1"
"CurrentBuild"="7601"
"CurrentBuildNumber"="7601"
"CurrentVersion"="6.1"
"ProductName"="Microsoft Windows 7"
"SystemRoot"="C:\\windows"

[Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts] 1797108728
#time=1dd8a7aa6d97954
"Gone Serif (TrueType)"="goneserif.ttf"
"Sample Sans (TrueType)"="samplesans.ttf"

[Software\\Wow6432Node\\Classes] 1797108728
#time=1dd8a7aa6d97954
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\
  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\
  74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,\
  00,5c,00,57,00,6f,00,77,00,36,00,34,00,33,00,32,00,4e,00,6f,00,64,00,65,00

[System\\CurrentControlSet\\Control\\Session Manager\\Environment] 1797108728
#time=1dd8a7aa6d97954
"PATH"=str(2):"%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\system32\\wbem"
"TEMP"=str(2):"%SystemRoot%\\temp"
"TMP"=str(2):"%SystemRoot%\\temp"

[System\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs] 1797108728
#time=1dd8a7aa6d97954
"gonebare"="gonebare.dll"
"samplelive"="samplelive.dll"
)hive";

// The user hive holds per-user shell folders and two Run entries. One names notes.exe, which
// liveFiles creates; the other names a file under the Gone App folder, which the layout never
// creates.
constexpr std::string_view userHive = R"hive(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders] 1797108728
#time=1dd8a7aa6d97954
"AppData"="C:\\users\\user\\AppData\\Roaming"
"Desktop"="C:\\users\\user\\Desktop"
"Fonts"="C:\\windows\\Fonts"
"Local AppData"="C:\\users\\user\\AppData\\Local"
"Personal"="C:\\users\\user\\Documents"
"Programs"="C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
"StartUp"="C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"

[Software\\Microsoft\\Windows\\CurrentVersion\\Run] 1797108728
#time=1dd8a7aa6d97954
"GoneReminder"="\"C:\\Program Files\\Gone App\\remind.exe\" -quiet"
"SampleNotes"="C:\\Program Files\\Sample Viewer\\notes.exe"
)hive";

// The default user's hive has only the header and the #arch line, so userdef.reg is present but
// holds no keys.
constexpr std::string_view userDefaultHive = R"hive(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\.Default

#arch=win64
)hive";

// Files that the live registrations name. Their content only has to exist.
constexpr std::string_view liveFiles[] = {
    "windows/notepad.exe",
    "windows/regedit.exe",
    "windows/system32/notepad.exe",
    "windows/system32/regsvr32.exe",
    "windows/system32/samplelive.dll",
    "windows/system32/samplebare.dll",
    "windows/Fonts/samplesans.ttf",
    "Program Files/Sample Viewer/viewer.exe",
    "Program Files/Sample Viewer/tray.exe",
    "Program Files/Sample Viewer/notes.exe",
    "Program Files/Common Files/Sample/shared.dll",
};

// These folders are created empty under drive_c. Several match paths that the hives' values name,
// such as users/user/Desktop in Shell Folders and windows/temp through TEMP.
constexpr std::string_view emptyFolders[] = {
    "windows/temp", "ProgramData", "users/Public/Desktop", "users/user/Desktop", "users/user/Documents",
    "users/user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp",
    "users/user/AppData/Local",
};

// Opening in binary mode with truncation writes the text byte for byte over any earlier content.
// The stream is checked only after close, so a failure while flushing is caught as well as a
// failed open.
Status writeFile(const fs::path& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        return Error{"cannot write the file", path.string()};
    return {};
}

// Expects folder to exist. The link dosdevices/c: holds the relative target "../drive_c", resolved
// from inside dosdevices, so it still points at drive_c after the whole folder is renamed. It may
// be created before drive_c exists.
Status layOut(const fs::path& folder)
{
    const fs::path driveC = folder / "drive_c";
    fs::create_directories(folder / "dosdevices");
    fs::create_directory_symlink("../drive_c", folder / "dosdevices" / "c:");
    for (const std::string_view relative : emptyFolders)
        fs::create_directories(driveC / relative);
    // Every live file gets the same short content. Its parent folders are created first because
    // the list names nested paths, such as "Program Files/Common Files/Sample/shared.dll".
    for (const std::string_view relative : liveFiles) {
        const fs::path path = driveC / relative;
        fs::create_directories(path.parent_path());
        if (Status written = writeFile(path, "MZ sample file\n"); !written)
            return written;
    }
    // The hives are written last, after drive C: exists. A failed write returns at once and leaves
    // the partial folder for createSampleMachine to remove.
    const struct {
        std::string_view name, content;
    } hives[] = {{"system.reg", systemHive}, {"user.reg", userHive}, {"userdef.reg", userDefaultHive}};
    for (const auto& hive : hives)
        if (Status written = writeFile(folder / hive.name, hive.content); !written)
            return written;
    return {};
}

} // namespace

// The error_code overloads keep exists and is_empty from throwing. A folder that exists but is
// empty is accepted, and the final rename then replaces it, as POSIX rename allows for an empty
// directory.
Status createSampleMachine(const fs::path& folder)
{
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_empty(folder, error))
        return Error{"the folder is not empty; a sample machine is only written into a new folder", folder.string()};
    // Laid out beside its place and moved there whole, so that a failure leaves nothing behind.
    const fs::path building = folder.string() + ".part";
    // For "/home/u/sample" the build happens in "/home/u/sample.part", which lies beside the
    // target so the final rename stays within one parent folder.
    try {
        // A leftover ".part" folder is removed first, so layOut always starts from an empty
        // folder.
        fs::remove_all(building);
        fs::create_directories(building);
        Status laidOut = layOut(building);
        // Only a complete layout is renamed into place; a failed Status removes the partial tree
        // and is returned unchanged.
        if (laidOut)
            fs::rename(building, folder);
        else
            fs::remove_all(building);
        return laidOut;
    } catch (const fs::filesystem_error& failure) {
        fs::remove_all(building, error);
        return Error{failure.code().message(), failure.path1().string()};
    }
}

} // namespace kestrova::cli
