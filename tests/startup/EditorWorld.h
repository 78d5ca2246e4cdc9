// A machine with the startup editor's collaborators around it, for one test.
#pragma once

#include "FaultyRegistry.h"
#include "ScriptedEditorView.h"
#include "startup/StartupEditor.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/Folders.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::startup::testing {

// Key paths below a root, as valueOf and keyExists take them.
inline constexpr std::string_view RunPath = R"(Software\Microsoft\Windows\CurrentVersion\Run)";
inline constexpr std::string_view RunServicesPath = R"(Software\Microsoft\Windows\CurrentVersion\RunServices)";

// Builds a test machine's registry from two reg-file bodies and wraps it in FaultyRegistry so
// tests can inject faults. It then builds the folders and registry access the editor needs on top
// of it.
class EditorWorld {
  public:
    EditorWorld(std::string_view systemBody, std::string_view userBody)
    {
        // The order matters: the registry is loaded only after both bodies are set, folders need
        // the registry, and access needs both. This is why the later members are optionals filled
        // in here.
        machine.systemReg(systemBody).userReg(userBody);
        registry.emplace(machine.loadRegistry());
        folders.emplace(*registry);
        folders->LoadSystemDir();
        access.emplace(*registry, *folders, scan, ui);
    }

    // Edits are recorded in `recorded` ("<key>|<value name>") before they are written, and
    // recording fails while recordingFails is set.
    void runEditor()
    {
        // A fresh editor over the same collaborators runs each time. The record callback looks the
        // value up through valueOf, so "present" or "missing" reflects the registry as it is just
        // before the write, faults included.
        StartupEditor(*access, *registry, ui, view, [this](const StartupKey& key, std::string_view name) {
            if (recordingFails)
                return platform::Status(platform::Error{"the disk is full"});
            // The value still holds its old data when it is recorded.
            recorded.push_back(std::string(key.fullPath) + "|" + std::string(name) + "|" +
                               (valueOf(key.root == system::RegRoot::LocalMachine ? platform::HKEY_LOCAL_MACHINE
                                                                                  : platform::HKEY_CURRENT_USER,
                                        key.path, name)
                                    ? "present"
                                    : "missing"));
            return platform::Status::success();
        }).run();
    }

    std::vector<std::string> recorded;
    bool recordingFails = false;

    // Opens read-only and closes again. Any failure to open, including a denial injected by
    // FaultyRegistry, counts as missing.
    bool keyExists(platform::RegHandle root, std::string_view path)
    {
        platform::RegHandle opened = 0;
        if (registry->openKey(root, path, platform::KEY_READ, opened) != platform::ERROR_SUCCESS)
            return false;
        registry->closeKey(opened);
        return true;
    }

    // The stored value, or nothing when it is missing.
    std::optional<platform::RegValueData> valueOf(platform::RegHandle root, std::string_view path,
                                                  std::string_view name)
    {
        platform::RegHandle opened = 0;
        if (registry->openKey(root, path, platform::KEY_READ, opened) != platform::ERROR_SUCCESS)
            return std::nullopt;
        platform::RegValueData value;
        // The handle is closed before the result is checked, so a failed query does not leave the
        // key open.
        const bool found = registry->queryValue(opened, name, value) == platform::ERROR_SUCCESS;
        registry->closeKey(opened);
        return found ? std::optional(value) : std::nullopt;
    }

    std::vector<std::string> offeredDescriptions() const
    {
        std::vector<std::string> descriptions;
        for (const Offer& offer : view.offers)
            descriptions.push_back(offer.description);
        return descriptions;
    }

    // Members are destroyed in reverse order, so access goes before the ui, scan, folders and
    // registry it was built from.
    kestrova::testing::TestMachine machine;
    std::optional<FaultyRegistry> registry;
    std::optional<system::Folders> folders;
    system::ScanState scan;
    kestrova::testing::ScriptedUserInterface ui;
    std::optional<system::RegistryAccess> access;
    ScriptedEditorView view;
};

} // namespace kestrova::startup::testing
