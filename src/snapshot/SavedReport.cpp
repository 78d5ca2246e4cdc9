#include "snapshot/SavedReport.h"

#include "platform/machine/AtomicFile.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace kestrova::snapshot {

using platform::Error;
using platform::Status;
namespace fs = std::filesystem;

std::string DefaultReportName(std::time_t today)
{
    std::tm parts{};
    localtime_r(&today, &parts);
    std::array<char, 32> name{};
    const std::size_t length = std::strftime(name.data(), name.size(), "%m%d%Y.txt", &parts);
    return std::string(name.data(), length);
}

Status checkReportName(std::string_view name)
{
    if (name.empty())
        return Error{"A report name cannot be empty, enter a file name.", {}, 0};
    if (name.find_first_of("\\/") != std::string_view::npos)
        return Error{"A report name cannot contain \\ or /, enter a new file name.", {}, 0};
    if (name.find("..") != std::string_view::npos)
        return Error{"A report name cannot contain \"..\", enter a new file name.", {}, 0};
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; };
    if (std::any_of(name.begin(), name.end(), isControl))
        return Error{"A report name cannot contain control characters, enter a new file name.", {}, 0};
    return {};
}

Status saveReport(const SnapshotFiles& files, std::string_view name)
{
    if (Status acceptable = checkReportName(name); !acceptable)
        return acceptable;
    std::error_code error;
    fs::create_directories(files.reports(), error);
    if (error)
        return Error{"cannot create the Reports folder: " + error.message(), files.reports().string(), 0};
    const fs::path saved = files.reports() / std::string(name);
    if (fs::exists(fs::symlink_status(saved, error)))
        return Error{"A file with this name already exists, enter a new file name.", {}, 0};
    if (!isPresent(files.report()))
        return Error{"There is no report to save.", files.report().string(), 0};
    return platform::copyFileAtomically(files.report(), saved, platform::AtomicFile::Target::MustBeNew);
}

} // namespace kestrova::snapshot
