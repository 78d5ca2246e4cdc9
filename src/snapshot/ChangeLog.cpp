/*
 * Writes the change log as records of four CRLF-ended lines (kind word, name, detail, an empty
 * line) and reads them back in file order. The writer creates the file on its first append.
 * forEachChange reuses one ChangeRecord, so a visitor must copy what it keeps.
 */
#include "snapshot/ChangeLog.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace kestrova::snapshot {

using platform::Error;
using platform::Status;

namespace {

// Indexed by ChangeKind's value, so its order must match the enum's.
constexpr std::array<std::string_view, 3> kKindLines = {"Added", "Modified", "Old"};

Status fileError(const std::filesystem::path& path, const char* what)
{
    // Reads errno, so it must be called straight after the call that failed.
    return Error{std::string(what) + ": " + std::strerror(errno), path.string()};
}

bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    // getline splits at '\n' only, so a CRLF line arrives with its '\r'; for example, "Added\r"
    // becomes "Added".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

std::string lineText(std::string_view name)
{
    std::string text(name);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
    return text;
}

ChangeLogWriter::ChangeLogWriter(std::filesystem::path path) : m_path(std::move(path)), m_file(nullptr, std::fclose) {}

Status ChangeLogWriter::append(ChangeKind kind, std::string_view FileName, std::string_view detail)
{
    if (!m_file) {
        m_file.reset(std::fopen(m_path.c_str(), "wbe"));
        if (!m_file)
            return fileError(m_path, "cannot create the change log");
    }
    std::string record(kKindLines[static_cast<std::size_t>(kind)]);
    record.append("\r\n").append(lineText(FileName)).append("\r\n");
    record.append(lineText(detail)).append("\r\n\r\n");
    if (std::fwrite(record.data(), 1, record.size(), m_file.get()) != record.size())
        return fileError(m_path, "cannot write the change log");
    return {};
}

Status ChangeLogWriter::close()
{
    // release() hands the handle to fclose, so the unique_ptr does not close it a second time;
    // with no file open, close succeeds.
    if (m_file && std::fclose(m_file.release()) != 0)
        return fileError(m_path, "cannot write the change log");
    return {};
}

Status forEachChange(const std::filesystem::path& path, const std::function<void(const ChangeRecord&)>& visit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fileError(path, "cannot read the change log");
    ChangeRecord record;
    std::string kind;
    std::string empty;
    while (readLine(in, kind)) {
        // A kind line must be followed by all three other lines, so a file cut inside a record is
        // an error, while an empty file visits nothing.
        if (!readLine(in, record.FileName) || !readLine(in, record.detail) || !readLine(in, empty))
            return Error{"the change log ends inside a record", path.string()};
        const auto found = std::find(kKindLines.begin(), kKindLines.end(), kind);
        if (found == kKindLines.end())
            continue; // a record of another kind is passed over
        record.kind = static_cast<ChangeKind>(found - kKindLines.begin());
        visit(record);
    }
    return {};
}

} // namespace kestrova::snapshot
