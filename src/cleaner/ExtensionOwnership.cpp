#include "cleaner/ExtensionOwnership.h"

#include "cleaner/RegisteredClass.h"
#include "system/RegistryText.h"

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
constexpr std::string_view OpenWithProgIds = "\\OpenWithProgids";
constexpr std::string_view OpenWithList = "\\OpenWithList";

class ExtensionKey {
  public:
    ExtensionKey(CleaningContext& context, const std::string& key, const std::string& keysAbove, FileView fileView)
        : m_context(context), m_key(key), m_keysAbove(keysAbove), m_fileView(fileView)
    {
    }

    // Any one voucher keeps the key: a stale info-tip handler does not make a working open
    // command dead, nor a dead command a perceived type.
    std::optional<RemovalReason> whyUnowned(const std::string& defaultValue, std::string_view unboundWhy)
    {
        if (registry().hasValue(ClassesRoot, m_key, ContentType) && !has(OpenCommand))
            return std::nullopt;
        if (has(ShellExtensionHandler))
            return std::nullopt;
        if (has(InfoTipHandler) && namesRegisteredClass(InfoTipHandler))
            return std::nullopt;
        auto commandDead = deadOpenCommand();
        if (has(OpenCommand) && !commandDead)
            return std::nullopt;
        if (has(PersistentHandler) && namesRegisteredClass(PersistentHandler))
            return std::nullopt;
        if (!registry().GetRegValue(m_key, PerceivedType, ClassesRoot).empty() || offersOtherPrograms())
            return std::nullopt;
        return commandDead ? std::move(commandDead) : RemovalReason{defaultValue, std::string(unboundWhy)};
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
        // A program on a drive out of reach is gone as far as the file-type rules can tell: they
        // ask nothing.
        case FileReferenceVerdict::NotLocal:
            return RemovalReason{std::move(command), std::string(removalWhy::NotOnLocalDrive)};
        case FileReferenceVerdict::Missing:
            break;
        }
        return RemovalReason{std::move(command), std::string(removalWhy::MissingFile)};
    }

    // The "Open with" menu still lists a program for the extension: a document type of the view
    // named under OpenWithProgids, or any entry of OpenWithList, which names programs by file
    // name only and cannot be judged here.
    bool offersOtherPrograms() { return listsAnyProgram() || namesExistingProgId(); }

    bool listsAnyProgram()
    {
        platform::Registry& machine = m_context.machine.registry();
        const system::OpenKey list(machine, platform::HKEY_CLASSES_ROOT, m_key + std::string(OpenWithList),
                                   platform::KEY_SIX_RIGHTS);
        std::string name;
        platform::RegValueData data;
        return list.ok() && (machine.enumValue(list.handle(), 0, name, data) == platform::ERROR_SUCCESS ||
                             machine.enumKey(list.handle(), 0, name) == platform::ERROR_SUCCESS);
    }

    bool namesExistingProgId()
    {
        platform::Registry& machine = m_context.machine.registry();
        const system::OpenKey progIds(machine, platform::HKEY_CLASSES_ROOT, m_key + std::string(OpenWithProgIds),
                                      platform::KEY_SIX_RIGHTS);
        std::string name;
        platform::RegValueData data;
        for (std::uint32_t index = 0; progIds.ok(); ++index) {
            if (machine.enumValue(progIds.handle(), index, name, data) != platform::ERROR_SUCCESS)
                return false;
            if (!name.empty() && registry().hasKey(ClassesRoot, m_keysAbove + name))
                return true;
        }
        return false;
    }

    CleaningContext& m_context;
    const std::string& m_key;
    const std::string& m_keysAbove;
    FileView m_fileView;
};

} // namespace

std::optional<RemovalReason> whyExtensionIsUnowned(CleaningContext& context, const std::string& key,
                                                   const std::string& keysAbove, FileView fileView,
                                                   const std::string& defaultValue, std::string_view unboundWhy)
{
    return ExtensionKey(context, key, keysAbove, fileView).whyUnowned(defaultValue, unboundWhy);
}

} // namespace kestrova::cleaner
