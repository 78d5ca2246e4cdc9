#include "system/UndoFile.h"

#include "platform/TextEncoding.h"
#include "platform/machine/AtomicFile.h"
#include "platform/machine/RegularFile.h"
#include "platform/process/WindowsCommandLine.h"
#include "platform/regedit/AnsiCodePage.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegRootKeys.h"
#include "platform/regedit/RegTextLines.h"
#include "platform/regedit/RegValueLine.h"
#include "system/RegistryText.h"

namespace kestrova::system {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;
using platform::Status;

namespace {

constexpr std::string_view LineEnd = "\r\n";

Result<fs::path> hostPathOf(const platform::PathResolver& paths, std::string_view windowsPath)
{
    auto host = paths.toHostPath(windowsPath);
    if (!host)
        return Error{"no drive of the machine holds this path", std::string(windowsPath)};
    return *host;
}

// Removes the editor's export file when the export step ends, however it ends.
class ExportFileCleanup {
  public:
    explicit ExportFileCleanup(fs::path file) : m_file(std::move(file)) { remove(); }
    ~ExportFileCleanup() { remove(); }
    ExportFileCleanup(const ExportFileCleanup&) = delete;
    ExportFileCleanup& operator=(const ExportFileCleanup&) = delete;

  private:
    void remove() const
    {
        std::error_code ignored;
        fs::remove(m_file, ignored);
    }
    fs::path m_file;
};

// The export's lines from its third on, as UTF-8 text with the undo file's line ends. The
// export must be written as the undo file is: string data in hex form is 8-bit text in an 8-bit
// file and UTF-16 in a UTF-16 one, so mixing them would restore other bytes than were removed.
Result<std::string> exportedEntries(std::string_view exportBytes, const UndoWriting& writing, unsigned codePage)
{
    auto lines = platform::RegTextLines::decode(exportBytes, {codePage, false});
    if (!lines)
        return lines.error();
    std::u16string_view line;
    if (!lines->next(line) || platform::formatOfHeader(line) != writing.format || lines->coding() != writing.coding)
        return Error{"the export is not written in the format and coding of the undo file"};
    lines->next(line); // the empty line that ends the header
    std::string entries;
    while (lines->next(line)) {
        entries += platform::toUtf8(line);
        entries += LineEnd;
    }
    if (!entries.starts_with('['))
        return Error{"the export holds no key"};
    return entries;
}

// How an undo file that is there already is written: as its first line and its bytes say, so
// that entries added to it read as it does (an undo file of an older version of this program
// stays REGEDIT4 in UTF-8). Nothing when it holds no header to go by.
std::optional<UndoWriting> writingOfExistingFile(const fs::path& file, unsigned codePage)
{
    const auto bytes = platform::readRegularFile(file, platform::kMaxRegFileBytes, file.string());
    if (!bytes)
        return std::nullopt;
    auto lines = platform::RegTextLines::decode(*bytes, {codePage, true});
    std::u16string_view line;
    while (lines && lines->next(line))
        if (!line.empty()) {
            const auto format = platform::formatOfHeader(line);
            return format ? std::optional<UndoWriting>({*format, lines->coding()}) : std::nullopt;
        }
    return std::nullopt;
}

} // namespace

UndoFile::UndoFile(SystemServices& services, platform::Machine& machine, UserInterface& ui, bool& undoFileStarted)
    : m_services(services), m_machine(machine), m_ui(ui), m_undoFileStarted(undoFileStarted)
{
}

std::string undoFilePath(const Folders& folders)
{
    return folders.systemDir + "\\KvUndo.reg";
}

UndoWriting UndoFile::freshWriting()
{
    if (m_services.version.osVersion.empty())
        m_services.version.GetOsVersion();
    const platform::RegFileFormat format = platform::formatForOsVersion(m_services.version.osVersion);
    return {format, platform::codingOfFormat(format, machineCodePage())};
}

unsigned UndoFile::machineCodePage()
{
    if (!m_codePage)
        m_codePage = platform::machineAnsiCodePage(m_machine.registry()).codePage;
    return *m_codePage;
}

// Resolved once the file is there: the Windows path of the undo file does not change during a
// run, and each new resolution would look at the folders on its way again.
Result<fs::path> UndoFile::undoHost()
{
    if (!m_undoHost.empty())
        return m_undoHost;
    auto host = hostPathOf(m_machine.paths(), path());
    if (host && m_undoFileStarted)
        m_undoHost = *host;
    return host;
}

UndoWriting UndoFile::writing()
{
    if (m_writing)
        return *m_writing;
    if (m_undoFileStarted) {
        if (const auto host = undoHost())
            m_writing = writingOfExistingFile(*host, machineCodePage());
    }
    if (!m_writing)
        m_writing = freshWriting();
    return *m_writing;
}

Status UndoFile::StartUndoFile()
{
    const auto host = hostPathOf(m_machine.paths(), path());
    if (!host)
        return host.error();
    const UndoWriting fresh = freshWriting();
    std::string header(platform::headerLine(fresh.format));
    header += LineEnd;
    header += LineEnd;
    // The folder's listing takes the new file, so that the checks after it need not read the
    // system folder again.
    const platform::PathResolver::OwnChange change(m_machine.paths(), host->parent_path());
    if (Status written = platform::writeFileAtomically(*host, platform::regFileBytes(header, fresh.coding)); !written)
        return written;
    change.done({host->filename().string()});
    m_writing = fresh;
    m_undoFileStarted = true;
    m_undoHost = *host;
    return {};
}

Status UndoFile::append(std::string_view entry)
{
    if (!m_undoFileStarted) {
        if (Status started = StartUndoFile(); !started)
            return started;
    }
    const platform::RegTextCoding coding = writing().coding;
    // The path resolved once is used as it stands: a copy of it per record costs as much as
    // the record's own conversion.
    if (m_undoHost.empty()) {
        if (const auto host = undoHost(); !host)
            return host.error();
    }
    Status appended = m_appender.append(m_undoHost, coding.encode(platform::toUtf16(entry)));
    if (appended)
        m_unflushed = true;
    return appended;
}

Status UndoFile::flush()
{
    if (!m_unflushed)
        return {};
    if (Status synced = m_appender.syncAndClose(); !synced)
        return synced;
    m_unflushed = false;
    return {};
}

UndoFile::~UndoFile()
{
    // A failure here has no one left to tell; flush() is for callers that can tell the user.
    static_cast<void>(flush());
}

std::string UndoFile::registryEditor()
{
    // windowsDir\Regedit.exe, spelt as the file is stored: a name in another case is found by
    // listing the Windows folder, which every export changes (Add.reg comes and goes), so that
    // it would be listed again for every key recorded.
    const std::string editor = m_services.folders.windowsDir + "\\Regedit.exe";
    if (m_storedEditorName.empty()) {
        const auto host = m_machine.paths().findExisting(editor);
        m_editorFound = host.has_value();
        m_storedEditorName = host ? host->filename().string() : "Regedit.exe";
    }
    return m_services.folders.windowsDir + "\\" + m_storedEditorName;
}

// This program's own editor when it is the one the launcher would run for windowsDir\Regedit.exe:
// the file is there and the stand-in registered for its name is ours. Null for any other editor.
// Whether the file is there is settled at the first export of the run, as its name is.
const platform::RegeditStandIn* UndoFile::ownRegistryEditor()
{
    registryEditor();
    if (!m_editorFound)
        return nullptr;
    const platform::StandInProgram* program = m_machine.launcher().standIn(m_storedEditorName);
    return program ? program->target<platform::RegeditStandIn>() : nullptr;
}

Status UndoFile::ExportKey(std::string_view fullKeyPath)
{
    // Read before the editor runs: it exports in the format of the version it is told.
    const UndoWriting undoWriting = writing();
    const platform::RegeditStandIn* editor = ownRegistryEditor();
    Status recorded =
        editor ? exportDirectly(*editor, fullKeyPath, undoWriting) : exportThroughEditor(fullKeyPath, undoWriting);
    m_ui.Yield();
    return recorded;
}

// What the editor's export file would hold after its header, written into the undo file without
// the file: each removal costs no command line, no export file written, read back and removed,
// and no folder's listing read again because the export file came and went.
Status UndoFile::exportDirectly(const platform::RegeditStandIn& editor, std::string_view fullKeyPath,
                                const UndoWriting& undoWriting)
{
    const platform::RegFileFormat format = editor.exportFormat();
    if (format != undoWriting.format || platform::codingOfFormat(format, machineCodePage()) != undoWriting.coding)
        return Error{"the export is not written in the format and coding of the undo file (recording " +
                     std::string(fullKeyPath) + ")"};
    std::string entries;
    Status exported = platform::exportEntries(m_machine.registry(), fullKeyPath, undoWriting.coding,
                                              [&entries](std::string_view text) {
                                                  entries += text;
                                                  return Status{};
                                              });
    if (!exported)
        return Error{"the registry editor cannot record " + std::string(fullKeyPath) + ": " + exported.error().message};
    return append(entries);
}

Status UndoFile::exportThroughEditor(std::string_view fullKeyPath, const UndoWriting& undoWriting)
{
    const std::string& windowsDir = m_services.folders.windowsDir;
    const std::string exportFile = windowsDir + "\\Add.reg";
    // Resolved once: Add.reg comes and goes with every export, so that each new resolution of
    // its name would list the Windows folder again.
    if (m_exportHost.empty()) {
        const auto host = hostPathOf(m_machine.paths(), exportFile);
        if (!host)
            return host.error();
        m_exportHost = *host;
    }
    const fs::path& exportHost = m_exportHost;
    // A file left by an earlier export that failed half-way must not pass for this key's.
    const ExportFileCleanup cleanup(exportHost);

    const std::string command = platform::quoteArgument(registryEditor()) + " /E " +
                                platform::quoteArgument(exportFile) + " " + platform::quoteArgument(fullKeyPath);
    const auto ran = m_services.processes.RunAndWait(command, NormalFocus);
    m_ui.Yield();
    if (!ran)
        return Error{"cannot start the registry editor to record " + std::string(fullKeyPath) + ": " +
                     ran.error().describe()};
    std::error_code missing;
    if (!fs::is_regular_file(exportHost, missing))
        return Error{"the registry editor exported nothing for " + std::string(fullKeyPath)};
    const auto bytes = platform::readRegularFile(exportHost, platform::kMaxRegFileBytes, exportHost.string());
    if (!bytes)
        return bytes.error();
    const auto entries = exportedEntries(*bytes, undoWriting, machineCodePage());
    if (!entries)
        return Error{entries.error().message + " (recording " + std::string(fullKeyPath) + ")", exportFile};
    return append(*entries);
}

Status UndoFile::writeBlock(std::string_view fullKeyPath, std::span<const UndoValue> values)
{
    const auto key = platform::splitFullKeyPath(fullKeyPath);
    if (!key)
        return Error{"not a key of the registry: " + std::string(fullKeyPath)};
    if (key->text().find_first_of("\r\n") != std::string::npos)
        return Error{"a key name with a line break cannot be written in the undo file: " + key->text()};
    const UndoWriting undoWriting = writing();
    std::string block = "[" + key->text() + "]";
    block += LineEnd;
    for (const UndoValue& value : values)
        block += platform::regValueLine(value.name, value.value, undoWriting.coding);
    block += LineEnd;
    return append(block);
}

Status UndoFile::recordValue(std::string_view fullKeyPath, std::string_view valueName)
{
    const auto key = platform::splitFullKeyPath(fullKeyPath);
    if (!key)
        return Error{"not a key of the registry: " + std::string(fullKeyPath)};
    UndoValue value{std::string(valueName), {}};
    {
        const OpenKey opened(m_machine.registry(), key->root, key->below, platform::KEY_QUERY_VALUE);
        if (!opened.ok())
            return Error{"the key does not exist: " + key->text()};
        if (m_machine.registry().queryValue(opened.handle(), valueName, value.value) != platform::ERROR_SUCCESS)
            return Error{"the value " + std::string(valueName) + " does not exist in " + key->text()};
    }
    return writeBlock(fullKeyPath, std::span(&value, 1));
}

Status UndoFile::recordAbsentValue(std::string_view fullKeyPath, std::string_view valueName)
{
    const auto key = platform::splitFullKeyPath(fullKeyPath);
    if (!key)
        return Error{"not a key of the registry: " + std::string(fullKeyPath)};
    if (key->text().find_first_of("\r\n") != std::string::npos)
        return Error{"a key name with a line break cannot be written in the undo file: " + key->text()};
    std::string block = "[" + key->text() + "]";
    block += LineEnd;
    block += valueName.empty() ? std::string("@") : '"' + EscapeRegName(valueName) + '"';
    block += "=-";
    block += LineEnd;
    block += LineEnd;
    return append(block);
}

std::string EscapeRegData(std::string_view data)
{
    return platform::escapeRegText(platform::toUtf16(data));
}

std::string EscapeRegName(std::string_view name)
{
    return EscapeRegData(name);
}

} // namespace kestrova::system
