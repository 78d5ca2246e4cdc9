/*
 * Loads three hive files into one key tree under a top key that has no hive: the machine hive's
 * root is mounted as REGISTRY\Machine, and the user hive and the default-user hive are mounted
 * below REGISTRY\User. A call reaches a key in one of two ways: through a predefined root, which
 * predefinedRoot maps to a hive key plus a fixed path below it, or through a handle kept in
 * m_handles. The resolve overloads turn either one into a Target, which is the key together with
 * the rights that were granted for it. Each change updates the key's last-write time and marks its
 * hive as changed. save writes only the hives that changed, after checking that no wineserver is
 * running and that no changed file was altered on disk.
 */
#include "platform/registry/WineRegistry.h"

#include "platform/TextEncoding.h"
#include "platform/registry/HiveHeader.h"
#include "platform/registry/KeyTreeWalk.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineserverLock.h"

#include <algorithm>

namespace kestrova::platform {

namespace {

// These are the rights a predefined root carries, and the rights every handle returned by
// createKey gets.
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
// If a request includes any of these rights, the target key's hive must be writable, both in
// resolve and in openKey.
constexpr std::uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;
// HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG stand for this path and the next one below the machine
// hive's root. resolve descends them, and resolveForCreate creates them when they are missing.
constexpr std::u16string_view kClassesPath = u"Software\\Classes";
constexpr std::u16string_view kCurrentConfigPath = u"System\\CurrentControlSet\\Hardware Profiles\\Current";
// This header option line is read from system.reg and reused when the headers for the two user
// hives are built.
constexpr std::string_view kArchOption = "#arch=";
constexpr std::string_view kDefaultArchLine = "#arch=win64";

// A key without a hive counts as not writable. Those are the keys above the hives, such as the top
// key, REGISTRY and User.
bool isWritable(const RegistryKey& key)
{
    return key.hive() && key.hive()->isWritable();
}

// Every caller in this file checks isWritable on this key, or on a key of the same hive, before
// calling touch, so hive() is non-null here.
void touch(RegistryKey& key, FileTime time)
{
    key.setLastWriteTime(time);
    key.hive()->markChanged();
}

// How deep a key lies below the root of its hive.
std::size_t depthInHive(const RegistryKey& key)
{
    // Counting stops at the first parent that is missing or belongs to another hive. For example,
    // a key two levels below its hive's root gives 2.
    std::size_t depth = 0;
    for (const RegistryKey* k = &key; k->parent() && k->parent()->hive() == k->hive(); k = k->parent())
        ++depth;
    return depth;
}

// The SID that user.reg's header names (REGISTRY\User\<SID>), else the default one.
std::u16string userSidOf(const Hive& hive)
{
    // The comparisons ignore case. For example, "REGISTRY\User\X" gives "X". A path of a different
    // length, or one ending in .Default, falls back to the default SID.
    const std::u16string root = hiveHeaderRootPath(hive.header());
    const auto components = splitKeyPath(root);
    if (components.size() == 3 && equalFolded(components[0], u"REGISTRY") && equalFolded(components[1], u"User") &&
        !equalFolded(components[2], u".Default"))
        return std::u16string(components[2]);
    return std::u16string(kDefaultUserSid);
}

// A path below a handle is relative: the platform refuses one that starts with a backslash.
bool isRelative(std::u16string_view path)
{
    // An empty path counts as relative. Callers then treat it as the key itself.
    return !path.starts_with(u'\\');
}

// The bytes are copied into a new vector, so the result stays valid after the key's value changes
// or is removed.
RegValueData copyOf(const RegistryValue& value)
{
    const auto data = value.data();
    return RegValueData{value.type(), std::vector<std::uint8_t>(data.begin(), data.end())};
}

} // namespace

Result<std::unique_ptr<Registry>> Registry::load(const HiveFiles& files)
{
    return WineRegistry::open(files);
}

// A single time is used as the load time for all three hives and for the keys above them.
Result<std::unique_ptr<Registry>> WineRegistry::open(const HiveFiles& files)
{
    const FileTime now = currentFileTime();
    // The machine hive is loaded first because its arch line decides the headers of the user
    // hives. If any load fails, the first error is returned and no registry is built.
    auto system = Hive::load(files.system(), makeHiveHeader(u"REGISTRY\\Machine", kDefaultArchLine), now);
    if (!system)
        return system.error();
    // New hives are written for the same architecture as the machine's.
    const std::string archLine(hiveHeaderLine(system.value()->header(), kArchOption));
    auto user =
        Hive::load(files.user(), makeHiveHeader(u"REGISTRY\\User\\" + std::u16string(kDefaultUserSid), archLine), now);
    if (!user)
        return user.error();
    auto userDefault = Hive::load(files.userDefault(), makeHiveHeader(u"REGISTRY\\User\\.Default", archLine), now);
    if (!userDefault)
        return userDefault.error();
    // The SID is read from the user hive before the hive is moved into the array.
    std::u16string sid = userSidOf(*user.value());
    Hives hives{std::move(system).value(), std::move(user).value(), std::move(userDefault).value()};
    // The constructor is private, so a plain new is used here instead of make_unique.
    return std::unique_ptr<Registry>(new WineRegistry(files, std::move(hives), std::move(sid), now));
}

// m_walker is bound to m_top, which relies on m_top being declared before m_walker in the class.
WineRegistry::WineRegistry(HiveFiles files, Hives hives, std::u16string userSid, FileTime loadTime)
    : m_files(std::move(files)), m_hives(std::move(hives)), m_top(RegistryKey::create(u"", nullptr, loadTime)),
      m_walker(m_top)
{
    const KeyPtr registry = m_top->subkey(u"REGISTRY", loadTime);
    registry->mount(m_hives[SystemHive]->root(), u"Machine");
    m_users = registry->subkey(u"User", loadTime);
    m_users->mount(m_hives[UserHive]->root(), std::move(userSid));
    m_users->mount(m_hives[UserDefaultHive]->root(), u".Default");
}

// HKEY_CURRENT_USER goes straight to the user hive's root rather than through REGISTRY\User\<SID>.
// HKEY_USERS lands on a key without a hive, so writing through it is refused. Any other value is
// looked up in the handle table.
std::optional<WineRegistry::PredefinedRoot> WineRegistry::predefinedRoot(RegHandle handle) const
{
    const KeyPtr& machine = m_hives[SystemHive]->root();
    switch (handle) {
    case HKEY_LOCAL_MACHINE:
        return PredefinedRoot{machine, {}};
    case HKEY_USERS:
        return PredefinedRoot{m_users, {}};
    case HKEY_CURRENT_USER:
        return PredefinedRoot{m_hives[UserHive]->root(), {}};
    case HKEY_CLASSES_ROOT:
        return PredefinedRoot{machine, kClassesPath};
    case HKEY_CURRENT_CONFIG:
        return PredefinedRoot{machine, kCurrentConfigPath};
    default:
        return std::nullopt;
    }
}

// A predefined root always gets full rights, but descending its fixed path can fail when that key
// is missing. A handle whose key was deleted through another handle gives ERROR_KEY_DELETED.
WinStatus WineRegistry::resolve(RegHandle handle, Target& target) const
{
    if (const auto root = predefinedRoot(handle)) {
        target = {root->base, KEY_ALL_ACCESS};
        return m_walker.descend(target.key, splitKeyPath(root->below));
    }
    const HandleTable::Entry* entry = m_handles.find(handle);
    if (!entry)
        return ERROR_INVALID_HANDLE;
    if (entry->key->isDeleted())
        return ERROR_KEY_DELETED;
    target = {entry->key, entry->access};
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::resolve(RegHandle handle, std::uint32_t rights, Target& target) const
{
    if (const WinStatus status = resolve(handle, target); status != ERROR_SUCCESS)
        return status;
    // For example, a handle opened with only KEY_QUERY_VALUE and asked for KEY_SET_VALUE is
    // refused. Full rights on a predefined root still fail the write check when the key's hive
    // cannot be written.
    if ((target.access & rights) != rights || ((rights & kWriteRights) && !isWritable(*target.key)))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::resolveForCreate(RegHandle handle, Target& target)
{
    if (const auto root = predefinedRoot(handle)) {
        target = {root->base, KEY_ALL_ACCESS};
        return createPath(target.key, splitKeyPath(root->below), KEY_ALL_ACCESS);
    }
    return resolve(handle, target);
}

// Walks down, following links, and creates what is missing. Nothing is created unless the
// whole rest of the path can be.
WinStatus WineRegistry::createPath(KeyPtr& key, std::span<const std::u16string_view> components, std::uint32_t access)
{
    // When a missing component is found, the depth check counts every remaining component. Each
    // later component will be missing too, because a new key has no subkeys. For example, a key at
    // depth 3 with 2 components left is compared as 5.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (KeyPtr child = key->findSubkey(components[i])) {
            // follow resolves an existing child that is a link. If it fails, the function returns
            // before anything has been created.
            if (const WinStatus status = m_walker.follow(child); status != ERROR_SUCCESS)
                return status;
            key = std::move(child);
            continue;
        }
        if (!(access & KEY_CREATE_SUB_KEY) || !isWritable(*key))
            return ERROR_ACCESS_DENIED;
        if (depthInHive(*key) + (components.size() - i) > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        const FileTime now = currentFileTime();
        // The parent is touched because its list of subkeys changed. The new key takes the same
        // time as its own last-write time.
        KeyPtr created = key->subkey(components[i], now);
        touch(*key, now);
        key = std::move(created);
    }
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::openKey(RegHandle parent, std::string_view path, std::uint32_t access, RegHandle& opened,
                                LinkHandling lastComponent)
{
    // opened is cleared first so that every failure leaves it at 0.
    opened = 0;
    Target target;
    if (const WinStatus status = resolve(parent, target); status != ERROR_SUCCESS)
        return status;
    const std::u16string units = toUtf16(path);
    if (!isRelative(units))
        return ERROR_FILE_NOT_FOUND;
    // lastComponent decides whether a link at the end of the path is followed or opened itself.
    if (const WinStatus status = m_walker.descend(target.key, splitKeyPath(units), lastComponent);
        status != ERROR_SUCCESS)
        return status;
    // The rights requested are not compared with the parent handle's rights. Only the hive's
    // writability is checked, and only when write rights are asked for.
    if ((access & kWriteRights) && !isWritable(*target.key))
        return ERROR_ACCESS_DENIED;
    opened = m_handles.add(target.key, access);
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::createKey(RegHandle parent, std::string_view path, RegHandle& opened)
{
    opened = 0;
    // The path is checked before the handle is, so an absolute path reports ERROR_FILE_NOT_FOUND
    // even when the handle is also bad.
    const std::u16string units = toUtf16(path);
    if (!isRelative(units))
        return ERROR_FILE_NOT_FOUND;
    Target target;
    if (const WinStatus status = resolveForCreate(parent, target); status != ERROR_SUCCESS)
        return status;
    // The parent handle's rights decide whether missing keys may be created. An empty path opens
    // the parent key itself.
    if (const WinStatus status = createPath(target.key, splitKeyPath(units), target.access); status != ERROR_SUCCESS)
        return status;
    // The default rights of a created key include writing.
    if (!isWritable(*target.key))
        return ERROR_ACCESS_DENIED;
    opened = m_handles.add(target.key, KEY_ALL_ACCESS);
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::closeKey(RegHandle handle)
{
    // Predefined handles are never in the table, so closing one succeeds without doing anything.
    if (handle >= HKEY_CLASSES_ROOT && handle <= HKEY_DYN_DATA)
        return ERROR_SUCCESS;
    return m_handles.remove(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

WinStatus WineRegistry::queryValue(RegHandle key, std::string_view name, RegValueData& value)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_QUERY_VALUE, target); status != ERROR_SUCCESS)
        return status;
    const RegistryValue* found = target.key->findValue(toUtf16(name));
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    value = copyOf(*found);
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::setValue(RegHandle key, std::string_view name, std::uint32_t type,
                                 std::span<const std::uint8_t> data)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_SET_VALUE, target); status != ERROR_SUCCESS)
        return status;
    // This limit keeps every stored size within the 32 bits that queryInfoKey reports.
    if (data.size() > UINT32_MAX)
        return ERROR_INVALID_PARAMETER;
    target.key->setValue(toUtf16(name), type, data);
    touch(*target.key, currentFileTime());
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::deleteValue(RegHandle key, std::string_view name)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_SET_VALUE, target); status != ERROR_SUCCESS)
        return status;
    if (!target.key->removeValue(toUtf16(name)))
        return ERROR_FILE_NOT_FOUND;
    touch(*target.key, currentFileTime());
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::deleteKey(RegHandle parent, std::string_view path)
{
    Target target;
    if (const WinStatus status = resolve(parent, target); status != ERROR_SUCCESS)
        return status;
    const std::u16string units = toUtf16(path);
    if (!isRelative(units))
        return ERROR_FILE_NOT_FOUND;
    const auto components = splitKeyPath(units);
    // With an empty path, a predefined handle would name its own root key.
    if (components.empty() && predefinedRoot(parent))
        return ERROR_ACCESS_DENIED;
    // Opening the link itself means deleting a link removes the link and not its target.
    if (const WinStatus status = m_walker.descend(target.key, components, LinkHandling::OpenLinkItself);
        status != ERROR_SUCCESS)
        return status;
    RegistryKey& key = *target.key;
    RegistryKey* const parentKey = key.parent();
    // The root of a hive and the keys above the hives cannot be removed.
    if (!parentKey || parentKey->hive() != key.hive() || !key.subkeys().empty() || !isWritable(key))
        return ERROR_ACCESS_DENIED;
    parentKey->removeSubkey(key);
    touch(*parentKey, currentFileTime());
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::enumKey(RegHandle key, std::uint32_t index, std::string& name)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_ENUMERATE_SUB_KEYS, target); status != ERROR_SUCCESS)
        return status;
    const auto& subkeys = target.key->subkeys();
    // Indexes follow the order of the subkeys vector. Any index past its end gives
    // ERROR_NO_MORE_ITEMS.
    if (index >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    name = toUtf8(subkeys[index]->name());
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::enumValue(RegHandle key, std::uint32_t index, std::string& name, RegValueData& value)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_QUERY_VALUE, target); status != ERROR_SUCCESS)
        return status;
    const auto& values = target.key->values();
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    name = toUtf8(values[index].name());
    value = copyOf(values[index]);
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::walkTree(RegHandle key, RegistryWalker& walker)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, target);
        status != ERROR_SUCCESS)
        return status;
    walkKeyTree(*target.key, walker);
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::queryInfoKey(RegHandle key, RegKeyInfo& info)
{
    Target target;
    if (const WinStatus status = resolve(key, KEY_QUERY_VALUE, target); status != ERROR_SUCCESS)
        return status;
    const RegistryKey& found = *target.key;
    // The struct is reset so that a key with no subkeys or no values reports zeros. Name lengths
    // are counted in UTF-16 units.
    info = RegKeyInfo{};
    info.subKeyCount = static_cast<std::uint32_t>(found.subkeys().size());
    info.valueCount = static_cast<std::uint32_t>(found.values().size());
    info.lastWriteTime = found.lastWriteTime();
    for (const KeyPtr& subkey : found.subkeys())
        info.maxSubKeyNameLength =
            std::max(info.maxSubKeyNameLength, static_cast<std::uint32_t>(subkey->name().size()));
    for (const RegistryValue& value : found.values()) {
        info.maxValueNameLength = std::max(info.maxValueNameLength, static_cast<std::uint32_t>(value.name().size()));
        info.maxValueDataLength = std::max(info.maxValueDataLength, static_cast<std::uint32_t>(value.data().size()));
    }
    return ERROR_SUCCESS;
}

