#include "cleaner/FileTypePhase.h"

#include "cleaner/RegisteredClass.h"
#include "cleaner/SubkeyWalk.h"
#include "platform/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

constexpr std::string_view ContentType = "Content Type";
constexpr std::string_view PerceivedType = "PerceivedType";
constexpr std::string_view ShellExtensionHandler = "\\Shellex\\{bb2e617c-0920-11d1-9a0b-00c04fc2d6c1}";
constexpr std::string_view InfoTipHandler = "\\Shellex\\{00021500-0000-0000-C000-000000000046}";
constexpr std::string_view PersistentHandler = "\\persistentHandler";
constexpr std::string_view OpenCommand = "\\Shell\\open\\command";

bool isBoundToClass(std::string_view defaultValue)
{
    return platform::toUtf16(defaultValue).size() >= 2;
}

class ExtensionKey {
public:
    // key: the extension's key in the view; fileView: how the view's programs find files.
    ExtensionKey(CleaningContext& context, const std::string& key, FileView fileView)
        : m_context(context), m_key(key), m_fileView(fileView)
    {
    }

    // Why the key is dead, nothing while something still vouches for it. Any one that does keeps
    // it: a stale info-tip handler does not make a working open command dead, nor a dead command a
    // perceived type. defaultValue: the key's default value, which names no file type.
    std::optional<RemovalReason> whyDead(const std::string& defaultValue)
    {
        if (registry().hasValue(ClassesRoot, m_key, ContentType) && !has(OpenCommand))
            return std::nullopt;
        if (has(ShellExtensionHandler))
            return std::nullopt;
        if (has(InfoTipHandler) && namesRegisteredClass(InfoTipHandler))
            return std::nullopt;
        const auto commandDead = deadOpenCommand();
        if (has(OpenCommand) && !commandDead)
            return std::nullopt;
        if (has(PersistentHandler) && namesRegisteredClass(PersistentHandler))
            return std::nullopt;
        if (!registry().GetRegValue(m_key, PerceivedType, ClassesRoot).empty())
            return std::nullopt;
        return commandDead ? commandDead : RemovalReason{defaultValue, std::string(removalWhy::NoFileType)};
    }

private:
    system::RegistryAccess& registry() { return m_context.registry(); }
    bool has(std::string_view subkey) { return registry().hasKey(ClassesRoot, m_key + std::string(subkey)); }

    bool namesRegisteredClass(std::string_view subkey)
    {
        return isClassRegistered(registry(), registry().GetRegValue(m_key + std::string(subkey), "", ClassesRoot));
    }

    // Why the open command's program is gone, nothing while it runs. A key without an open
    // command has nothing that could have died.
    std::optional<RemovalReason> deadOpenCommand()
    {
        if (!has(OpenCommand))
            return std::nullopt;
        std::string command = registry().GetRegValue(m_key + std::string(OpenCommand), "", ClassesRoot);
        switch (m_context.references.check(command, FileReferenceUse::OpenCommand, m_fileView).verdict) {
        case FileReferenceVerdict::Exists:
        case FileReferenceVerdict::CannotJudge:
            return std::nullopt;
        // A program on a drive out of reach is gone as far as this phase can tell: it asks nothing.
        case FileReferenceVerdict::NotLocal:
            return RemovalReason{std::move(command), std::string(removalWhy::NotOnLocalDrive)};
        case FileReferenceVerdict::Missing: break;
        }
        return RemovalReason{std::move(command), std::string(removalWhy::MissingFile)};
    }

    CleaningContext& m_context;
    const std::string& m_key;
    FileView m_fileView;
};

// keysAbove: the view's path to its extension keys ("" or "Wow6432Node\").
SubkeyOutcome examine(CleaningContext& context, const std::string& name, const std::string& keysAbove,
                      FileView fileView)
{
    // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
    const std::string& enumerated = context.registry().enumKeyName;
    if (!enumerated.starts_with('.'))
        return SubkeyOutcome::Kept;
    const std::string key = keysAbove + enumerated;
    context.showScanning(ClassesRoot, key);
    const std::string defaultValue = context.registry().GetRegValue(key, "", ClassesRoot);
    if (isBoundToClass(defaultValue) || context.exceptions.excepts(ExceptionSection::Extension, name))
        return SubkeyOutcome::Kept;
    const auto reason = ExtensionKey(context, key, fileView).whyDead(defaultValue);
    if (!reason)
        return SubkeyOutcome::Kept;
    return context.removal.removeKey(ClassesRoot, key, *reason) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
}

} // namespace

void FileTypePhase::run(CleaningContext& context)
{
    if (!context.scansKey(ClassesRoot, ""))
        return;
    const std::string keys = context.registryView.classesPath("");
    const std::string keysAbove = keys.empty() ? keys : keys + "\\";
    const FileView fileView = context.fileView(ClassesRoot, "");
    walkSubkeys(context, ClassesRoot, keys,
                [&](const std::string& name) { return examine(context, name, keysAbove, fileView); });
}

} // namespace kestrova::cleaner
