/*
 * Exercises the preferences store, the notification centre and the helpers that keep files and
 * folders private, working on real files below the current data root. The store and the centre are
 * process-wide objects, and the data root decides where the preferences file lands, so a test that
 * moves the root puts it back. The permission tests follow one path: make a file or folder with
 * known mode bits, call the helper or the store, then read the bits back from the file system.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Foundation.h"
#include "platform/core/PrivateFiles.h"
#include "platform/ui/Device.h"

// Sets one value of each kind, writes them out and loads them again. synchronize has to succeed
// before reload, since the reads that follow are about stored values and not about those just set.
TEST(UserDefaults, ValuesPersistAcrossReload) {
    auto& d = NSUserDefaults::standardUserDefaults();
    d.setString("u_deviceIMEI", "ABC-123");
    d.setBool("CTD", true);
    d.setInteger("radius_value", 250);
    d.setDouble("ratio", 0.5);
    // The byte 255 never occurs in UTF-8, so data put into a JSON file as plain characters would
    // not come back equal.
    d.setData("userDefauld", {1, 2, 255});
    d.setJson("list", R"(["a",{"b":1}])");
    ASSERT_TRUE(d.synchronize());
    d.reload();
    EXPECT_EQ(d.stringForKey("u_deviceIMEI").value_or(""), "ABC-123");
    EXPECT_TRUE(d.boolForKey("CTD"));
    EXPECT_EQ(d.integerForKey("radius_value"), 250);
    EXPECT_DOUBLE_EQ(d.doubleForKey("ratio"), 0.5);
    EXPECT_EQ(d.dataForKey("userDefauld").value(), (std::vector<uint8_t>{1, 2, 255}));
    EXPECT_EQ(d.jsonForKey("list").value_or(""), R"(["a",{"b":1}])");
    // A missing string is an empty optional, but a missing bool is plain false, so boolForKey
    // alone cannot tell it from a stored false.
    EXPECT_FALSE(d.stringForKey("missing").has_value());
    EXPECT_FALSE(d.boolForKey("missing"));
    d.removeObjectForKey("CTD");
    EXPECT_FALSE(d.hasKey("CTD"));
}

TEST(UserDefaults, OnlyTheUserMayReadTheFile) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(DevicePaths::preferencesDirectory()) / "user-defaults.json";
    // A side file left by an older version, readable by everyone.
    { std::ofstream(file.string() + ".tmp") << "{}"; }
    // Opening an existing file for writing keeps its mode. A store that reused this side file and
    // renamed it would carry 0644 over to the real file.
    fs::permissions(file.string() + ".tmp", fs::perms(0644));
    auto& d = NSUserDefaults::standardUserDefaults();
    d.setString("userDefauld", "encrypted credentials");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    // No synchronize is called here: the value is expected after reload on the strength of
    // setString alone.
    d.reload();
    EXPECT_EQ(d.stringForKey("userDefauld").value_or(""), "encrypted credentials");
}

// Four starting points: no file gives an empty one with 0600, 0664 is cut to 0600, 0444 is cut to
// 0400, and a folder is refused.
TEST(PrivateFiles, EnsureCreatesOrNarrowsButNeverWidens) {
    namespace fs = std::filesystem;
    fs::path dir = DevicePaths::documentsDirectory();
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;

    EXPECT_TRUE(PrivateFiles::ensure((dir / "new").string()));
    EXPECT_EQ(mode(dir / "new"), userOnly);
    EXPECT_EQ(fs::file_size(dir / "new"), 0u);

    { std::ofstream(dir / "old") << "rows"; }
    fs::permissions(dir / "old", fs::perms(0664));
    EXPECT_TRUE(PrivateFiles::ensure((dir / "old").string()));
    EXPECT_EQ(mode(dir / "old"), userOnly);
    // Still the four bytes of "rows": narrowing the mode must not truncate the file.
    EXPECT_EQ(fs::file_size(dir / "old"), 4u);

    { std::ofstream(dir / "readOnly") << "x"; }
    fs::permissions(dir / "readOnly", fs::perms(0444));
    EXPECT_TRUE(PrivateFiles::ensure((dir / "readOnly").string()));
    // 0444 masked with 0600 leaves 0400. The owner's missing write bit is not added.
    EXPECT_EQ(mode(dir / "readOnly"), fs::perms::owner_read);

    fs::create_directories(dir / "folder");
    EXPECT_FALSE(PrivateFiles::ensure((dir / "folder").string()));
}

TEST(NotificationCenter, PostReachesObserversOfTheNameUntilRemoved) {
    auto& c = NSNotificationCenter::defaultCenter();
    int count = 0;
    std::string info;
    // Its address alone matters, as the key for the later removal, so it is given no value.
    int owner;
    c.addObserverForName("Have a new notify", [&](const NSNotification& n) {
        ++count;
        if (n.userInfo.count("k")) info = n.userInfo.at("k");
    }, &owner);
    // Adding 100 makes a post that reaches the wrong name visible: count would be 101 instead of
    // 1.
    c.addObserverForName("Other", [&](const NSNotification&) { count += 100; });
    c.postNotificationName("Have a new notify", {}, {{"k", "v"}});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(info, "v");
    c.removeObserverOwner(&owner);
    c.postNotificationName("Have a new notify");
    EXPECT_EQ(count, 1);
    // The second post reached no observer, yet its name is recorded too.
    EXPECT_EQ(c.postedNames().size(), 2u);
}

TEST(PrivateFiles, TheDataFolderItsSubfoldersAndItsFilesAreTheUsersAlone) {
    namespace fs = std::filesystem;
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::path previous = DevicePaths::dataRoot();
    // A data root of an older version, open to everyone, and one not made yet.
    fs::path older = previous / "older-root";
    fs::create_directories(older);
    fs::permissions(older, fs::perms(0755));
    for (const fs::path& root : {older, previous / "new" / "root"}) {
        SCOPED_TRACE(root.string());
        DevicePaths::setDataRoot(root.string());
        // The returned paths are dropped; what matters is what the calls leave below the root for
        // the walk further down.
        DevicePaths::documentsDirectory();
        DevicePaths::temporaryDirectory();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("u_deviceIMEI", "ABC-123");
        ASSERT_TRUE(defaults.synchronize());
        UIDevice::currentDevice().identifierForVendor();
        // Folders get 0700 and not 0600, because a folder without the execute bit cannot be
        // entered.
        EXPECT_EQ(mode(root), fs::perms::owner_all);
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            SCOPED_TRACE(entry.path().string());
            if (entry.is_directory()) {
                EXPECT_EQ(mode(entry.path()), fs::perms::owner_all);
            } else {
                EXPECT_EQ(mode(entry.path()), userOnly);
                ++files;
            }
        }
        // Without this lower bound the walk would also pass on a root that holds no files.
        EXPECT_GE(files, 2u) << "the user defaults and the installation's identifier";
    }
    // The walk starts below the root, so this parent, made on the way to "new/root", is not
    // visited there.
    EXPECT_EQ(mode(previous / "new"), fs::perms::owner_all) << "a level made on the way is private too";
    DevicePaths::setDataRoot(previous.string());
}

// "open" existed with 0755 and keeps it, while "a", made on the way to "b", gets 0700. A plain
// file is refused both as the folder itself and as a parent.
TEST(PrivateFiles, EnsureFolderRefusesAFileAndLeavesExistingParentsAlone) {
    namespace fs = std::filesystem;
    fs::path dir = DevicePaths::temporaryDirectory();
    fs::create_directories(dir / "open");
    fs::permissions(dir / "open", fs::perms(0755));
    EXPECT_TRUE(PrivateFiles::ensureFolder((dir / "open" / "a" / "b").string()));
    EXPECT_EQ(fs::status(dir / "open").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::status(dir / "open" / "a").permissions() & fs::perms::all, fs::perms::owner_all);
    { std::ofstream(dir / "plain") << "x"; }
    EXPECT_FALSE(PrivateFiles::ensureFolder((dir / "plain").string()));
    EXPECT_FALSE(PrivateFiles::ensureFolder((dir / "plain" / "below").string()));
}