WinStatus WineRegistry::createLink(RegHandle parent, std::string_view path, std::string_view target)
{
    const std::u16string targetUnits = toUtf16(target);
    const std::u16string units = toUtf16(path);
    const auto components = splitKeyPath(units);
    if (!isRelative(units))
        return ERROR_FILE_NOT_FOUND;
    // The link target must be an absolute path with at least one component, and the link's own
    // path must not be empty.
    if (isRelative(targetUnits) || splitKeyPath(targetUnits).empty() || components.empty())
        return ERROR_INVALID_PARAMETER;
    Target base;
    if (const WinStatus status = resolveForCreate(parent, base); status != ERROR_SUCCESS)
        return status;
    KeyPtr key = base.key;
    // Every component except the last is created as createKey would create it. For example,
    // "A\B\L" creates A\B and makes L the link.
    const auto above = std::span(components).first(components.size() - 1);
    if (const WinStatus status = createPath(key, above, base.access); status != ERROR_SUCCESS)
        return status;
    // KEY_CREATE_LINK and writability are checked only after the keys above the link exist, so a
    // refusal here can leave those keys created.
    if (!(base.access & KEY_CREATE_LINK) || !isWritable(*key))
        return ERROR_ACCESS_DENIED;
    KeyPtr link = key->findSubkey(components.back());
    // An ordinary key is never turned into a link; an existing link gets the new target.
    if (link && !link->isLink())
        return ERROR_ACCESS_DENIED;
    if (!link && depthInHive(*key) + 1 > kMaxKeyDepth)
        return ERROR_INVALID_PARAMETER;
    const FileTime now = currentFileTime();
    if (!link) {
        link = key->subkey(components.back(), now);
        link->setLink(true);
        touch(*key, now);
    }
    // The target is stored as a REG_LINK value under kLinkValueName, which replaces the target of
    // an existing link.
    link->setValue(kLinkValueName, REG_LINK, bytesFromUtf16(targetUnits));
    touch(*link, now);
    return ERROR_SUCCESS;
}

