/*
 * Loads a hive file into a key tree and saves the tree back as a whole. load parses the file and
 * records its FileStamp and whether the file and its folder may be written. save writes through an
 * AtomicFile; while the stamp still names the loaded version, unchanged keys may take their text
 * from that file. It then commits the file and records the new stamp, which changedOnDisk compares
 * against the file as it is now.
 */
#include "platform/registry/Hive.h"

#include "platform/machine/AtomicFile.h"
#include "platform/machine/RegularFile.h"
#include "platform/registry/HiveFileText.h"
#include "platform/registry/LineReader.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

bool mayWrite(const std::filesystem::path& path)
{
    // AT_EACCESS checks with the effective ids, the ones a later write would use.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Saving replaces the file through its folder, so both must be writable.
bool mayWriteHive(const std::filesystem::path& file, bool exists)
{
    // A bare file name has no parent path, so the current folder is checked instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return mayWrite(folder) && (!exists || mayWrite(file));
}


} // namespace

Hive::Hive(std::filesystem::path file, std::string header, FileTime loadTime)
    : m_file(std::move(file)), m_header(std::move(header)), m_arena(HiveArena::createFor(*this)),
      m_root(RegistryKey::create(u"", this, loadTime))
{
}

Hive::~Hive()
{
    // The root is let go before the arena is released, because the keys live in the arena.
    m_root.reset();
    m_arena->releaseByHive();
}

Result<std::unique_ptr<Hive>> Hive::load(const std::filesystem::path& file, std::string headerIfNew, FileTime loadTime)
{
    std::unique_ptr<Hive> hive(new Hive(file, std::move(headerIfNew), loadTime));
    bool missing = false;
    auto opened = RegularFile::open(file, &missing);
    if (!opened) {
        // Only a missing file gives an empty hive; any other error opening the file fails the
        // load.
        if (!missing)
            return opened.error();
        hive->m_writable = mayWriteHive(file, false);
        return hive;
    }
    struct stat status {};
    // The stat comes from the opened descriptor, so the stamp describes the very file that is
    // parsed, even if another file replaces it at the path meanwhile.
    if (::fstat(opened->fd(), &status) != 0)
        return Error{std::string("cannot read: ") + std::strerror(errno), file.string(), 0};
    LineReader lines(opened->fd());
    auto header = parseWineRegistry(lines, *hive->m_root, file.string(), loadTime);
    if (!header)
        return header.error();
    hive->m_header = std::move(header.value());
    hive->m_stamp = FileStamp::of(status);
    hive->m_writable = mayWriteHive(file, true);
    // Set only after a complete parse; from here on, save may copy key text from this version of
    // the file.
    hive->m_stampIsLoadedVersion = true;
    return hive;
}

bool Hive::changedOnDisk() const
{
    // A file that was missing at load and is still missing compares equal, since both sides are
    // none.
    return FileStamp::of(m_file) != m_stamp;
}

// The text goes into the new file as it is made; the old file stays whole until the rename.
// Keys that did not change are copied from the version they were read from, while the file
// still is that version.
Status Hive::save()
{
    // A hive whose changes stay in memory refuses every save, giving the reason that
    // keepChangesInMemory recorded.
    if (m_notSavedBecause)
        return Error{*m_notSavedBecause, m_file.string(), 0};
    auto file = AtomicFile::create(m_file);
    if (!file)
        return file.error();
    std::optional<HiveFileText> loaded;
    // Key text can be copied from the file only while the stamp still names the version that was
    // loaded.
    if (m_stampIsLoadedVersion)
        loaded = HiveFileText::open(m_file, *m_stamp);
    const auto intoFile = [&file](std::string_view text) { return file->write(text); };
    if (Status written = writeWineRegistry(m_header, *m_root, intoFile, loaded ? &*loaded : nullptr); !written)
        return written;
    if (Status committed = file->commit(); !committed)
        return committed;
    // After the rename the file holds the tree just written, so later saves have no loaded text to
    // copy from.
    m_stampIsLoadedVersion = false;
    m_stamp = FileStamp::of(m_file);
    m_changed = false;
    return {};
}

} // namespace kestrova::platform
