/*
 * Tests the registry's handle interface over hives that SetUp writes to a temporary machine folder
 * and loads through RegistryFixture. The probes of RegistryFixture open a key, read it and close
 * the handle, while the tests that keep a handle open use open() and close it themselves. The
 * system hive mixes plain keys with link keys made by linkLines: a chain of two links, a link with
 * no target and two links that lead to each other. Those cover following, opening the link itself,
 * walking and removal. RegistryViews writes its own hives in each test to check how
 * HKEY_CURRENT_CONFIG, HKEY_CLASSES_ROOT and HKEY_USERS are derived and when write rights are
 * refused.
 */
#include "RegistryFixture.h"

#include "platform/TextEncoding.h"
#include "support/ChildProcess.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;
using kestrova::testing::kUnprivilegedId;
using kestrova::testing::passesInChildProcess;

namespace {

// The user hive's root line names this SID, and HKEY_USERS lists it beside .Default.
constexpr std::string_view kUserSid = "S-1-5-21-1-2-3-1001";

// Every key gets the same stamp and #time line. Tests compare lastWriteTime with 0x1dd8a7aa6d97954
// to tell whether a key was touched.
std::string key(std::string_view path, std::string_view lines = "")
{
    return "\n[" + std::string(path) + "] 1797108728\n#time=1dd8a7aa6d97954\n" + std::string(lines);
}

class RegistryHandles : public RegistryFixture {
  protected:
    // Kv's values are written in the order b, A, _c, and its subkeys out of order, so the
    // enumeration test shows a sorted order and not the file's order. The Classes key is spelt
    // "Typelib" while the link targets say "TypeLib", so following a link must ignore case.
    void SetUp() override
    {
        writeSystem(key("Software\\\\Classes\\\\.txt", "@=\"txtfile\"\n") +
                    key("Software\\\\Classes\\\\Typelib\\\\{lib}", "@=\"typelib\"\n") +
                    key("Software\\\\Classes\\\\Wow6432Node\\\\TypeLib",
                        linkLines(u"\\REGISTRY\\MACHINE\\Software\\Classes\\TypeLib")) +
                    key("Software\\\\Dangling", linkLines(u"\\Registry\\Machine\\Software\\Nowhere")) +
                    key("Software\\\\Kv", "\"b\"=\"2\"\n\"A\"=\"1\"\n\"_c\"=\"3\"\n") +
                    key("Software\\\\Kv\\\\Leaf", "\"v\"=\"leaf\"\n") + key("Software\\\\Kv\\\\zed") +
                    key("Software\\\\Kv\\\\_under") + key("Software\\\\Kv\\\\Mixed") +
                    key("Software\\\\Loop\\\\A", linkLines(u"\\Registry\\Machine\\Software\\Loop\\B")) +
                    key("Software\\\\Loop\\\\B", linkLines(u"\\Registry\\Machine\\Software\\Loop\\A")) +
                    key("Software\\\\Wow6432Node\\\\Classes",
                        linkLines(u"\\Registry\\Machine\\Software\\Classes\\Wow6432Node")) +
                    key("System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current\\\\Software\\\\Fonts",
                        "\"LogPixels\"=\"96\"\n"));
        writeUser(kUserSid, key("Software\\\\Wine\\\\Fonts", "\"Size\"=\"user\"\n"));
        writeUserDefault(key("Control Panel\\\\Desktop", "\"Wallpaper\"=\"none\"\n"));
        m_registry = load();
        ASSERT_TRUE(m_registry);
    }

    Registry& registry() { return *m_registry; }
    // On failure the expectation is recorded and 0 is returned. Later calls on that 0 then fail
    // with ERROR_INVALID_HANDLE.
    RegHandle open(RegHandle root, std::string_view path, std::uint32_t access = KEY_SIX_RIGHTS)
    {
        RegHandle handle = 0;
        EXPECT_EQ(registry().openKey(root, path, access, handle), ERROR_SUCCESS) << path;
        return handle;
    }

    std::unique_ptr<Registry> m_registry;
};

} // namespace

