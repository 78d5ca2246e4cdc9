/*
 * Gathers the file references a ProgID names, for the file reference check: each verb's command
 * line as read, and the DefaultIcon value reduced to its quoted file. Verb names come from
 * enumerating the shell subkey through the platform registry, while the values are read through
 * RegistryAccess, both below HKEY_CLASSES_ROOT.
 */
#include "cleaner/ProgIdFiles.h"

#include "cleaner/Blanks.h"
#include "system/RegistryText.h"

namespace kestrova::cleaner {

namespace {

constexpr std::string_view IconKey = "\\DefaultIcon";
constexpr std::string_view VerbsKey = "\\shell";
constexpr std::string_view CommandKey = "\\command";

// "0", "-154": the index of an icon in its file.
bool isIconIndex(std::string_view text)
{
    // Blanks are cut first and one leading minus is allowed, then digits only: " -154" passes, "-"
    // and "1a" do not.
    text = withoutBlanks(text);
    if (text.starts_with('-'))
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The names of the type's verbs: the subkeys of its shell key.
std::vector<std::string> verbsOf(platform::Registry& machine, std::string_view keyPath)
{
    std::vector<std::string> verbs;
    // When the shell key cannot be opened, shell.ok() is false and no verb is listed.
    const system::OpenKey shell(machine, platform::HKEY_CLASSES_ROOT, std::string(keyPath) + std::string(VerbsKey),
                                platform::KEY_SIX_RIGHTS);
    std::string name;
    // Enumeration stops at the first index that does not return success.
    for (std::uint32_t index = 0; shell.ok() && machine.enumKey(shell.handle(), index, name) == platform::ERROR_SUCCESS;
         ++index)
        verbs.push_back(name);
    return verbs;
}

} // namespace

std::string iconFileReference(std::string_view location)
{
    location = withoutBlanks(location);
    // rfind takes the last comma, and the text before it is kept only when what follows is an
    // index: "shell32.dll,-154" gives shell32.dll, while "a,b.ico" stays whole.
    if (const auto comma = location.rfind(',');
        comma != std::string_view::npos && isIconIndex(location.substr(comma + 1)))
        location = withoutBlanks(location.substr(0, comma));
    // Quotes already around the file are dropped so that they are not doubled below.
    if (location.size() >= 2 && location.front() == '"' && location.back() == '"')
        location = location.substr(1, location.size() - 2);
    // An empty location or a bare pair of quotes gives the empty text.
    if (location.empty())
        return {};
    return "\"" + std::string(location) + "\"";
}

std::vector<std::string> progIdFileReferences(platform::Registry& machine, system::RegistryAccess& registry,
                                              std::string_view keyPath)
{
    std::vector<std::string> references;
    const std::string key(keyPath);
    for (const std::string& verb : verbsOf(machine, keyPath)) {
        const std::string command = key + std::string(VerbsKey) + "\\" + verb + std::string(CommandKey);
        // A verb without a command subkey adds no entry; one whose command's default value is
        // empty adds an empty text.
        if (registry.hasKey(system::ClassesRoot, command))
            references.push_back(registry.GetRegValue(command, "", system::ClassesRoot));
    }
    if (const std::string icon = key + std::string(IconKey); registry.hasKey(system::ClassesRoot, icon))
        references.push_back(iconFileReference(registry.GetRegValue(icon, "", system::ClassesRoot)));
    return references;
}

} // namespace kestrova::cleaner
