/*
 * Checks that preferences survive a round trip through their JSON file and that a file which
 * cannot be used never blocks them. Each test works in a temporary directory of its own and
 * removes it at the end. Bad files are put in place before a Prefs object is opened on the path;
 * the test then looks for the log message, the file set aside under a new name, and a store that
 * can be written again. The last test covers the atomic write the others use to set up their
 * files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
        // The scope ends here, so the values below are read by a second object built from the path
        // alone.
        p.SetFloat("sens", 1.25f);
    }
    Prefs again(dir + "/prefs.json");
    EXPECT_TRUE(again.HasKey("masterVolume"));
    EXPECT_FLOAT_EQ(again.GetFloat("masterVolume"), 0.3f);
    // The fallback of 7 shows that a stored 0 is not mistaken for a missing key.
    EXPECT_EQ(again.GetInt("qualitysetting", 7), 0);
    EXPECT_FLOAT_EQ(again.GetFloat("sens"), 1.25f);
    EXPECT_FALSE(again.HasKey("brightness"));
    EXPECT_FLOAT_EQ(again.GetFloat("brightness", 0.5f), 0.5f);
    std::filesystem::remove_all(dir);
}

TEST(Storage, DamagedPreferencesReadAsEmptyAndAreKeptAside) {
    std::string dir = test::TempDir("prefs-bad");
    // JSON cut off midway, valid JSON whose top level is no object, and raw bytes. The length of 3
    // is given because the leading zero byte would otherwise end the string at once.
    const std::vector<std::string> junk{"{\"floats\": {\"sens\": 0.5", "[1,2,3]", std::string("\0\1\2", 3)};
    // In step with junk: the first name has no number and later ones count from 2.
    const char* kept[] = {"/prefs.json.damaged", "/prefs.json.damaged-2", "/prefs.json.damaged-3"};
    for (size_t i = 0; i < junk.size(); ++i) {
        ASSERT_TRUE(Files::WriteTextAtomic(dir + "/prefs.json", junk[i]));
        // Otherwise a message from an earlier round could satisfy the checks below.
        Log::ClearHistory();
        Prefs p(dir + "/prefs.json");
        EXPECT_FALSE(p.HasKey("sens"));
        EXPECT_TRUE(Log::Contains("damaged"));
        EXPECT_TRUE(Log::Contains(kept[i]));
        p.SetFloat("sens", 2);  // a write afterwards produces a good file
        // Opened while p is still alive, so the value must reach the file with SetFloat and not
        // only when p goes away.
        EXPECT_FLOAT_EQ(Prefs(dir + "/prefs.json").GetFloat("sens"), 2.0f);
    }
    // Each damaged file has a name of its own: none overwrites an earlier one.
    for (size_t i = 0; i < junk.size(); ++i)
        EXPECT_EQ(Files::ReadText(dir + kept[i]).value_or("(missing)"), junk[i]) << kept[i];
    std::filesystem::remove_all(dir);
}

TEST(Storage, PreferencesThatAreNoPlainFileAreSetAsideWithTheReason) {
    // A pipe or a link to an endless device must not hold up the start, a directory is no parse
    // error, and a number beyond a float's range is not taken.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a directory"},
        {"huge file",
         [](const std::string& p) {
             // The content is valid, so size alone can be the reason for refusal. The temporary
             // stream closes at the end of this statement, before the file is stretched to
             // 2,097,152 bytes.
             std::ofstream(p) << "{}";
             std::filesystem::resize_file(p, 2u << 20);
         },
         "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case keeps the expected name at plain ".damaged", without a
        // number.
        std::string dir = test::TempDir("prefs-odd");
        c.make(dir + "/prefs.json");
        Log::ClearHistory();
        Prefs p(dir + "/prefs.json");
        EXPECT_FALSE(p.HasKey("sens"));
        EXPECT_TRUE(Log::Contains(c.reason));
        EXPECT_TRUE(Log::Contains("kept as " + dir + "/prefs.json.damaged"));
        EXPECT_TRUE(Files::Present(dir + "/prefs.json.damaged"));
        p.SetFloat("sens", 0.25f);  // and the preferences work again
        EXPECT_FLOAT_EQ(Prefs(dir + "/prefs.json").GetFloat("sens"), 0.25f);
        std::filesystem::remove_all(dir);
    }
    std::string dir = test::TempDir("prefs-range");
    // The largest float is about 3.4e38, so 1e39 does not fit. Only that entry is dropped; its
    // neighbour masterVolume is still read.
    ASSERT_TRUE(Files::WriteTextAtomic(
        dir + "/prefs.json", R"({"floats": {"sens": 1e39, "masterVolume": 0.25}, "ints": {"q": 1e3}})"));
    Prefs p(dir + "/prefs.json");
    EXPECT_FALSE(p.HasKey("sens"));
    EXPECT_FLOAT_EQ(p.GetFloat("masterVolume"), 0.25f);
    std::filesystem::remove_all(dir);
}

TEST(Storage, AtomicWriteLeavesNoTemporaryAndReportsFailure) {
    std::string dir = test::TempDir("atomic");
    ASSERT_TRUE(Files::WriteTextAtomic(dir + "/a.json", "one"));
    // The second write goes over an existing file, which has to be replaced whole.
    ASSERT_TRUE(Files::WriteTextAtomic(dir + "/a.json", "two"));
    EXPECT_EQ(*Files::ReadText(dir + "/a.json"), "two");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    // The one entry is a.json itself; a temporary left by either write would make it more.
    EXPECT_EQ(entries, 1);
    std::string err;
    // Missing directories are not created, and the error text has to name the path.
    EXPECT_FALSE(Files::WriteTextAtomic(dir + "/missing/dir/a.json", "x", &err));
    EXPECT_NE(err.find("missing/dir"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nyx