TEST_F(RegistryHandles, RootsReachTheirHives)
{
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt", ""), "txtfile");
    EXPECT_EQ(stringValue(registry(), HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");
    EXPECT_EQ(stringValue(registry(), HKEY_CURRENT_USER, "Software\\Wine\\Fonts", "Size"), "user");
    EXPECT_EQ(stringValue(registry(), HKEY_USERS, "S-1-5-21-1-2-3-1001\\Software\\Wine\\Fonts", "Size"), "user");
    EXPECT_EQ(stringValue(registry(), HKEY_USERS, ".Default\\Control Panel\\Desktop", "Wallpaper"), "none");
    EXPECT_EQ(stringValue(registry(), HKEY_CURRENT_CONFIG, "Software\\Fonts", "LogPixels"), "96");
    // .Default comes before the SID in enumeration order.
    EXPECT_EQ(subkeyNames(registry(), HKEY_USERS, ""), (std::vector<std::string>{".Default", std::string(kUserSid)}));

    // Predefined roots that the registry does not serve, zero, small numbers, a value that was
    // never handed out and a code one past the predefined roots are all refused before any path is
    // looked up.
    for (const RegHandle invalid :
         {HKEY_DYN_DATA, HKEY_PERFORMANCE_DATA, RegHandle{0}, RegHandle{4}, RegHandle{0x12345}, RegHandle{0x80000007}})
        EXPECT_EQ(openStatus(registry(), invalid, "Software"), ERROR_INVALID_HANDLE) << invalid;
}

TEST_F(RegistryHandles, NamesAreFoundInAnyCaseAndKeepTheirOwn)
{
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\.TXT", ""), "txtfile");
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "software\\kv", "a"), "1");
    // _under comes first, as comparing lowercased names does ('_' is 0x5F, 'l' is 0x6C). Comparing
    // uppercased names would put Leaf first ('L' is 0x4C).
    EXPECT_EQ(subkeyNames(registry(), HKEY_LOCAL_MACHINE, "software\\KV"),
              (std::vector<std::string>{"_under", "Leaf", "Mixed", "zed"}));
    // Empty components are passed over; an empty path opens the key itself.
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "Software\\\\Kv\\", "A"), "1");
    EXPECT_EQ(openStatus(registry(), HKEY_CLASSES_ROOT, ""), ERROR_SUCCESS);
    // The platform refuses a path that starts with a backslash.
    EXPECT_EQ(openStatus(registry(), HKEY_LOCAL_MACHINE, "\\Software"), ERROR_FILE_NOT_FOUND);
}

// Software\Wow6432Node\Classes leads to Software\Classes\Wow6432Node, whose TypeLib leads in turn
// to Software\Classes\TypeLib.
TEST_F(RegistryHandles, LinksAreFollowedOnTheWayAndAtTheEnd)
{
    // Two links on the way, the target's case differing from the stored one.
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\TypeLib\\{lib}", ""),
              "typelib");
    EXPECT_EQ(subkeyNames(registry(), HKEY_CLASSES_ROOT, "Wow6432Node\\TypeLib"), (std::vector<std::string>{"{lib}"}));

    // Asked for itself, the link is opened and shows its target value.
    const RegHandle link = open(HKEY_CLASSES_ROOT, "Wow6432Node\\TypeLib", KEY_READ);
    RegHandle itself = 0;
    ASSERT_EQ(
        registry().openKey(HKEY_CLASSES_ROOT, "Wow6432Node\\TypeLib", KEY_READ, itself, LinkHandling::OpenLinkItself),
        ERROR_SUCCESS);
    std::string name;
    RegValueData value;
    // Opened as itself, the link's only value is SymbolicLinkValue of type REG_LINK.
    EXPECT_EQ(registry().enumValue(itself, 0, name, value), ERROR_SUCCESS);
    EXPECT_EQ(name, "SymbolicLinkValue");
    EXPECT_EQ(value.type, REG_LINK);
    // Followed, the handle stands for the target TypeLib key, which holds no values, so index 0 is
    // already past the end.
    EXPECT_EQ(registry().enumValue(link, 0, name, value), ERROR_NO_MORE_ITEMS);
    registry().closeKey(link);
    registry().closeKey(itself);

    // A missing target fails the open, and so does a key below it. The two Loop links never reach
    // a real key, so both direct and deeper opens end in ERROR_FILE_NOT_FOUND instead of looping.
    const struct {
        std::string_view path;
        WinStatus status;
    } failing[] = {
        {"Software\\Dangling", ERROR_FILE_NOT_FOUND},
        {"Software\\Dangling\\Below", ERROR_FILE_NOT_FOUND},
        {"Software\\Loop\\A", ERROR_FILE_NOT_FOUND},
        {"Software\\Loop\\B\\Below", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& f : failing)
        EXPECT_EQ(openStatus(registry(), HKEY_LOCAL_MACHINE, f.path), f.status) << f.path;
    // Opening the dangling link itself succeeds, because its target is not looked up.
    EXPECT_EQ(openStatus(registry(), HKEY_LOCAL_MACHINE, "Software\\Dangling", KEY_READ, LinkHandling::OpenLinkItself),
              ERROR_SUCCESS);
}

