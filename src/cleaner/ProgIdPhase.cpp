#include "cleaner/ProgIdPhase.h"

#include "cleaner/AppPathPhase.h"
#include "cleaner/Blanks.h"
#include "cleaner/ExceptionOffer.h"
#include "cleaner/ExtensionOwnership.h"
#include "cleaner/ProgIdFiles.h"
#include "cleaner/RegisteredClass.h"
#include "cleaner/SubkeyWalk.h"
#include "platform/TextEncoding.h"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

namespace {

using system::ClassesRoot;

constexpr std::string_view UserClassesKey = "Software\\Classes\\";

// Keys directly under HKEY_CLASSES_ROOT that are no document type, though some carry verbs or an
// icon: the registrations other scans judge, and the shell's own kinds of object, whose verbs
// apply to every file, folder or drive and must never go as a whole.
constexpr std::array<std::string_view, 18> NotProgIds = {
    "CLSID",
    "Interface",
    "TypeLib",
    "AppID",
    "Wow6432Node",
    "Component Categories",
    "*",
    "AllFilesystemObjects",
    "Directory",
    "Drive",
    "Folder",
    "Unknown",
    "SystemFileAssociations",
    "Applications",
    "MIME",
    "Media Type",
    "PROTOCOLS",
    "Installer",
};

bool isNotProgId(std::string_view name)
{
    const std::u16string folded = platform::toUtf16(name);
    for (const auto other : NotProgIds)
        if (platform::compareFolded(folded, platform::toUtf16(other)) == 0)
            return true;
    return false;
}

enum class TypeVerdict { Live, Dead, OutOfReach };

// What the type's files say together: one that exists or cannot be judged keeps the type; a
// type that names no file at all is no leftover of a program.
struct TypeFiles {
    TypeVerdict verdict = TypeVerdict::Live;
    std::string outOfReach; // the first file on a drive out of reach, for the question
    std::string named;      // the first file reference, as read, for the removal's reason
};

TypeFiles judgeFiles(CleaningContext& context, const std::vector<std::string>& references, FileView fileView)
{
    TypeFiles files;
    if (references.empty())
        return files;
    for (const std::string& reference : references) {
        if (reference.empty())
            return {};
        const FileReferenceResult file = context.references.check(reference, FileReferenceUse::OpenCommand, fileView);
        switch (file.verdict) {
        case FileReferenceVerdict::Exists:
        case FileReferenceVerdict::CannotJudge:
            return {};
        case FileReferenceVerdict::NotLocal:
            if (files.outOfReach.empty())
                files.outOfReach = file.path;
            break;
        case FileReferenceVerdict::Missing:
            break;
        }
    }
    files.verdict = files.outOfReach.empty() ? TypeVerdict::Dead : TypeVerdict::OutOfReach;
    files.named = references.front();
    return files;
}

// Whether a type whose files are not there may go: a dead one may, one whose files lie on a
// drive out of reach only on the user's word; a user who keeps it is offered to except it.
bool mayRemove(CleaningContext& context, const TypeFiles& files, std::string_view typeName)
{
    switch (files.verdict) {
    case TypeVerdict::Dead:
        return true;
    case TypeVerdict::OutOfReach:
        if (agreesToRemoveOutOfReach(context, files.outOfReach))
            return true;
        offerException(context, DoNotReadKeyQuestion, ExceptionSection::ProgIds, typeName);
        return false;
    case TypeVerdict::Live:
        break;
    }
    return false;
}

// The phase in one registry view.
class ProgIdScan {
  public:
    explicit ProgIdScan(CleaningContext& context)
        : m_context(context), m_keys(context.registryView.classesPath("")),
          m_keysAbove(m_keys.empty() ? m_keys : m_keys + "\\"), m_fileView(context.fileView(ClassesRoot, ""))
    {
    }

    void run()
    {
        walkSubkeys(m_context, ClassesRoot, m_keys, [&](const std::string& name) { return examineType(name); });
        walkSubkeys(m_context, ClassesRoot, m_keys, [&](const std::string& name) { return examineExtension(name); });
    }

  private:
    system::RegistryAccess& registry() { return m_context.registry(); }

