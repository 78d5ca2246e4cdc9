// A machine folder laid out as a Wine prefix in a scratch folder: dosdevices/c: -> ../drive_c.
#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kestrova::testing {

class MachineFixture : public ::testing::Test {
protected:
    // Lays out prefix/dosdevices and prefix/drive_c in the scratch folder, with c: linked to
    // ../drive_c as read from dosdevices.
    MachineFixture() : m_machine(m_scratch.path() / "prefix")
    {
        std::filesystem::create_directories(m_machine / "dosdevices");
        std::filesystem::create_directories(driveC());
        link('c', "../drive_c");
    }

    std::filesystem::path driveC() const { return m_machine / "drive_c"; }

    void link(char letter, const std::filesystem::path& target) const
    {
        // Named by letter and colon; a relative target resolves from dosdevices.
        std::filesystem::create_directory_symlink(target, m_machine / "dosdevices" / std::string{letter, ':'});
    }

    std::filesystem::path file(const std::filesystem::path& relativeToScratch, std::string_view bytes = "x") const
    {
        return m_scratch.file(relativeToScratch, bytes);
    }

    // Declared before m_machine, which is built from its path, because members start in
    // declaration order.
    TempFolder m_scratch;
    std::filesystem::path m_machine;
};

} // namespace kestrova::testing
