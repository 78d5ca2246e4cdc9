// One folder's entries as the walk takes them: its files and its subfolders, each in a fixed
// order, so that two runs over the same folder meet its entries in the same sequence whatever
// order the file system hands them out in.
#pragma once

#include <cstdint>
#include <dirent.h>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

class FolderListing {
  public:
    // Reads every entry of `folder` (hidden ones too). A symbolic link is listed as a file when it
    // leads to a regular file and left out otherwise: links to folders are never entered. Special
    // files (devices, pipes, sockets) are left out.
    void read(DIR* folder);

    std::size_t fileCount() const { return m_files.size(); }
    std::size_t folderCount() const { return m_folders.size(); }
    // NUL-terminated names, for the *at() calls.
    const char* file(std::size_t index) const { return m_names.data() + m_files[index].offset; }
    const char* folder(std::size_t index) const { return m_names.data() + m_folders[index].offset; }
    std::string_view fileName(std::size_t index) const { return name(m_files[index]); }
    std::string_view folderName(std::size_t index) const { return name(m_folders[index]); }

  private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::string_view name(Entry entry) const { return {m_names.data() + entry.offset, entry.length}; }
    void sort(std::vector<Entry>& entries) const;

    std::string m_names; // every name, each followed by a NUL
    std::vector<Entry> m_files;
    std::vector<Entry> m_folders;
};

} // namespace kestrova::snapshot
