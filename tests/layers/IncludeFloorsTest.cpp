// The source tree keeps its floors, and the check finds a break of them in a
// small tree made for the purpose.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/layers/IncludeFloors.h"

namespace fs = std::filesystem;

namespace {

// Puts each finding on its own line for the failure message; no findings give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Runs the check over the real tree at test time, so a wrong #include in a file far from this one
// fails here. FIELDAPP_SOURCE_ROOT is not defined in this file; the build has to supply it as
// something a filesystem path can be made from.
TEST(SourceFloors, EveryIncludeRunsDownAndNoFoldersCircle) {
    auto findings = IncludeFloors::check(FIELDAPP_SOURCE_ROOT);
    EXPECT_TRUE(findings.empty()) << joined(findings);
}

// A small tree: the libraries of its CMakeLists.txt and its files.
class IncludeFloorsCheck : public ::testing::Test {
protected:
    // googletest calls this once before each test, and the tests with a case table call it again
    // for each case. That works because it deletes the old tree before it writes the new one.
    void SetUp() override {
        // Named after the running test, so two tests of this fixture running at the same time in
        // separate processes do not delete each other's tree.
        root = fs::temp_directory_path() /
               ("include-floors-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A missing directory is no error for remove_all, so this also covers the first run and
        // clears what an aborted run left behind.
        fs::remove_all(root);
        // The second argument of each line is the folder, which is how platform/core and
        // platform/ui become two folders under one top-level name. map stands before plotting, so
        // plotting may include map but not the reverse. app is in no line and counts as its
        // top-level folder.
        write("CMakeLists.txt",
              "fieldapp_library(platform_core platform/core Threads::Threads)\n"
              "fieldapp_library(platform_ui platform/ui platform_core)\n"
              "fieldapp_library(foundation foundation platform_ui)\n"
              "fieldapp_library(objects objects foundation)\n"
              "fieldapp_library(shell shell objects foundation)\n"
              "fieldapp_library(map map shell objects)\n"
              "fieldapp_library(plotting plotting map objects)\n"
              "fieldapp_library(diary diary objects)\n");
        write("platform/core/Clock.h", "#pragma once\n");
        write("platform/ui/UIView.h", "#pragma once\n#include \"platform/core/Clock.h\"\n");
        write("foundation/Settings.h", "#pragma once\n#include \"platform/ui/UIView.h\"\n");
        // The include in angle brackets is there to be passed over; only the quoted ones count.
        write("objects/ObjectProxy.h", "#pragma once\n#include \"foundation/Settings.h\"\n#include <vector>\n");
        write("shell/Menu.h", "#pragma once\n#include \"objects/ObjectProxy.h\"\n");
        // "Local.h" names no folder and is written nowhere in this tree, yet the unbroken tree
        // must give no findings.
        write("map/MapScreen.h", "#pragma once\n#include \"shell/Menu.h\"\n#include \"Local.h\"\n");
        write("map/MapScreen.cpp", "#include \"map/MapScreen.h\"\n");
        // The one include from one feature folder to another in the base tree; two of the circle
        // cases close their circle through it.
        write("plotting/Pole.cpp", "#include \"map/MapScreen.h\"\n");
        write("diary/Diary.cpp", "#include \"objects/ObjectProxy.h\"\n");
        // Neither diary/Diary.h nor plotting/Pole.h is ever written, so an include has to be
        // judged by its path alone.
        write("app/main.cpp", "#include \"diary/Diary.h\"\n#include \"plotting/Pole.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the missing folders, the root included, and replaces a file that is already there.
    // The stream is a temporary, so the text is flushed and closed when the statement ends, before
    // a check can read it.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }

    fs::path root;
};

TEST_F(IncludeFloorsCheck, ATreeThatKeepsItsFloorsHasNoFindings) {
    EXPECT_EQ(IncludeFloors::check(root), std::vector<std::string>());
}

TEST_F(IncludeFloorsCheck, AnUpwardIncludeIsReported) {
    struct Case {
        const char* name;
        std::string file;
        // The whole new content of the file: the cases that write objects/ObjectProxy.h drop its
        // include of foundation/Settings.h.
        std::string text;
        std::string finding;
    } cases[] = {
        {"objects to a feature folder", "objects/ObjectProxy.h", "#pragma once\n#include \"diary/DiaryMembers.h\"\n",
         "objects/ObjectProxy.h includes diary/DiaryMembers.h of a higher floor (feature folders above objects)"},
        {"under __has_include", "objects/ObjectProxy.h",
         "#if __has_include(\"diary/DiaryMembers.h\")\n  #  include \"diary/DiaryMembers.h\"\n#endif\n",
         "objects/ObjectProxy.h includes diary/DiaryMembers.h of a higher floor (feature folders above objects)"},
        {"foundation to shell", "foundation/Settings.cpp", "#include \"shell/Menu.h\"\n",
         "foundation/Settings.cpp includes shell/Menu.h of a higher floor (shell above foundation)"},
        {"a feature folder to the console", "map/MapScreen.cpp", "#include \"console/Commands.h\"\n",
         "map/MapScreen.cpp includes console/Commands.h of a higher floor (console and demo above feature folders)"},
        {"the platform to the application", "platform/ui/UIView.cpp", "#include \"app/main.h\"\n",
         "platform/ui/UIView.cpp includes app/main.h of a higher floor (app above platform)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the unbroken tree again; otherwise the foundation/Settings.cpp of the third
        // case would still be there in the fourth.
        SetUp();
        write(c.file, c.text);
        auto findings = IncludeFloors::check(root);
        // Calling front() on an empty vector is undefined, so the test has to stop here when
        // nothing is found.
        ASSERT_FALSE(findings.empty());
        // Only the first line is compared. With diary/Diary.cpp including objects/ObjectProxy.h,
        // the first two cases also make a circle, so more lines may follow.
        EXPECT_EQ(findings.front(), c.finding);
    }
}

TEST_F(IncludeFloorsCheck, ACircleBetweenFoldersIsReported) {
    struct Case {
        const char* name;
        // Files added to the base tree, path to content. Together with includes already there they
        // close the circle: map/Pins.cpp alone is enough for map and plotting, the round of three
        // needs two new files.
        std::map<std::string, std::string> files;
        std::string finding;
    } cases[] = {
        {"two feature folders",
         {{"map/Pins.cpp", "#include \"plotting/PoleRecord.h\"\n"}},
         "circle between folders map → plotting → map: map/Pins.cpp includes plotting/PoleRecord.h; "
         "plotting/Pole.cpp includes map/MapScreen.h"},
        {"round three folders",
         {{"map/Diaries.cpp", "#include \"diary/Diary.h\"\n"}, {"diary/Poles.cpp", "#include \"plotting/Pole.h\"\n"}},
         "circle between folders diary → plotting → map → diary: diary/Poles.cpp includes plotting/Pole.h; "
         "plotting/Pole.cpp includes map/MapScreen.h; map/Diaries.cpp includes diary/Diary.h"},
        {"two platform modules",
         {{"platform/core/Views.cpp", "#include \"platform/ui/UIView.h\"\n"}},
         "circle between folders platform/core → platform/ui → platform/core: platform/core/Views.cpp includes "
         "platform/ui/UIView.h; platform/ui/UIView.h includes platform/core/Clock.h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [path, text] : c.files) write(path, text);
        // The whole list is compared: a circle gives a single line, not one for each folder on it.
        // The expected lines start at the alphabetically first folder, so the round of three
        // starts at diary although map is linked earlier.
        EXPECT_EQ(IncludeFloors::check(root), std::vector<std::string>{c.finding});
    }
}

TEST(IncludeFloorsOrder, FloorsRunFromThePlatformToTheTests) {
    std::vector<std::string> lowToHigh = {"platform/ui/UIView.h",       "foundation/requests/BaseProxy.h",
                                          "objects/ObjectProxy.h",      "shell/SearchViewDelegate.h",
                                          "map/SearchViewController.h", "console/Console.h",
                                          "app/app/main.cpp",           "tests/support/FakeBackend.h"};
    // Each path is compared with the one before it, so seven strict steps prove the order of all
    // eight. floorOf takes only the path; no such file has to exist.
    for (size_t i = 1; i < lowToHigh.size(); ++i)
        EXPECT_LT(IncludeFloors::floorOf(lowToHigh[i - 1]), IncludeFloors::floorOf(lowToHigh[i])) << lowToHigh[i];
    // Neither folder is a named floor, so both fall to the feature floor, however deep the path
    // is.
    EXPECT_EQ(IncludeFloors::floorOf("checklists/hub/ChecklistMapScreen.h"),
              IncludeFloors::floorOf("star_rating/StarPopRateProxy.h"));
    EXPECT_EQ(IncludeFloors::floorOf("demo/DemoService.h"), IncludeFloors::floorOf("console/Console.h"));
}

}  // namespace
