// A sink and a pacer that remember what a walk handed them.
#pragma once

#include "snapshot/DirectoryWalk.h"

#include <string>
#include <vector>

namespace kestrova::snapshot::testing {

// One file as the walk handed it over: folder and name joined with a backslash, plus the reported
// time, size and readability.
struct RecordedFile {
    std::string FileName;
    std::int64_t modified;
    std::int64_t size;
    bool readable;
};

// Keeps every file a walk hands over and every yield, in order, and can stop the walk after a set
// number of files or throw at a set yield.
class WalkRecorder final : public FileSink, public WalkPacer {
  public:
    bool take(const FoundFile& file) override
    {
        files.push_back(
            {std::string(file.folder) + "\\" + std::string(file.name), file.modified, file.size, file.readable});
        // Returning false stops the walk. After a push the size is at least 1, so a stopAfter of 0
        // never matches; with stopAfter 2 the second file ends the walk.
        return files.size() != stopAfter;
    }
    void Yield(std::string_view currentFile) override
    {
        ++yields;
        lastYieldFile = currentFile;
        // The file is remembered before the throw, so lastYieldFile names where the walk was when
        // it ended.
        if (yields == throwAtYield)
            throw std::runtime_error("the program ends");
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const RecordedFile& file : files)
            result.push_back(file.FileName);
        return result;
    }

    std::vector<RecordedFile> files;
    std::size_t stopAfter = 0; // 0: never stop the walk
    std::size_t yields = 0;
    std::size_t throwAtYield = 0; // 0: never throw
    std::string lastYieldFile;
};

} // namespace kestrova::snapshot::testing
