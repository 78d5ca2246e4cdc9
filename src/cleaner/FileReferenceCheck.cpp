#include "cleaner/FileReferenceCheck.h"

#include "cleaner/AbsolutePath.h"
#include "cleaner/DriveKindRule.h"
#include "cleaner/FolderTest.h"
#include "cleaner/StripArguments.h"
#include "cleaner/UnresolvedReference.h"

#include <vector>

namespace kestrova::cleaner {

namespace {

// The folders of a ";"-separated list; the empty entry after a closing ";" names no folder.
std::vector<std::string_view> listEntries(std::string_view list)
{
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const auto end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        if (entry.find_first_not_of(' ') != std::string_view::npos)
            entries.push_back(entry);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    }
    return entries;
}

std::string inFolder(std::string_view folder, std::string_view fileName)
{
    if (folder.ends_with('\\'))
        folder.remove_suffix(1);
    return std::string(folder) + "\\" + std::string(fileName);
}

// Keeping an entry that cannot be judged outweighs asking about it, and asking outweighs removing.
bool moreCautious(FileReferenceVerdict verdict, FileReferenceVerdict than)
{
    const auto caution = [](FileReferenceVerdict v) {
        switch (v) {
        case FileReferenceVerdict::CannotJudge: return 2;
        case FileReferenceVerdict::NotLocal: return 1;
        case FileReferenceVerdict::Missing:
        case FileReferenceVerdict::Exists: break;
        }
        return 0;
    };
    return caution(verdict) > caution(than);
}

} // namespace

// A check tests several names in a few folders and writes nothing: one look at each folder serves
// the whole check.
FileReferenceResult FileReferenceCheck::check(std::string_view value, FileReferenceUse use, FileView view) const
{
    const auto steady = m_files.steadyView();
    const ViewedFiles files(m_files, view, m_folders.windowsDir);
    const auto folders = searchFolders(use, m_folders);
    // Cutting the program out tests the name it settles on, and so does the verdict: once is enough.
    std::string lastName;
    bool lastFound = false;
    const auto found = [&](std::string_view name) {
        if (name != lastName || lastName.empty()) {
            lastName = name;
            lastFound = foundInFolders(name, folders, files);
        }
        return lastFound;
    };
    std::string path = StripArguments(value, found);
    const FileReferenceVerdict verdict = found(path) ? FileReferenceVerdict::Exists : notFoundVerdict(value, path);
    return {verdict, std::move(path)};
}

FileReferenceResult FileReferenceCheck::checkInFolderList(std::string_view folderList, std::string_view fileName,
                                                          FileView view) const
{
    const auto steady = m_files.steadyView();
    const ViewedFiles files(m_files, view, m_folders.windowsDir);
    const auto entries = listEntries(folderList);
    FileReferenceResult result{FileReferenceVerdict::Missing,
                               inFolder(entries.empty() ? std::string_view{} : entries.front(), fileName)};
    for (const auto entry : entries) {
        std::string path = inFolder(entry, fileName);
        if (files.FileExists(path))
            return {FileReferenceVerdict::Exists, std::move(path)};
        // One folder out of reach or unknown is enough to stop the removal.
        if (const auto verdict = notFoundVerdict(path, path); moreCautious(verdict, result.verdict))
            result = {verdict, std::move(path)};
    }
    return result;
}

FileReferenceVerdict FileReferenceCheck::notFoundVerdict(std::string_view value, std::string_view path) const
{
    if (holdsUnresolvedReference(value, path))
        return FileReferenceVerdict::CannotJudge;
    // A name without a drive is looked for in the search folders only: when it is not there it
    // is gone, whatever drive its first letter happens to name.
    if (isAbsolutePath(path) && !liesOnLocalDrive(path, m_drives))
        return FileReferenceVerdict::NotLocal;
    return FileReferenceVerdict::Missing;
}

} // namespace kestrova::cleaner
