// Checks that an undo file restores what a phase removed: the values of a key are taken before
// the run, the undo file is imported into the registry after it (as "Undo Changes made in
// Registry" does), and the values are compared again, type and bytes.
#pragma once

#include "CleanerWorld.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "system/RegistryText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::testing {

using KeyValues = std::map<std::string, platform::RegValueData>;

// Every value of root\keyPath by name; nothing when the key is missing.
inline std::optional<KeyValues> valuesOf(platform::Registry& registry, platform::RegHandle root,
                                         std::string_view keyPath)
{
    const system::OpenKey key(registry, root, keyPath, platform::KEY_READ);
    if (!key.ok())
        return std::nullopt;
    KeyValues values;
    std::string name;
    platform::RegValueData value;
    for (std::uint32_t index = 0; registry.enumValue(key.handle(), index, name, value) == platform::ERROR_SUCCESS;
         ++index)
        values.emplace(name, value);
    return values;
}

// The export of a key with its subtree as the registry holds it now, to compare before and after;
// the error's text when it cannot be exported.
inline std::string exportedKey(CleanerWorld& world, std::string_view fullKeyPath)
{
    const auto text = platform::exportKeyText(world.opened().registry(), fullKeyPath, platform::RegFileFormat::Version5);
    return text.ok() ? text.value() : text.error().describe();
}

inline void importUndoFile(CleanerWorld& world)
{
    ASSERT_TRUE(world.flushUndo().ok());
    const auto imported = platform::importRegFile(world.opened().registry(), world.machine.hostPath(UndoFilePath));
    ASSERT_TRUE(imported.ok()) << imported.error().describe() << "\n" << world.undoText();
}

// Runs a phase on the opened world, which must remove something below the key, and checks that
// importing the undo file gives the key back as it was.
template <class RunPhase> void expectUndoRestores(CleanerWorld& world, std::string_view fullKeyPath, RunPhase runPhase)
{
    const std::string before = exportedKey(world, fullKeyPath);
    runPhase();
    ASSERT_NE(exportedKey(world, fullKeyPath), before) << "the phase removed nothing";
    importUndoFile(world);
    EXPECT_EQ(exportedKey(world, fullKeyPath), before);
}

// After a preview: no undo file was started or written, and no key was exported for it.
inline void expectNoUndoWritten(CleanerWorld& world)
{
    EXPECT_FALSE(world.undoFileStarted);
    EXPECT_EQ(world.undoText(), "");
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(R"(C:\windows\Add.reg)")));
}

} // namespace kestrova::testing