bool WineRegistry::hasChanges() const
{
    return std::any_of(m_hives.begin(), m_hives.end(), [](const auto& hive) { return hive->isChanged(); });
}

Status WineRegistry::checkWritable() const
{
    // While a wineserver runs on the prefix, no hive is written.
    if (const auto server = runningWineserver(m_files.prefix))
        return Error{"Wine is running on this machine folder (wineserver process " + std::to_string(*server) +
                         "): close the programs that run in it, or end it with \"wineserver -k\", then try again",
                     m_files.prefix.string(), 0};
    // Only hives that changed need the on-disk check, because the other hives are not written.
    for (const auto& hive : m_hives)
        if (hive->isChanged() && hive->changedOnDisk())
            return Error{"another program changed this file since it was loaded; load the registry again and "
                         "repeat the changes",
                         hive->file().string(), 0};
    return {};
}

Status WineRegistry::save()
{
    // When nothing changed, save returns success without checking for a running wineserver.
    if (!hasChanges())
        return {};
    if (Status writable = checkWritable(); !writable)
        return writable;
    // The hook runs after the checks, and a failing status from it stops the save.
    if (m_beforeSave) {
        if (Status ready = m_beforeSave(); !ready)
            return ready;
    }
    // Hives are saved in the order machine, user, default user. The first failure stops the loop,
    // so earlier hives may already have been written.
    for (const auto& hive : m_hives)
        if (hive->isChanged())
            if (Status saved = hive->save(); !saved)
                return saved;
    return {};
}

Status WineRegistry::checkFilesWritable() const
{
    // Unlike save, this checks every hive, whether it changed or not.
    for (const auto& hive : m_hives)
        if (!hive->fileIsWritable())
            return Error{"the registry file cannot be written (its permissions, or its folder's, forbid it)",
                         hive->file().string(), 0};
    return {};
}

void WineRegistry::keepChangesInMemory(std::string whyNotSaved)
{
    for (const auto& hive : m_hives)
        hive->keepChangesInMemory(whyNotSaved);
}

} // namespace kestrova::platform
