/*
 * Lays out a Wine prefix in a TempFolder: a dosdevices folder whose drive links point into drive_c
 * or into per-drive folders, and three hive files that each begin with a Wine header. The builder
 * methods append text to those hives, or create files and folders reached through a Windows path,
 * and return the machine so calls chain. Hive text is appended in call order, so later keys follow
 * earlier ones in the file. loadRegistry reads the hives back through the program's registry
 * loader and turns a load error into a test failure.
 */
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova::testing {

namespace fs = std::filesystem;

namespace {

// Key lines are relative to the root named in the system hive's header; the doubled backslashes
// and the str(2) form are the hive file's own escaping, the latter for strings that hold
// variables.
constexpr std::string_view standardSystemKeys = R"(
[Software\\Microsoft\\Windows NT\\CurrentVersion] 1797108728
#time=1dd8a7aa6d97954
"CSDVersion"="Service Pack 1"
"CurrentBuild"="7601"
"CurrentBuildNumber"="7601"
"CurrentVersion"="6.1"
"ProductName"="Microsoft Windows 7"
"SystemRoot"="C:\\windows"

[Software\\Microsoft\\Windows\\CurrentVersion] 1797108728
#time=1dd8a7aa6d97954
"CommonFilesDir"="C:\\Program Files\\Common Files"
"ProgramFilesDir"="C:\\Program Files"
"ProgramFilesPath"=str(2):"%ProgramFiles%"

[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders] 1797108728
#time=1dd8a7aa6d97954
"Common AppData"="C:\\ProgramData"
"Common Desktop"="C:\\users\\Public\\Desktop"

[System\\CurrentControlSet\\Control\\Session Manager\\Environment] 1797108728
#time=1dd8a7aa6d97954
"PATH"=str(2):"%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\system32\\wbem"
"TEMP"=str(2):"%SystemRoot%\\temp"
"TMP"=str(2):"%SystemRoot%\\temp"
)";

// Goes into user.reg, whose header names a fixed user SID, so these are that user's shell folders.
constexpr std::string_view standardUserKeys = R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders] 1797108728
#time=1dd8a7aa6d97954
"AppData"="C:\\users\\root\\AppData\\Roaming"
"Desktop"="C:\\users\\root\\Desktop"
"Fonts"="C:\\windows\\Fonts"
"Local AppData"="C:\\users\\root\\AppData\\Local"
"Personal"="C:\\users\\root\\Documents"
)";

std::string header(std::string_view root)
{
    // For example, header("REGISTRY\\\\Machine") gives the version line, a comment naming the
    // root, a blank line and #arch=win64, which marks a 64-bit prefix.
    return "WINE REGISTRY Version 2\n;; All keys relative to " + std::string(root) + "\n\n#arch=win64\n";
}

void writeText(const fs::path& path, std::string_view text, std::ios::openmode mode)
{
    // In a void helper, ASSERT_TRUE returns from the helper alone, but the failure still marks the
    // current test as failed.
    std::ofstream out(path, std::ios::binary | mode);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

} // namespace

TestMachine::TestMachine(Contents contents)
{
    // The c: link is relative, so the prefix stays valid wherever the temporary folder lives;
    // hostPath resolves every drive through these links.
    fs::create_directories(m_folder / "dosdevices");
    fs::create_directories(m_folder / "drive_c");
    fs::create_symlink("../drive_c", m_folder / "dosdevices" / "c:");
    // Each hive starts out holding only its header, and a Bare machine keeps it that way.
    writeText(m_folder / "system.reg", header("REGISTRY\\\\Machine"), std::ios::trunc);
    writeText(m_folder / "user.reg", header("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"), std::ios::trunc);
    writeText(m_folder / "userdef.reg", header("REGISTRY\\\\User\\\\.Default"), std::ios::trunc);
    if (contents == Contents::Standard) {
        systemReg(standardSystemKeys);
        userReg(standardUserKeys);
        // Creating system32 also creates drive_c/windows, the folder that the SystemRoot value
        // above names.
        folder(R"(C:\windows\system32)");
    }
}

void TestMachine::appendToHive(const fs::path& hive, std::string_view body)
{
    // The leading newline keeps the body's first key line from joining the end of what the hive
    // already held, and a missing final newline is added so the next append starts on a line of
    // its own.
    std::string text = "\n";
    text += body;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    writeText(hive, text, std::ios::app);
}

TestMachine& TestMachine::systemReg(std::string_view body)
{
    appendToHive(m_folder / "system.reg", body);
    return *this;
}

TestMachine& TestMachine::userReg(std::string_view body)
{
    appendToHive(m_folder / "user.reg", body);
    return *this;
}

TestMachine& TestMachine::userDefReg(std::string_view body)
{
    appendToHive(m_folder / "userdef.reg", body);
    return *this;
}

fs::path TestMachine::hostPath(std::string_view windowsPath) const
{
    // Test paths are written as they are stored on disk, so no case folding is needed here.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath.at(0))));
    // canonical follows the drive link, so a path on a drive made by drive() lands under
    // drives/<letter>. It throws for a letter with no link or with a dangling one.
    fs::path path = fs::canonical(m_folder / "dosdevices" / (std::string(1, letter) + ":"));
    std::string rest(windowsPath.substr(2));
    std::size_t start = 0;
    while (start < rest.size()) {
        const std::size_t end = rest.find('\\', start);
        const std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            path /= part;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return path;
}

TestMachine& TestMachine::file(std::string_view windowsPath, std::string_view content)
{
    const fs::path path = hostPath(windowsPath);
    // The parent folders are created first, so a file at any depth takes one call.
    fs::create_directories(path.parent_path());
    writeText(path, content, std::ios::trunc);
    return *this;
}

TestMachine& TestMachine::folder(std::string_view windowsPath)
{
    fs::create_directories(hostPath(windowsPath));
    return *this;
}

TestMachine& TestMachine::drive(char letter, std::string_view wineType)
{
    const std::string name(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    fs::create_directories(m_folder / "drives" / name);
    fs::create_symlink("../drives/" + name, m_folder / "dosdevices" / (name + ":"));
    // With an empty wineType nothing is written to the hive, and the drive exists only as a link;
    // with a type, each call appends its own Drives section holding one value.
    if (!wineType.empty())
        systemReg("[Software\\\\Wine\\\\Drives]\n\"" + name + ":\"=\"" + std::string(wineType) + "\"\n");
    return *this;
}

TestMachine& TestMachine::danglingDrive(char letter)
{
    const std::string name(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    // The target is never created, so the link dangles and hostPath throws for this letter.
    fs::create_symlink("../nowhere-" + name, m_folder / "dosdevices" / (name + ":"));
    return *this;
}

std::unique_ptr<platform::Registry> TestMachine::loadRegistry() const
{
    // On a load error the failure is recorded and nullptr is returned, so callers check the result
    // with ASSERT_TRUE before using it.
    auto loaded = platform::Registry::load(hives());
    if (!loaded) {
        ADD_FAILURE() << "the test machine's registry does not load: " << loaded.error().describe();
        return nullptr;
    }
    return std::move(loaded).value();
}

} // namespace kestrova::testing
