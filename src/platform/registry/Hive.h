// One hive: a registry file of the machine folder and the key tree loaded from it, with what is
// needed to save it safely: whether it changed, whether its file may be written, and which
// version of the file it was loaded from.
#pragma once

#include "platform/Result.h"
#include "platform/registry/FileStamp.h"
#include "platform/registry/FileTime.h"
#include "platform/registry/HiveArena.h"
#include "platform/registry/RegistryKey.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestrova::platform {

class Hive {
  public:
    // Reads a hive file. A missing file gives an empty hive that is saved with `headerIfNew`.
    static Result<std::unique_ptr<Hive>> load(const std::filesystem::path& file, std::string headerIfNew,
                                              FileTime loadTime);
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;
    // Lets go of the tree and of the hive's hold on its arena; keys still held elsewhere keep it.
    ~Hive();

    const std::filesystem::path& file() const { return m_file; }
    const KeyPtr& root() const { return m_root; }
    // Where the hive's keys and values live (RegistryKey::create).
    HiveArena* arena() const { return m_arena; }
    const std::string& header() const { return m_header; }

    // Whether its keys may be changed: its file could be written when it was loaded, or changes
    // stay in memory.
    bool isWritable() const { return m_writable || m_notSavedBecause; }
    // Whether the file (or, for a new one, its folder) could be written when it was loaded.
    bool fileIsWritable() const { return m_writable; }
    // From now on its keys may be changed whatever its file allows, and it is never saved: a
    // save says why not.
    void keepChangesInMemory(std::string whyNotSaved) { m_notSavedBecause = std::move(whyNotSaved); }
    bool isChanged() const { return m_changed; }
    void markChanged() { m_changed = true; }
    // Whether the file on disk is no longer the version that was loaded or last saved.
    bool changedOnDisk() const;

    // Writes the tree atomically and counts the hive as unchanged from then on. A save that fails
    // (a full disk, a folder that cannot be written) leaves the file as it was and the hive changed.
    Status save();

  private:
    Hive(std::filesystem::path file, std::string header, FileTime loadTime);

    std::filesystem::path m_file;
    std::string m_header;
    HiveArena* m_arena; // held by the hive; before m_root, which lives in it
    KeyPtr m_root;
    std::optional<FileStamp> m_stamp; // none while the file does not exist
    // Whether m_stamp names the version of the file the keys were read from, in which their
    // blocks stand (RegistryKey::fileText): from the load until a save replaces it.
    bool m_stampIsLoadedVersion = false;
    bool m_writable = false;
    std::optional<std::string> m_notSavedBecause; // set when changes stay in memory
    bool m_changed = false;
};

} // namespace kestrova::platform
