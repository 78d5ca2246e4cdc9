/*
 * Writes the report through an AtomicFile that is committed only after every section succeeded,
 * then removes the change log and the file log. ReportWriter lets the sections write without
 * checks: the first failure is read once at the end. Undo and redo files from an earlier run are
 * removed first. They are written again only as part of a report whose registry findings hold a
 * change set.
 */
#include "snapshot/BuildReport.h"

#include "platform/machine/AtomicFile.h"
#include "snapshot/ChangeLog.h"
#include "snapshot/RegistryChangeFiles.h"
#include "snapshot/RegistryReport.h"

#include <string>
#include <system_error>

namespace kestrova::snapshot {

using platform::AtomicFile;
using platform::Result;
using platform::Status;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Writes lines to the report, keeping the first failure.
class ReportWriter {
  public:
    explicit ReportWriter(AtomicFile& file) : m_file(file) {}

    void line(std::string_view text)
    {
        // Once a write has failed, every later line is skipped and m_status keeps that first
        // failure.
        if (m_status)
            m_status = m_file.write(text);
        if (m_status)
            m_status = m_file.write(kLineEnd);
    }
    // The heading of a section, before its first line only.
    void heading(bool& written, std::string_view title)
    {
        // The caller's flag makes the empty line and the title appear once, before the section's
        // first line, and not at all for a section with no lines.
        if (written)
            return;
        written = true;
        line({});
        line(title);
    }
    const Status& status() const { return m_status; }

  private:
    AtomicFile& m_file;
    Status m_status;
};

Status writeChanges(ReportWriter& report, const SnapshotFiles& files, std::string_view Date, std::string_view Time)
{
    report.line("   Report as of " + std::string(Date) + " " + std::string(Time));
    bool added = false;
    // The change log is read twice so that all added files come before all modified ones, whatever
    // order the walk logged them in.
    Status read = forEachChange(files.changeLog(), [&](const ChangeRecord& record) {
        if (record.kind != ChangeKind::Added)
            return;
        report.heading(added, ">>>>>>>Files that have been added");
        report.line(record.FileName);
    });
    if (!read)
        return read;
    bool modified = false;
    read = forEachChange(files.changeLog(), [&](const ChangeRecord& record) {
        if (record.kind == ChangeKind::Added)
            return;
        report.heading(modified, ">>>>>>>Files that have been modified");
        // A record of kind Old gets a marker line before its name and its date line.
        if (record.kind == ChangeKind::Old)
            report.line("*** Replaced with older file***");
        report.line(record.FileName);
        report.line(record.detail);
    });
    if (!read)
        return read;
    report.line({});
    return report.status();
}

Status writeDeletions(ReportWriter& report, FileLog& log)
{
    report.line({});
    report.line(">>>>>>>Files that have been deleted");
    const Status read = log.forEachRow([&](const LogRowView& row) { report.line(lineText(row.FileName)); });
    // A failed read of the file log wins over a write failure.
    return read ? report.status() : read;
}

// The registry's sections and the names of the undo and redo files, which are written first.
Status writeRegistryPart(ReportWriter& report, const SnapshotFiles& files, const RegistryPart& registry)
{
    const RegistryFindings& findings = *registry.findings;
    // No change set means the baseline could not be compared: one line gives the reason and no
    // .reg file is written.
    if (!findings.changes) {
        report.line({});
        report.line(registryNotComparedLine(findings.problem));
        return report.status();
    }
    if (Status written = writeChangeFile(*findings.changes, ChangeDirection::Undo, files.undoFile()); !written)
        return written;
    if (Status written = writeChangeFile(*findings.changes, ChangeDirection::Redo, files.redoFile()); !written)
        return written;
    registrySectionLines(*findings.changes, [&](std::string_view text) { report.line(text); });
    const std::string folder = std::string(registry.appDir) + "\\";
    report.line({});
    report.line(undoFileLine(folder + files.undoFile().filename().string()));
    report.line(redoFileLine(folder + files.redoFile().filename().string()));
    return report.status();
}

} // namespace

Result<ReportOutcome> BuildReport(const SnapshotFiles& files, std::string_view Date, std::string_view Time, FileLog log,
                                  const ChangeCounters& changes, SnapshotView& view, RegistryPart registry)
{
    // If counting the rows left fails, the function returns before any file is touched.
    const auto rowsLeft = log.rowCount();
    if (!rowsLeft)
        return rowsLeft.error();
    ReportOutcome outcome{changes.Added.load(), changes.Modifed.load(), static_cast<std::uint64_t>(rowsLeft.value())};
    if (registry.findings) {
        const auto& found = registry.findings->changes;
        // Findings without a change set count as a problem, which alone is enough for a report.
        outcome.RegistryChanged = found ? found->count() : 0;
        outcome.registryProblem = !found;
    }
    SnapshotStatus status;
    status.activity = "Building report";
    status.Added = outcome.Added;
    status.Modifed = outcome.Modifed;
    status.Deleted = outcome.Deleted;
    view.Yield(status);

    std::error_code ignored;
    const bool haveChangeLog = std::filesystem::exists(files.changeLog(), ignored);
    // These are removed before anything else is decided, so a run without registry changes leaves
    // no stale .reg files.
    std::filesystem::remove(files.undoFile(), ignored);
    std::filesystem::remove(files.redoFile(), ignored);
    if (!outcome.noChanges()) {
        auto file = AtomicFile::create(files.report());
        if (!file)
            return file.error();
        ReportWriter report(*file);
        if (haveChangeLog) {
            if (Status written = writeChanges(report, files, Date, Time); !written)
                return written.error();
        } else if (outcome.Deleted == 0) {
            report.line("   Report as of " + std::string(Date) + " " + std::string(Time));
        }
        if (outcome.Deleted > 0) {
            if (Status written = writeDeletions(report, log); !written)
                return written.error();
        }
        if (registry.findings) {
            if (Status written = writeRegistryPart(report, files, registry); !written)
                return written.error();
        }
        if (Status committed = file->commit(); !committed)
            return committed.error();
    } else {
        // No change at all: no report, and none left over from an earlier snapshot either.
        std::filesystem::remove(files.report(), ignored);
    }

    // Reached only once the report was committed or removed; an error above leaves both logs in
    // place.
    std::filesystem::remove(files.changeLog(), ignored);
    // The file log is closed before its file is removed; a failed close keeps the file.
    if (Status closed = log.close(); !closed)
        return closed.error();
    std::filesystem::remove(files.fileLog(), ignored);
    return outcome;
}

} // namespace kestrova::snapshot
