/*
 * Packs each file's full name, folder plus a backslash plus name, into one shared string and keeps
 * only its offset and length, so a folder C:\a with the file b.txt adds C:\a\b.txt at the string's
 * current end; views from operator[] last until the next add or clear.
 */
#include "snapshot/FileBatch.h"

namespace kestrova::snapshot {

void FileBatch::add(const FoundFile& file)
{
    const std::size_t offset = m_names.size();
    m_names.append(file.folder).append(1, '\\').append(file.name);
    m_files.push_back({offset, m_names.size() - offset, file.modified, file.size, file.readable});
}

BatchedFile FileBatch::operator[](std::size_t index) const
{
    const Entry& entry = m_files[index];
    return {std::string_view(m_names).substr(entry.nameOffset, entry.nameLength), entry.modified, entry.size,
            entry.readable};
}

void FileBatch::clear()
{
    m_names.clear();
    m_files.clear();
}

} // namespace kestrova::snapshot
