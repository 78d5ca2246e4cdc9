// The undo file: whatever the cleaner removes from the registry is written here first, in the
// registry editor's export format, so that importing the file puts everything back.
//
// systemDir\KvUndo.reg, written as the registry editor writes its exports, so that the
// platform's editor imports it too: the header line of the format the machine's Windows version
// exports ("Windows Registry Editor Version 5.00" from version 5.0 on, "REGEDIT4" before), an
// empty line, then one entry per removal in the order of the removals, with CRLF line ends. The
// 5.00 format is UTF-16LE with one byte-order mark at the start of the file (entries appended
// later carry none); REGEDIT4 is 8-bit text in the machine's ANSI code page. An entry is a key
// exported with its whole subtree, or a block of values written here from their stored types
// and bytes. Entries added to an undo file that is there already (the startup tools add to the
// current one) follow that file's own header and coding.
//
// Every writer returns once its entry is taken: the caller removes what it recorded after a
// success, and keeps it after a failure. Entries are gathered into larger writes; they are in
// the file once their gathering is written, and on the disk (fsync) at flush() and, at the
// latest, when the UndoFile is destroyed. A failed write leaves the file as it was before the
// gathering, so the entries already in it stay importable; when it held entries taken before
// (lostEntries()), what those record must not reach the disk. So the registry must not be saved
// before a flush has succeeded: a crash between the two must never leave a saved change without
// its entry on the disk. One flush per run instead of one per entry keeps a run of thousands of
// removals from waiting on the disk thousands of times.
#pragma once

#include "platform/Machine.h"
#include "platform/Result.h"
#include "platform/regedit/RegFileFormat.h"
#include "platform/regedit/RegTextCoding.h"
#include "platform/regedit/RegeditProgram.h"
#include "platform/registry/Registry.h"
#include "system/SystemServices.h"
#include "system/UndoFileAppender.h"
#include "system/UserInterface.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova::system {

// systemDir\KvUndo.reg. Names are matched without regard to case: "Kvundo.reg" is the same file.
std::string undoFilePath(const Folders& folders);

// How entries are written into an undo file.
struct UndoWriting {
    platform::RegFileFormat format;
    platform::RegTextCoding coding;
};

// One value as it was stored, for a block of values.
struct UndoValue {
    std::string name; // empty for the default value
    platform::RegValueData value;
};

class UndoFile {
  public:
    // undoFileStarted is the main window's flag "the undo file was started in this run": the first
    // entry of a run starts the file afresh, and sets it. The folders must be loaded; the
    // machine's regedit.exe must export in the format of this machine's Windows version.
    UndoFile(SystemServices& services, platform::Machine& machine, UserInterface& ui, bool& undoFileStarted);
    ~UndoFile();
    UndoFile(const UndoFile&) = delete;
    UndoFile& operator=(const UndoFile&) = delete;

    // Puts every entry taken so far on the disk.
    platform::Status flush();
    // Whether a failed write or flush lost entries that a writer had taken (see above).
    bool lostEntries() const { return m_appender.lostEntries(); }

    std::string path() const { return undoFilePath(m_services.folders); }

    // Creates the file afresh (replacing the one of an earlier run) with its header line and an
    // empty line, and sets undoFileStarted.
    platform::Status StartUndoFile();

    // Records a key with its subtree: runs windowsDir\Regedit.exe /E into windowsDir\Add.reg and
    // appends the export without its header line and the empty line after it. Fails, leaving the
    // undo file unchanged (and not started), when the editor exported nothing, an export without
    // a key, or one in another format or coding than the undo file's. When the editor that would
    // run is this program's own, its export is written into the undo file directly: the same
    // bytes, without the export file and the command line.
    platform::Status ExportKey(std::string_view fullKeyPath);

    // Records values of a key: its [full key path] line, one line per value that restores the
    // value's type and bytes exactly, and an empty line.
    platform::Status writeBlock(std::string_view fullKeyPath, std::span<const UndoValue> values);
    // Records one value of a key as the registry holds it now; fails when it does not exist.
    platform::Status recordValue(std::string_view fullKeyPath, std::string_view valueName);
    // Records that a value does not exist yet (a "name"=- line), so that importing the undo file
    // removes the value about to be created.
    platform::Status recordAbsentValue(std::string_view fullKeyPath, std::string_view valueName);

  private:
    // The writing of a file started now, from the machine's Windows version and code page.
    UndoWriting freshWriting();
    // The writing of this run's entries: the fresh one, or that of the file appended to.
    UndoWriting writing();
    unsigned machineCodePage();
    std::string registryEditor();
    const platform::RegeditStandIn* ownRegistryEditor();
    platform::Status exportThroughEditor(std::string_view fullKeyPath, const UndoWriting& undoWriting);
    platform::Status exportDirectly(const platform::RegeditStandIn& editor, std::string_view fullKeyPath,
                                    const UndoWriting& undoWriting);
    platform::Result<std::filesystem::path> undoHost();
    platform::Status append(std::string_view entry);

    SystemServices& m_services;
    platform::Machine& m_machine;
    UserInterface& m_ui;
    bool& m_undoFileStarted;
    bool m_unflushed = false;
    UndoFileAppender m_appender;          // open from the first entry to the next flush
    std::optional<UndoWriting> m_writing; // found at the first entry, set when the file is started
    std::string m_storedEditorName; // the editor's file name as stored, found at the first export
    bool m_editorFound = false;     // whether that file is there (no program runs without its file)
    std::optional<unsigned> m_codePage; // the machine's ANSI code page, read at the first need
    std::filesystem::path m_undoHost;   // where the undo file lies on the host, once it is started
    std::filesystem::path m_exportHost; // where Add.reg lies on the host, found at the first export
};

// A value's data and a value's name as they are written between quotes in a .reg line: a
// backslash before every backslash and quote, and line breaks as \r and \n, so that any text
// reads back unchanged and a line never breaks.
std::string EscapeRegData(std::string_view data);
std::string EscapeRegName(std::string_view name);

} // namespace kestrova::system