TEST_F(RegistryHandles, EnumerationFollowsRegistryOrder)
{
    const RegHandle kv = open(HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_READ);
    std::vector<std::string> names;
    std::string name;
    RegValueData value;
    std::uint32_t index = 0;
    for (; registry().enumValue(kv, index, name, value) == ERROR_SUCCESS; ++index)
        names.push_back(name);
    // The same lowercased order as for subkeys: '_' (0x5F) sorts before 'a' and 'b'.
    EXPECT_EQ(names, (std::vector<std::string>{"_c", "A", "b"}));
    EXPECT_EQ(registry().enumValue(kv, index, name, value), ERROR_NO_MORE_ITEMS);
    // Kv has four subkeys at indexes 0 to 3, so index 4 is past the end.
    EXPECT_EQ(registry().enumKey(kv, 4, name), ERROR_NO_MORE_ITEMS);

    RegKeyInfo info;
    ASSERT_EQ(registry().queryInfoKey(kv, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeyCount, 4u);
    EXPECT_EQ(info.maxSubKeyNameLength, 6u); // "_under"
    EXPECT_EQ(info.valueCount, 3u);
    // The longest value name is "_c", 2 characters.
    EXPECT_EQ(info.maxValueNameLength, 2u);
    // Every value holds a one-character string, and each takes 4 bytes, as the walk's "=1:4" lines
    // below also show.
    EXPECT_EQ(info.maxValueDataLength, 4u);
    EXPECT_EQ(info.lastWriteTime, 0x1dd8a7aa6d97954u);
    registry().closeKey(kv);
}

namespace {

// Writes down what a walk shows, one line per event; skips the keys named in `passOver`.
class WalkTranscript final : public RegistryWalker {
  public:
    std::vector<std::string> lines;
    std::string passOver;

    // Each line is indented one space per depth, with the Software handle at depth 0. Returning
    // false for the passOver name makes the walk skip that key's values and subkeys and send no
    // leaveKey for it, so "[Leaf]" has no "/" after it.
    bool enterKey(std::u16string_view name, int depth, bool isLink) override
    {
        lines.push_back(std::string(static_cast<std::size_t>(depth), ' ') + "[" + toUtf8(name) + "]" +
                        (isLink ? " link" : ""));
        return toUtf8(name) != passOver;
    }
    // Records the name, the numeric type and the data's size in bytes, for example "A=1:4".
    void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override
    {
        lines.push_back(toUtf8(name) + "=" + std::to_string(type) + ":" + std::to_string(data.size()));
    }
    void leaveKey() override { lines.push_back("/"); }
};

} // namespace

TEST_F(RegistryHandles, AWalkShowsTheSubtreeInEnumerationOrderAndStopsAtLinks)
{
    WalkTranscript transcript;
    transcript.passOver = "Leaf";
    const RegHandle software = open(HKEY_LOCAL_MACHINE, "Software", KEY_READ);
    ASSERT_EQ(registry().walkTree(software, transcript), ERROR_SUCCESS);
    registry().closeKey(software);
    // Below Software: Classes (with its link), Dangling (a link), Kv, Loop, Wow6432Node.
    const std::vector<std::string> kv{" [Kv]",    "_c=1:4",    "A=1:4", "b=1:4", "  [_under]", "/",
                                      "  [Leaf]", "  [Mixed]", "/",     "  [zed]", "/",          "/"};
    // ranges::search needs the lines of kv to appear next to each other and in that order, so this
    // checks both the sorted order and the nesting.
    const auto at = std::ranges::search(transcript.lines, kv);
    EXPECT_FALSE(at.empty()) << ::testing::PrintToString(transcript.lines);
    EXPECT_EQ(transcript.lines.front(), "[Software]");
    EXPECT_EQ(transcript.lines.back(), "/");
    const std::vector<std::string> links{" [Dangling] link", "/"};
    EXPECT_FALSE(std::ranges::search(transcript.lines, links).empty());
    // Loop's two keys lead to each other; a walk that followed links would never end.
    const std::vector<std::string> loop{" [Loop]", "  [A] link", "/", "  [B] link", "/", "/"};
    EXPECT_FALSE(std::ranges::search(transcript.lines, loop).empty());
    // Every key entered sends exactly one "/" when it is left, apart from the passed-over Leaf, so
    // the two counts match.
    EXPECT_EQ(std::ranges::count(transcript.lines, std::string("/")),
              std::ranges::count_if(transcript.lines, [](const std::string& line) {
                  return line.find('[') != std::string::npos && line.find("[Leaf]") == std::string::npos;
              }));

    WalkTranscript nothing;
    // An unknown handle is refused before anything is sent to the walker.
    EXPECT_EQ(registry().walkTree(0x1234, nothing), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(nothing.lines.empty());
}

TEST_F(RegistryHandles, ValuesAreWrittenReadAndRemoved)
{
    const RegHandle kv = open(HKEY_LOCAL_MACHINE, "Software\\Kv");
    RegValueData value;
    EXPECT_EQ(registry().queryValue(kv, "", value), ERROR_FILE_NOT_FOUND);
    // Opening with full rights and a failed query do not count as changes.
    EXPECT_FALSE(registry().hasChanges());

    const auto data = storedString(u"default \u20ac");
    ASSERT_EQ(registry().setValue(kv, "", REG_EXPAND_SZ, data), ERROR_SUCCESS);
    EXPECT_TRUE(registry().hasChanges());
    ASSERT_EQ(registry().queryValue(kv, "", value), ERROR_SUCCESS);
    EXPECT_EQ(value, (RegValueData{REG_EXPAND_SZ, data}));
    RegKeyInfo info;
    ASSERT_EQ(registry().queryInfoKey(kv, info), ERROR_SUCCESS);
    // Setting a value stamps the key with a time later than the one read from the file.
    EXPECT_GT(info.lastWriteTime, 0x1dd8a7aa6d97954u);

    ASSERT_EQ(registry().setValue(kv, "B", REG_DWORD, std::vector<std::uint8_t>{1, 2, 3, 4}), ERROR_SUCCESS);
    ASSERT_EQ(registry().queryValue(kv, "b", value), ERROR_SUCCESS);
    EXPECT_EQ(value, (RegValueData{REG_DWORD, {1, 2, 3, 4}}));
    std::string name;
    // The values are now "", _c, A and b. The default value's empty name sorts first, so b is at
    // index 3.
    ASSERT_EQ(registry().enumValue(kv, 3, name, value), ERROR_SUCCESS);
    EXPECT_EQ(name, "b"); // replaced in place, the stored name kept

    // A second delete of the same name reports ERROR_FILE_NOT_FOUND, and a lookup in another case
    // then misses it too.
    EXPECT_EQ(registry().deleteValue(kv, "A"), ERROR_SUCCESS);
    EXPECT_EQ(registry().deleteValue(kv, "A"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(registry().queryValue(kv, "a", value), ERROR_FILE_NOT_FOUND);
    registry().closeKey(kv);
}

TEST_F(RegistryHandles, CreateKeyMakesTheWholePathAndTouchesTheParent)
{
    RegHandle created = 0;
    ASSERT_EQ(registry().createKey(HKEY_LOCAL_MACHINE, "Software\\Kv\\New\\Deeper", created), ERROR_SUCCESS);
    EXPECT_TRUE(registry().hasChanges());
    // New is placed by name between Mixed and zed. Deeper is below New and does not show at this
    // level.
    EXPECT_EQ(subkeyNames(registry(), HKEY_LOCAL_MACHINE, "Software\\Kv"),
              (std::vector<std::string>{"_under", "Leaf", "Mixed", "New", "zed"}));
    const RegHandle kv = open(HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_READ);
    RegKeyInfo info;
    ASSERT_EQ(registry().queryInfoKey(kv, info), ERROR_SUCCESS);
    EXPECT_GT(info.lastWriteTime, 0x1dd8a7aa6d97954u);
    registry().closeKey(kv);

    // Through a link, into the link's target.
    RegHandle throughLink = 0;
    // The path runs through the TypeLib link, so {new} is made under Software\Classes\TypeLib and
    // appears there beside {lib}.
    ASSERT_EQ(registry().createKey(HKEY_LOCAL_MACHINE, "Software\\Classes\\Wow6432Node\\TypeLib\\{new}", throughLink),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeyNames(registry(), HKEY_CLASSES_ROOT, "TypeLib"), (std::vector<std::string>{"{lib}", "{new}"}));
    // A link whose target is missing cannot be created through.
    EXPECT_EQ(registry().createKey(HKEY_LOCAL_MACHINE, "Software\\Dangling\\x", throughLink), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryHandles, OpeningAnExistingKeyToCreateChangesNothing)
{
    RegHandle existing = 0;
    ASSERT_EQ(registry().createKey(HKEY_CLASSES_ROOT, ".TXT", existing), ERROR_SUCCESS);
    // The key already exists, so nothing is marked changed, even though the call succeeds.
    EXPECT_FALSE(registry().hasChanges());
    RegValueData value;
    EXPECT_EQ(registry().queryValue(existing, "", value), ERROR_SUCCESS);
}

TEST_F(RegistryHandles, RemovedKeysFailTheirHandles)
{
    const RegHandle leaf = open(HKEY_LOCAL_MACHINE, "Software\\Kv\\Leaf");
    const RegHandle kv = open(HKEY_LOCAL_MACHINE, "Software\\Kv");
    // A key that still has subkeys is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(registry().deleteKey(HKEY_LOCAL_MACHINE, "Software\\Kv"), ERROR_ACCESS_DENIED); // has subkeys
    EXPECT_EQ(registry().deleteKey(kv, "Missing"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(registry().deleteKey(kv, "LEAF"), ERROR_SUCCESS);
    EXPECT_TRUE(registry().hasChanges());

    RegValueData value;
    std::string name;
    RegKeyInfo info;
    RegHandle below = 0;
    // An open handle to a removed key fails every call with ERROR_KEY_DELETED except closeKey.
    EXPECT_EQ(registry().queryValue(leaf, "v", value), ERROR_KEY_DELETED);
    EXPECT_EQ(registry().setValue(leaf, "v", REG_SZ, storedString(u"x")), ERROR_KEY_DELETED);
    EXPECT_EQ(registry().enumKey(leaf, 0, name), ERROR_KEY_DELETED);
    EXPECT_EQ(registry().queryInfoKey(leaf, info), ERROR_KEY_DELETED);
    EXPECT_EQ(registry().createKey(leaf, "Below", below), ERROR_KEY_DELETED);
    EXPECT_EQ(registry().closeKey(leaf), ERROR_SUCCESS);
    EXPECT_EQ(openStatus(registry(), HKEY_LOCAL_MACHINE, "Software\\Kv\\Leaf"), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(registry().queryInfoKey(kv, info), ERROR_SUCCESS);
    // Kv had four subkeys, so three are left after Leaf, and Kv's time is stamped again.
    EXPECT_EQ(info.subKeyCount, 3u);
    EXPECT_GT(info.lastWriteTime, 0x1dd8a7aa6d97954u);
    registry().closeKey(kv);

    // The key a handle stands for can be removed through it; roots and hives cannot.
    const RegHandle zed = open(HKEY_LOCAL_MACHINE, "Software\\Kv\\zed");
    // An empty path removes the key the handle stands for.
    EXPECT_EQ(registry().deleteKey(zed, ""), ERROR_SUCCESS);
    EXPECT_EQ(registry().deleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().deleteKey(HKEY_USERS, ".Default"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryHandles, RemovingALinkLeavesItsTarget)
{
    // Only the link key goes, so Wow6432Node has no subkeys left while the target keeps its own.
    ASSERT_EQ(registry().deleteKey(HKEY_CLASSES_ROOT, "Wow6432Node\\TypeLib"), ERROR_SUCCESS);
    EXPECT_EQ(subkeyNames(registry(), HKEY_CLASSES_ROOT, "Wow6432Node"), std::vector<std::string>{});
    EXPECT_EQ(stringValue(registry(), HKEY_CLASSES_ROOT, "TypeLib\\{lib}", ""), "typelib");
}

TEST_F(RegistryHandles, HandlesCarryTheirRights)
{
    const RegHandle readOnly = open(HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_READ);
    RegHandle created = 0;
    std::string name;
    EXPECT_EQ(registry().setValue(readOnly, "x", REG_SZ, storedString(u"x")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().deleteValue(readOnly, "A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().createKey(readOnly, "New", created), ERROR_ACCESS_DENIED);
    // Leaf already exists, so creating it needs no write right and succeeds on a read-only handle.
    EXPECT_EQ(registry().createKey(readOnly, "Leaf", created), ERROR_SUCCESS); // nothing to create
    EXPECT_EQ(registry().enumKey(readOnly, 0, name), ERROR_SUCCESS);

    // With access 0 even reading and enumerating are refused.
    const RegHandle noRights = open(HKEY_LOCAL_MACHINE, "Software\\Kv", 0);
    RegValueData value;
    EXPECT_EQ(registry().queryValue(noRights, "A", value), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().enumKey(noRights, 0, name), ERROR_ACCESS_DENIED);

    // Handles are never the small root codes callers pass beside them, nor predefined roots.
    for (const RegHandle handle : {readOnly, noRights, created}) {
        EXPECT_GT(handle, 6u);
        EXPECT_LT(handle, HKEY_CLASSES_ROOT);
    }
    EXPECT_NE(readOnly, noRights);
    EXPECT_EQ(registry().closeKey(noRights), ERROR_SUCCESS);
    // A second close and any later use of a closed handle report ERROR_INVALID_HANDLE.
    EXPECT_EQ(registry().closeKey(noRights), ERROR_INVALID_HANDLE);
    EXPECT_EQ(registry().enumKey(noRights, 0, name), ERROR_INVALID_HANDLE);
    // Closing a predefined root succeeds, and the root can still be used afterwards.
    EXPECT_EQ(registry().closeKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(openStatus(registry(), HKEY_LOCAL_MACHINE, "Software"), ERROR_SUCCESS);
}

TEST_F(RegistryHandles, CreateLinkMakesAKeyThatLeadsToItsTarget)
{
    // Software\New does not exist yet, so it is made on the way to the link key.
    ASSERT_EQ(
        registry().createLink(HKEY_LOCAL_MACHINE, "Software\\New\\ToClasses", "\\Registry\\Machine\\Software\\Classes"),
        ERROR_SUCCESS);
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "Software\\New\\ToClasses\\.txt", ""), "txtfile");
    // An existing link takes the new target; an ordinary key is never turned into one.
    ASSERT_EQ(
        registry().createLink(HKEY_LOCAL_MACHINE, "Software\\New\\ToClasses", "\\Registry\\Machine\\Software\\Kv"),
        ERROR_SUCCESS);
    EXPECT_EQ(stringValue(registry(), HKEY_LOCAL_MACHINE, "Software\\New\\ToClasses", "A"), "1");
    // Software\Kv is a plain key, and a plain key is never turned into a link.
    EXPECT_EQ(registry().createLink(HKEY_LOCAL_MACHINE, "Software\\Kv", "\\Registry\\Machine\\Software"),
              ERROR_ACCESS_DENIED);
    // A relative target and an empty key path are both refused as invalid parameters.
    EXPECT_EQ(registry().createLink(HKEY_LOCAL_MACHINE, "Software\\Rel", "Software\\Kv"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry().createLink(HKEY_LOCAL_MACHINE, "", "\\Registry\\Machine"), ERROR_INVALID_PARAMETER);
}

// There is no SetUp here; each test writes the hives it needs.
class RegistryViews : public RegistryFixture {};

TEST_F(RegistryViews, CurrentConfigFollowsCurrentControlSetAsALinkOrAsAKey)
{
    // HKEY_CURRENT_CONFIG resolves through System\CurrentControlSet\Hardware Profiles\Current.
    // Here CurrentControlSet is a link to ControlSet001, so the value comes from ControlSet001.
    writeSystem(
        key("System\\\\ControlSet001\\\\Hardware Profiles\\\\Current\\\\Software\\\\Fonts", "\"LogPixels\"=\"120\"\n") +
        key("System\\\\CurrentControlSet", linkLines(u"\\REGISTRY\\MACHINE\\System\\ControlSet001")));
    auto linked = load();
    EXPECT_EQ(stringValue(*linked, HKEY_CURRENT_CONFIG, "Software\\Fonts", "LogPixels"), "120");

    // Rewriting the system hive replaces the earlier one. CurrentControlSet is now a plain key
    // without Hardware Profiles, so HKEY_CURRENT_CONFIG itself is missing.
    writeSystem(key("System\\\\CurrentControlSet\\\\Control", "\"x\"=\"1\"\n"));
    auto missing = load();
    EXPECT_EQ(openStatus(*missing, HKEY_CURRENT_CONFIG, ""), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openStatus(*missing, HKEY_CURRENT_CONFIG, "Software"), ERROR_FILE_NOT_FOUND);
    RegHandle created = 0;
    // Creating through HKEY_CURRENT_CONFIG makes the whole Hardware
    // Profiles\Current\Software\Fonts chain under HKEY_LOCAL_MACHINE.
    ASSERT_EQ(missing->createKey(HKEY_CURRENT_CONFIG, "Software\\Fonts", created), ERROR_SUCCESS);
    EXPECT_EQ(
        openStatus(*missing, HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software"),
        ERROR_SUCCESS);
}

TEST_F(RegistryViews, ClassesRootIsCreatedWhenFirstWritten)
{
    writeSystem(key("Software\\\\Other"));
    auto registry = load();
    // Without Software\Classes, HKEY_CLASSES_ROOT cannot be opened, and the failed opens create
    // nothing.
    EXPECT_EQ(openStatus(*registry, HKEY_CLASSES_ROOT, ""), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openStatus(*registry, HKEY_CLASSES_ROOT, ".kv"), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(registry->hasChanges());
    RegHandle created = 0;
    ASSERT_EQ(registry->createKey(HKEY_CLASSES_ROOT, ".kv", created), ERROR_SUCCESS);
    EXPECT_EQ(openStatus(*registry, HKEY_LOCAL_MACHINE, "Software\\Classes\\.kv"), ERROR_SUCCESS);
}

TEST_F(RegistryViews, AMissingUserHiveGetsTheDefaultSid)
{
    writeSystem(key("Software\\\\Other"));
    auto registry = load();
    // No user hive file is written here, so HKEY_USERS shows S-1-5-21-0-0-0-1000 and
    // HKEY_CURRENT_USER opens.
    EXPECT_EQ(subkeyNames(*registry, HKEY_USERS, ""), (std::vector<std::string>{".Default", "S-1-5-21-0-0-0-1000"}));
    EXPECT_EQ(openStatus(*registry, HKEY_CURRENT_USER, ""), ERROR_SUCCESS);
}

TEST_F(RegistryViews, AnInvalidHiveFileIsRefusedWithItsNameAndLine)
{
    writeSystem(key("Software\\\\Other"));
    writeFile(files().user(), "WINE REGISTRY Version 2\n\n[A]\n\"x\"=hex:zz\n");
    const auto registry = Registry::load(files());
    ASSERT_FALSE(registry);
    EXPECT_EQ(registry.error().file, files().user().string());
    EXPECT_EQ(registry.error().line, 4);
}

// Write rights on a hive whose file (or folder) may not be written are refused, reads are not.
// Run as another user when the tests run as root, for whom permissions do not bind.
TEST_F(RegistryViews, AHiveThatCannotBeWrittenRefusesWriteRights)
{
    writeSystem(key("Software\\\\Kv", "\"A\"=\"1\"\n"));
    writeUser("S-1-5-21-0-0-0-1000", key("Software\\\\Wine", "\"A\"=\"1\"\n"));
    writeUserDefault(key("Control Panel"));
    // Under root, the prefix folder, the system hive and the default user hive are handed to the
    // unprivileged id so the child can write them. The user hive stays with root at 0444.
    if (::geteuid() == 0) {
        for (const auto& writable : {files().prefix, files().system(), files().userDefault()})
            ASSERT_EQ(::chown(writable.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    ASSERT_EQ(::chmod(files().user().c_str(), 0444), 0);

    const auto userHiveReadOnly = [&] {
        auto registry = load();
        ASSERT_TRUE(registry);
        // The system hive is writable, so full rights there succeed while the user hive refuses
        // them.
        EXPECT_EQ(openStatus(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_SIX_RIGHTS), ERROR_SUCCESS);
        EXPECT_EQ(openStatus(*registry, HKEY_CURRENT_USER, "Software\\Wine", KEY_SIX_RIGHTS), ERROR_ACCESS_DENIED);
        // Each write right is refused on its own, not just the combination in KEY_SIX_RIGHTS.
        for (const std::uint32_t right : {KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_CREATE_LINK})
            EXPECT_EQ(openStatus(*registry, HKEY_CURRENT_USER, "Software", right), ERROR_ACCESS_DENIED);
        EXPECT_EQ(openStatus(*registry, HKEY_CURRENT_USER, "Software\\Wine", KEY_READ), ERROR_SUCCESS);
        EXPECT_EQ(stringValue(*registry, HKEY_CURRENT_USER, "Software\\Wine", "A"), "1");
        RegHandle created = 0;
        // Unlike the KEY_READ handle case, createKey is refused here even for a key that already
        // exists.
        EXPECT_EQ(registry->createKey(HKEY_CURRENT_USER, "Software\\Wine", created), ERROR_ACCESS_DENIED);
        EXPECT_EQ(registry->createKey(HKEY_CURRENT_USER, "Software\\New", created), ERROR_ACCESS_DENIED);
        EXPECT_EQ(registry->setValue(HKEY_CURRENT_USER, "x", REG_SZ, storedString(u"x")), ERROR_ACCESS_DENIED);
        EXPECT_EQ(registry->deleteKey(HKEY_CURRENT_USER, "Software\\Wine"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(registry->createLink(HKEY_CURRENT_USER, "L", "\\Registry\\Machine"), ERROR_ACCESS_DENIED);
        // None of the refused calls marks the registry as changed.
        EXPECT_FALSE(registry->hasChanges());
    };
    EXPECT_TRUE(passesInChildProcess(userHiveReadOnly));

    // A folder that cannot be written: the files in it cannot be replaced.
    ASSERT_EQ(::chmod(files().prefix.c_str(), 0555), 0);
    const auto folderReadOnly = [&] {
        auto registry = load();
        ASSERT_TRUE(registry);
        // The system hive file itself is writable, yet write rights are refused because the folder
        // cannot take a replacement file. Reads still succeed.
        EXPECT_EQ(openStatus(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_SIX_RIGHTS), ERROR_ACCESS_DENIED);
        EXPECT_EQ(openStatus(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_READ), ERROR_SUCCESS);
    };
    EXPECT_TRUE(passesInChildProcess(folderReadOnly));
    ::chmod(files().prefix.c_str(), 0755);
}
