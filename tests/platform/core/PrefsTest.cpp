#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"

namespace nyx {
namespace {

TEST(Storage, PreferencesRoundTripThroughTheFile) {
    std::string dir = test::TempDir("prefs");
    {
        Prefs p(dir + "/prefs.json");
        p.SetFloat("masterVolume", 0.3f);
        p.SetInt("qualitysetting", 0);
        p.SetFloat("sens", 1.25f);
    }
    Prefs again(dir + "/prefs.json");
    EXPECT_TRUE(again.HasKey("masterVolume"));
    EXPECT_FLOAT_EQ(again.GetFloat("masterVolume"), 0.3f);
    EXPECT_EQ(again.GetInt("qualitysetting", 7), 0);
    EXPECT_FLOAT_EQ(again.GetFloat("sens"), 1.25f);
    EXPECT_FALSE(again.HasKey("brightness"));
    EXPECT_FLOAT_EQ(again.GetFloat("brightness", 0.5f), 0.5f);
    std::filesystem::remove_all(dir);
}

TEST(Storage, DamagedPreferencesReadAsEmptyAndAreKeptAside) {
    std::string dir = test::TempDir("prefs-bad");
    for (const std::string& junk : std::vector<std::string>{"{\"floats\": {\"sens\": 0.5", "[1,2,3]", std::string("\0\1\2", 3)}) {
        ASSERT_TRUE(Files::WriteTextAtomic(dir + "/prefs.json", junk));
        Log::ClearHistory();
        Prefs p(dir + "/prefs.json");
        EXPECT_FALSE(p.HasKey("sens"));
        EXPECT_TRUE(Log::Contains("damaged"));
        EXPECT_EQ(*Files::ReadText(dir + "/prefs.json.damaged"), junk);
        p.SetFloat("sens", 2);  // a write afterwards produces a good file
        EXPECT_FLOAT_EQ(Prefs(dir + "/prefs.json").GetFloat("sens"), 2.0f);
    }
    std::filesystem::remove_all(dir);
}

TEST(Storage, AtomicWriteLeavesNoTemporaryAndReportsFailure) {
    std::string dir = test::TempDir("atomic");
    ASSERT_TRUE(Files::WriteTextAtomic(dir + "/a.json", "one"));
    ASSERT_TRUE(Files::WriteTextAtomic(dir + "/a.json", "two"));
    EXPECT_EQ(*Files::ReadText(dir + "/a.json"), "two");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    std::string err;
    EXPECT_FALSE(Files::WriteTextAtomic(dir + "/missing/dir/a.json", "x", &err));
    EXPECT_NE(err.find("missing/dir"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nyx
