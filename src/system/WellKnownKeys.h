// Registry keys where the machine records its folders, version, environment and drives.
#pragma once

#include <string_view>

namespace kestrova::system::keys {

inline constexpr std::string_view WindowsNtCurrentVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr std::string_view WindowsCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
// The same key in the view of a 64-bit machine's 32-bit programs.
inline constexpr std::string_view Wow64WindowsCurrentVersion =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion";
inline constexpr std::string_view ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\shell folders";
inline constexpr std::string_view SystemEnvironment =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr std::string_view UserEnvironment = "Environment";
inline constexpr std::string_view ProfileList = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
inline constexpr std::string_view WineDrives = "Software\\Wine\\Drives";

} // namespace kestrova::system::keys