    SubkeyOutcome examineType(const std::string& name)
    {
        // The key as enumerated, blanks and all: with its blanks cut off it would name another key.
        const std::string& enumerated = registry().enumKeyName;
        if (name.starts_with('.') || isNotProgId(name) || m_context.exceptions.excepts(ExceptionSection::ProgIds, name))
            return SubkeyOutcome::Kept;
        const std::string key = m_keysAbove + enumerated;
        m_context.showScanning(ClassesRoot, key);
        const TypeFiles files =
            judgeFiles(m_context, progIdFileReferences(m_context.machine.registry(), registry(), key), m_fileView);
        if (files.verdict == TypeVerdict::Live || namesRegisteredClass(key) || !mayRemove(m_context, files, name))
            return SubkeyOutcome::Kept;
        const std::string_view why =
            files.verdict == TypeVerdict::Dead ? removalWhy::MissingFile : removalWhy::NotOnLocalDriveConfirmed;
        if (!m_context.removal.removeKey(
                ClassesRoot, key, RemovalReason{files.named, std::string(why), std::string(removalKind::DocumentType)}))
            return SubkeyOutcome::Kept;
        m_removedTypes.insert(folded(name));
        return SubkeyOutcome::Removed;
    }

    // A type whose class is still registered is kept: the class key phase, which ran before, has
    // judged the class's servers, and a class kept on the user's word keeps its type too.
    bool namesRegisteredClass(const std::string& key)
    {
        const std::string classKey = key + "\\CLSID";
        return registry().hasKey(ClassesRoot, classKey) &&
               isClassRegistered(registry(), registry().GetRegValue(classKey, "", ClassesRoot));
    }

    // An extension bound to a type the view does not hold. When the type went in this run, the
    // extension loses the binding, or goes whole when nothing else vouches for it. A binding to a
    // type that was missing before is judged by the rest of the key alone: Wine's own fresh
    // prefix binds .dll to dllfile and .xsl to xslfile, neither of which it registers, and their
    // content types keep them.
    SubkeyOutcome examineExtension(const std::string& name)
    {
        const std::string& enumerated = registry().enumKeyName;
        if (!name.starts_with('.'))
            return SubkeyOutcome::Kept;
        const std::string key = m_keysAbove + enumerated;
        const std::string type = registry().GetRegValue(key, "", ClassesRoot);
        // One character names no type (the file type phase's rule), blanks alone none either.
        if (platform::toUtf16(type).size() < 2 || withoutBlanks(type).empty() || typeExists(type) ||
            m_context.exceptions.excepts(ExceptionSection::Extension, name))
            return SubkeyOutcome::Kept;
        m_context.showScanning(ClassesRoot, key);
        const auto reason =
            whyExtensionIsUnowned(m_context, key, m_keysAbove, m_fileView, type, removalWhy::NoSuchDocumentType);
        if (!reason && m_removedTypes.contains(folded(withoutBlanks(type))))
            m_context.removal.removeValue(ClassesRoot, key, "",
                                          RemovalReason{type, std::string(removalWhy::NoSuchDocumentType),
                                                        std::string(removalKind::DocumentTypeBinding)});
        if (!reason)
            return SubkeyOutcome::Kept;
        RemovalReason extension = *reason;
        extension.kind = removalKind::Extension;
        return m_context.removal.removeKey(ClassesRoot, key, extension) ? SubkeyOutcome::Removed : SubkeyOutcome::Kept;
    }

    // A type of the view, among the machine's classes or the user's own (where a program
    // installed for one user registers its types).
    bool typeExists(const std::string& type)
    {
        return registry().hasKey(ClassesRoot, m_keysAbove + type) ||
               registry().hasKey(system::RegRoot::CurrentUser, std::string(UserClassesKey) + m_keysAbove + type);
    }

    static std::u16string folded(std::string_view name) { return platform::foldCase(platform::toUtf16(name)); }

    CleaningContext& m_context;
    std::string m_keys;
    std::string m_keysAbove; // the view's path to its class keys ("" or "Wow6432Node\")
    FileView m_fileView;
    std::set<std::u16string> m_removedTypes; // folded names of the types this scan removed
};

} // namespace

void ProgIdPhase::run(CleaningContext& context)
{
    if (context.options.skipProgIds || !context.scansKey(ClassesRoot, ""))
        return;
    ProgIdScan(context).run();
}

} // namespace kestrova::cleaner
