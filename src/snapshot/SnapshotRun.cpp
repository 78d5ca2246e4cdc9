#include "snapshot/SnapshotRun.h"

#include "platform/TextEncoding.h"
#include "snapshot/BatchPipeline.h"
#include "system/DateText.h"
#include "snapshot/DirectoryWalk.h"
#include "snapshot/FileComparison.h"
#include "snapshot/RegistrySnapshot.h"

#include <ctime>
#include <optional>
#include <system_error>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// Passes the walk's yields on to the view with the run's status.
class RunPacer final : public WalkPacer {
  public:
    RunPacer(SnapshotView& view, const WalkCounters& counters, const ChangeCounters* changes)
        : m_view(view), m_counters(counters), m_changes(changes)
    {
    }

    void setTexts(const ProgressTexts& texts) { m_texts = &texts; }

    void Yield(std::string_view currentFile) override
    {
        const std::string countLine = m_texts->countLine(m_counters.TotalFiles);
        SnapshotStatus status{m_texts->activity(), countLine, currentFile, m_counters.FileCount, 0, 0, {}};
        if (m_changes) {
            status.Added = m_changes->Added.load(std::memory_order_relaxed);
            status.Modifed = m_changes->Modifed.load(std::memory_order_relaxed);
        }
        m_view.Yield(status);
    }

  private:
    SnapshotView& m_view;
    const WalkCounters& m_counters;
    const ChangeCounters* m_changes;
    const ProgressTexts* m_texts = nullptr;
};

// Passes every file on but the program's own working files, which the runs themselves write.
class OwnFilesLeftOut final : public FileSink {
  public:
    OwnFilesLeftOut(FileSink& sink, const SnapshotFiles& files, std::string_view appDir)
        : m_sink(sink), m_files(files), m_appDir(appDir)
    {
    }

    bool take(const FoundFile& file) override
    {
        if (file.folder.size() == m_appDir.size() && platform::equalsIgnoringAsciiCase(file.folder, m_appDir) &&
            m_files.isWorkingFile(file.name))
            return true;
        return m_sink.take(file);
    }

  private:
    FileSink& m_sink;
    const SnapshotFiles& m_files;
    std::string_view m_appDir;
};

// Walks every start folder of the plan in turn, until the sink stops the walk.
void walkPlan(const RunPlan& plan, const SnapshotFiles& files, RunKind run, FileSink& pipeline, RunPacer& pacer,
              WalkCounters& counters)
{
    OwnFilesLeftOut sink(pipeline, files, plan.appDir);
    DirectoryWalk walk(sink, pacer, counters);
    for (const DriveStart& drive : plan.drives) {
        const ProgressTexts texts(run, plan.scope, plan.windowsDir, drive.driveEntry);
        pacer.setTexts(texts);
        if (!walk.walk(drive.folder))
            return;
        // The walk shows its counts every few dozen files; the drive's whole count is shown once
        // it is done.
        pacer.Yield({});
        counters.TotalFiles = 0;
    }
}

Status startFromTemplate(const SnapshotFiles& files)
{
    std::error_code error;
    if (!std::filesystem::exists(files.logTemplate(), error))
        return Error{"The file Log.dat is missing", {}};
    // A journal left by a run that was killed would be played back into the fresh log.
    std::filesystem::remove(files.fileLogJournal(), error);
    std::filesystem::copy_file(files.logTemplate(), files.fileLog(), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        return Error{"cannot copy the file log template: " + error.message(), files.fileLog().string()};
    return {};
}

// A pipeline worker that calls work(FileName, date text, size) for each file in turn. A file whose
// date and size could not be read has an empty date text and size 0.
template <class Work> BatchPipeline::Worker eachFile(Work work)
{
    return [work, formatter = system::DateTimeFormatter()](const FileBatch& batch) mutable {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const BatchedFile file = batch[i];
            const std::string_view date = file.readable ? formatter.format(file.modified) : std::string_view();
            if (Status worked = work(file.FileName, date, file.size); !worked)
                return worked;
        }
        return Status();
    };
}

} // namespace

Result<BaselineOutcome> runBaseline(const SnapshotFiles& files, const RunPlan& plan, SnapshotView& view)
{
    const std::time_t now = std::time(nullptr);
    BaselineOutcome outcome{system::dateText(now), system::timeText(now)};
    if (Status started = startFromTemplate(files); !started)
        return started.error();
    if (Status recorded = takeRegistryBaseline(plan.registry, files); !recorded)
        return recorded.error();
    auto log = FileLog::open(files.fileLog());
    if (!log)
        return log.error();

    WalkCounters counters;
    RunPacer pacer(view, counters, nullptr);
    BatchPipeline pipeline(eachFile([&](std::string_view name, std::string_view date, std::int64_t size) {
        return log->addRow(name, date, size);
    }));
    walkPlan(plan, files, RunKind::Baseline, pipeline, pacer, counters);
    if (Status worked = pipeline.finish(); !worked)
        return worked.error();
    if (Status closed = log->close(); !closed)
        return closed.error();
    outcome.Total = counters.AllFiles;
    return outcome;
}

Result<ReportOutcome> runComparison(const SnapshotFiles& files, const RunPlan& plan, std::string_view Date,
                                    std::string_view Time, SnapshotView& view)
{
    auto log = FileLog::open(files.fileLog());
    if (!log)
        return log.error();
    // A change log left by an interrupted comparison belongs to no snapshot any more.
    std::error_code ignored;
    std::filesystem::remove(files.changeLog(), ignored);
    const std::optional<RegistryFindings> registry = compareWithRegistryBaseline(plan.registry, files);

    WalkCounters counters;
    ChangeCounters changes;
    RunPacer pacer(view, counters, &changes);
    ChangeLogWriter changeLog(files.changeLog());
    FileComparison comparison(*log, changeLog, changes);
    BatchPipeline pipeline(eachFile([&](std::string_view name, std::string_view date, std::int64_t size) {
        return comparison.CompareFile(name, date, size);
    }));
    walkPlan(plan, files, RunKind::Comparison, pipeline, pacer, counters);
    if (Status worked = pipeline.finish(); !worked)
        return worked.error();
    if (Status closed = changeLog.close(); !closed)
        return closed.error();
    auto report = BuildReport(files, Date, Time, std::move(*log), changes, view,
                              RegistryPart{registry ? &*registry : nullptr, plan.appDir});
    if (report)
        report->registry = std::move(registry);
    return report;
}

} // namespace kestrova::snapshot
