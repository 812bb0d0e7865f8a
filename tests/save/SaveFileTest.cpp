// The save file's text: key names and order, numbers, the reading of other key orders and of
// missing keys, and the refusal of damaged text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/EngineFixture.h"
#include "platform/physics/WorldLimits.h"
#include "save/SaveFile.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

::testing::AssertionResult Same(float a, float b) {
    // Comparing the 32-bit patterns is stricter than ==: -0.0f and 0.0f are told apart, and a NaN
    // matches a NaN with the same bits. A sign lost in the text therefore shows up as a failure.
    if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b))
        return ::testing::AssertionSuccess();
    // Hexadecimal floats print the exact value. In short decimal output, two neighbours such as
    // 1.0f and the next float above it would look the same in the message.
    return ::testing::AssertionFailure() << std::hexfloat << a << " != " << b;
}

// The trace carries the vector's name into the failure message, since the same three checks run
// for many different vectors.
void ExpectSame(Vector3 a, Vector3 b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(Same(a.x, b.x));
    EXPECT_TRUE(Same(a.y, b.y));
    EXPECT_TRUE(Same(a.z, b.z));
}

/// Every field equal, floats bit for bit.
void ExpectSame(const SaveData& a, const SaveData& b) {
    ExpectSame(a.playerPosition, b.playerPosition, "playerPosition");
    ExpectSame(a.enemyPosition, b.enemyPosition, "enemyPosition");
    EXPECT_TRUE(Same(a.wait_timer, b.wait_timer));
    EXPECT_EQ(a.enemyStartPoint, b.enemyStartPoint);
    EXPECT_EQ(a.enemyCurrentPoint, b.enemyCurrentPoint);
    ExpectSame(a.monsterAngle, b.monsterAngle, "monsterAngle");
    ExpectSame(a.playerAngle, b.playerAngle, "playerAngle");
    EXPECT_TRUE(Same(a.xAxisMovementRotation, b.xAxisMovementRotation));
    EXPECT_TRUE(Same(a.yAxisMovementRotation, b.yAxisMovementRotation));
    EXPECT_TRUE(Same(a.targetTime, b.targetTime));
    EXPECT_TRUE(Same(a.crAlpha, b.crAlpha));
    EXPECT_EQ(a.awaken, b.awaken);
    EXPECT_EQ(a.chasing, b.chasing);
    EXPECT_EQ(a.ambientColor, b.ambientColor);
    EXPECT_TRUE(Same(a.whisperTime, b.whisperTime));
    EXPECT_TRUE(Same(a.sirenTime, b.sirenTime));
    EXPECT_EQ(a.inventory, b.inventory);
    // The ASSERT leaves this helper when the sizes differ, which keeps the loop from indexing past
    // the end of the shorter list. It returns only from the helper, so the calling test goes on,
    // and the fields after this point stay uncompared.
    ASSERT_EQ(a.itemDatas.size(), b.itemDatas.size());
    for (size_t i = 0; i < a.itemDatas.size(); ++i) {
        SCOPED_TRACE("itemDatas[" + std::to_string(i) + "]");
        EXPECT_EQ(a.itemDatas[i].itemId, b.itemDatas[i].itemId);
        EXPECT_EQ(a.itemDatas[i].placeId, b.itemDatas[i].placeId);
        ExpectSame(a.itemDatas[i].rotation, b.itemDatas[i].rotation, "rotation");
        EXPECT_EQ(a.itemDatas[i].type, b.itemDatas[i].type);
    }
    ASSERT_EQ(a.containerDatas.size(), b.containerDatas.size());
    for (size_t i = 0; i < a.containerDatas.size(); ++i) {
        EXPECT_EQ(a.containerDatas[i].containerId, b.containerDatas[i].containerId);
        EXPECT_EQ(a.containerDatas[i].searched, b.containerDatas[i].searched);
        EXPECT_EQ(a.containerDatas[i].lockType, b.containerDatas[i].lockType);
    }
    ASSERT_EQ(a.skillSaveDatas.size(), b.skillSaveDatas.size());
    for (size_t i = 0; i < a.skillSaveDatas.size(); ++i) {
        EXPECT_EQ(a.skillSaveDatas[i].name, b.skillSaveDatas[i].name);
        ExpectSame(a.skillSaveDatas[i].skillPosition, b.skillSaveDatas[i].skillPosition, "skillPosition");
        ExpectSame(a.skillSaveDatas[i].skillAngle, b.skillSaveDatas[i].skillAngle, "skillAngle");
        EXPECT_TRUE(Same(a.skillSaveDatas[i].time, b.skillSaveDatas[i].time));
    }
    EXPECT_EQ(a.currentLevel, b.currentLevel);
}

/// A session with something in every field.
SaveData Sample() {
    // ambientColor, chasing and sirenTime are not assigned and keep their constructed values,
    // which the exact text below expects as zeros and false. The key order test relies on this too
    // when it erases "ambientColor" and still expects an equal record.
    SaveData d;
    d.playerPosition = {1.5f, 0, -2};
    d.enemyPosition = {0.1f, 1.0062f, 25};
    d.wait_timer = 0.5f;
    d.enemyStartPoint = 14;
    d.enemyCurrentPoint = 3;
    d.monsterAngle = {0, 270, 0};
    d.playerAngle = {0, 90, 0};
    d.xAxisMovementRotation = 12.5f;
    d.yAxisMovementRotation = -7.25f;
    d.targetTime = 41.3f;
    d.crAlpha = 1;
    d.awaken = true;
    d.whisperTime = 3.2f;
    // The carried list holds item ids only. Both ids have their full record in itemDatas on the
    // next line.
    d.inventory = {3, 100};
    d.itemDatas = {{3, 12, {0, 0, 0}, "K"}, {100, 0, {270, 64, 0}, "D"}};
    // The lock type goes into the text as a number: None as 0 and Lockpick as 2.
    d.containerDatas = {{12, true, LockType::None}, {5, false, LockType::Lockpick}};
    d.skillSaveDatas = {{"Freeze", {1, 2, 3}, {0, 180, 0}, 4.75f}};
    d.currentLevel = 2;
    return d;
}

TEST(SaveFile, WritesEveryKeyInRecordOrderWithoutWhitespace) {
    // The adjacent raw strings join into one, and the whole text is compared, so a renamed or
    // moved key or a single added space fails here. Numbers take a short form: -2.0f is written as
    // -2, and 0.1f as 0.1 rather than with the digits a widening to double would add.
    EXPECT_EQ(SaveFile::ToText(Sample()),
              R"({"playerPosition":{"x":1.5,"y":0,"z":-2},"enemyPosition":{"x":0.1,"y":1.0062,"z":25},)"
              R"("wait_timer":0.5,"enemyStartPoint":14,"enemyCurrentPoint":3,)"
              R"("monsterAngle":{"x":0,"y":270,"z":0},"playerAngle":{"x":0,"y":90,"z":0},)"
              R"("xAxisMovementRotation":12.5,"yAxisMovementRotation":-7.25,"targetTime":41.3,"crAlpha":1,)"
              R"("awaken":true,"chasing":false,"ambientColor":{"r":0,"g":0,"b":0,"a":0},)"
              R"("whisperTime":3.2,"sirenTime":0,"inventory":[3,100],)"
              R"("itemDatas":[{"itemId":3,"placeId":12,"rotation":{"x":0,"y":0,"z":0},"type":"K"},)"
              R"({"itemId":100,"placeId":0,"rotation":{"x":270,"y":64,"z":0},"type":"D"}],)"
              R"("containerDatas":[{"containerId":12,"searched":true,"lockType":0},)"
              R"({"containerId":5,"searched":false,"lockType":2}],)"
              R"("skillSaveDatas":[{"name":"Freeze","skillPosition":{"x":1,"y":2,"z":3},)"
              R"("skillAngle":{"x":0,"y":180,"z":0},"time":4.75}],"currentLevel":2})");
    // Nothing carried, no spell: the lists are written empty, the colour still as zeros.
    std::string empty = SaveFile::ToText(SaveData{});
    EXPECT_NE(empty.find(R"("ambientColor":{"r":0,"g":0,"b":0,"a":0})"), std::string::npos);
    EXPECT_NE(empty.find(R"("inventory":[],"itemDatas":[],"containerDatas":[],"skillSaveDatas":[])"),
              std::string::npos);
}

TEST(SaveFile, NumbersReadBackBitForBit) {
    // Values that a decimal detour rounds differently unless read straight into 32 bits.
    const float awkward[] = {0.1f,
                             1.0062f,
                             -5.295f,
                             0.8830507f,
                             359.99997f,
                             1e-7f,
                             1e-40f,
                             3.4e38f,
                             -0.0f,
                             16777216.0f,
                             std::nextafter(1.0f, 2.0f),
                             0.3f};
    for (float f : awkward) {
        SCOPED_TRACE(f);
        // Starting from Sample() again gives every round a complete record in which only the
        // fields set below depend on f.
        SaveData d = Sample();
        // Reading refuses positions outside the world, so a value such as 3.4e38f may not go into
        // playerPosition; Sample's position stays for that round. Angles and times have no such
        // limit here and take all the values.
        if (WorldLimits::InWorld({f, f, f})) d.playerPosition = {f, -f, f * 0.5f};
        // Negating and halving draws more values from each entry. For 1e-40f, which is already
        // subnormal, the half is subnormal too; for -0.0f the three parts are -0, 0 and -0, which
        // only the bitwise comparison can tell apart.
        d.monsterAngle = {f, -f, f * 0.5f};
        d.targetTime = f;
        // This float and the next sit inside list elements, so the nested records are held to the
        // same exactness as the top-level fields.
        d.itemDatas[1].rotation.y = f;
        d.skillSaveDatas[0].time = f;
        SaveData back;
        std::string error;
        // A refused text would leave nothing worth comparing, so the test ends here with the
        // reader's own reason.
        ASSERT_TRUE(SaveFile::FromText(SaveFile::ToText(d), back, error)) << error;
        ExpectSame(d, back);
    }
}

/// The document with its keys (and those of every nested record) in reverse order.
nlohmann::ordered_json Reversed(const nlohmann::ordered_json& j) {
    // List elements keep their places, because their order is data: ExpectSame compares lists
    // index by index. Only the objects inside them are reversed.
    if (j.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& e : j)
            out.push_back(Reversed(e));
        return out;
    }
    // Numbers, strings, booleans and null end the recursion and are returned unchanged.
    if (!j.is_object()) return j;
    // ordered_json keeps keys in insertion order. The plain json type sorts them by name, which
    // would undo the reversal.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    // Inserting from the last key to the first turns {"x","y","z"} into {"z","y","x"}; the
    // recursive call does the same for the value under each key.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        out[*k] = Reversed(j[*k]);
    return out;
}

TEST(SaveFile, ReadsAnyKeyOrderWithoutTheUnreadKeysAndSkipsUnknownOnes) {
    const SaveData original = Sample();
    auto doc = Reversed(nlohmann::ordered_json::parse(SaveFile::ToText(original)));
    // Sample leaves this colour at its constructed value, so losing the key changes nothing in the
    // expected record. playerAngle, erased next, was {0, 90, 0} and has to be reset there.
    doc.erase("ambientColor");
    doc.erase("playerAngle");
    // The unknown value is itself an object holding a list with mixed types and a null, so the
    // reader has to pass over a whole subtree, not just one plain value.
    doc["difficulty"] = {{"level", 3}, {"notes", {1, "two", nullptr}}};
    // An unknown key inside a list element must be skipped as well, without disturbing the known
    // fields next to it.
    doc["itemDatas"][0]["glow"] = true;
    // "currentLevel" is written last, so finding it first proves the reversal took effect. Without
    // this check the test could pass on a document still in its usual order.
    ASSERT_EQ(doc.begin().key(), "currentLevel");  // reordered for real

    SaveData back;
    std::string error;
    // dump(2) adds line breaks and an indent of two spaces, so the reader also meets whitespace
    // that ToText never writes.
    ASSERT_TRUE(SaveFile::FromText(doc.dump(2), back, error)) << error;
    SaveData expected = original;
    expected.playerAngle = {};  // never read back: its absence changes nothing else
    ExpectSame(expected, back);
}

TEST(SaveFile, MissingKeysKeepTheConstructionValues) {
    SaveData back;
    back.currentLevel = 7;  // a fresh record is filled, not this one merged
    std::string error;
    // A null counts as missing, so targetTime keeps its constructed value. The two positions are
    // given because the reader requires them, and their keys are out of the usual order. The empty
    // object in itemDatas still produces a record, which makes the list two long.
    ASSERT_TRUE(
        SaveFile::FromText(R"({"targetTime":null,"itemDatas":[{"itemId":104},{}],"awaken":true,)"
                           R"("enemyPosition":{"x":4,"y":5,"z":6},"playerPosition":{"z":3,"y":2,"x":1}})",
                           back, error))
        << error;
    SaveData expected;
    expected.awaken = true;
    expected.playerPosition = {1, 2, 3};
    expected.enemyPosition = {4, 5, 6};
    expected.itemDatas = {{104, 0, {}, ""}, {}};
    ExpectSame(expected, back);
}

TEST(SaveFile, DamagedTextIsRefusedWithTheReason) {
    const std::string good = SaveFile::ToText(Sample());
    struct Case {
        std::string text;
        std::string reason;
    };
    // Each reason is a fragment to be found in the error, and for a bad value it includes the path
    // to it, such as itemDatas[0].type. The text with the zero byte is built with an explicit
    // length of 4: as a plain C string it would end at once and be tested as an empty file
    // instead.
    const Case cases[] = {
        {"", "the file is empty"},
        {" \n", "the file is empty"},
        {good.substr(0, good.size() / 2), "not a JSON document"},
        {good + "x", "not a JSON document"},
        {std::string("\x00\x01\xff{", 4), "not a JSON document"},
        {"[1,2]", "does not hold a JSON object"},
        {R"({"awaken":1})", R"("awaken" should be true or false)"},
        {R"({"currentLevel":1.5})", R"("currentLevel" should be a whole number)"},
        {R"({"enemyStartPoint":99999999999})", R"("enemyStartPoint" should be a whole number in range)"},
        {R"({"targetTime":"soon"})", R"("targetTime" should be a number)"},
        {R"({"targetTime":1e999})", "number overflow"},
        {R"({"playerPosition":{"x":"1"}})", R"("playerPosition.x" should be a number)"},
        {R"({"playerPosition":[1,2,3]})", R"("playerPosition" should be an object)"},
        {R"({"inventory":[1,"2"]})", R"("inventory[1]" should be a whole number)"},
        {R"({"itemDatas":{"itemId":1}})", R"("itemDatas" should be a list)"},
        {R"({"itemDatas":[{"type":75}]})", R"("itemDatas[0].type" should be a string)"},
        {R"({"containerDatas":[{},{"lockType":3}]})", R"("containerDatas[1].lockType" should be 0, 1 or 2)"},
        {R"({"skillSaveDatas":[{"skillAngle":{"y":true}}]})",
         R"("skillSaveDatas[0].skillAngle.y" should be a number)"},
    };
    // The player's and the monster's places are needed: without them both would start at the
    // origin. Positions far outside the world, and an item id the next summon would overflow, are
    // damage too.
    const Case placeCases[] = {
        {"{}", R"("playerPosition" is missing)"},
        {R"({"playerPosition":{"x":1,"y":2,"z":3}})", R"("enemyPosition" is missing)"},
        {R"({"playerPosition":{"x":1,"z":3},"enemyPosition":{"x":0,"y":0,"z":0}})",
         R"("playerPosition.y" is missing)"},
        {R"({"playerPosition":{"x":-1,"y":3.4028235e38,"z":0.5},"enemyPosition":{"x":0,"y":0,"z":0}})",
         R"("playerPosition" should be a point within 10000)"},
        {R"({"playerPosition":{"x":0,"y":0,"z":0},"enemyPosition":{"x":0,"y":1e38,"z":0}})",
         R"("enemyPosition" should be a point within)"},
        {R"({"playerPosition":{"x":0,"y":0,"z":0},"enemyPosition":{"x":0,"y":0,"z":0},)"
         R"("itemDatas":[{"itemId":2147483647,"type":"D"}]})",
         R"("itemDatas[0].itemId" should be an item id up to 1000000000)"},
        {R"({"playerPosition":{"x":0,"y":0,"z":0},"enemyPosition":{"x":0,"y":0,"z":0},)"
         R"("skillSaveDatas":[{"name":"Freeze","skillPosition":{"x":2e4,"y":0,"z":0}}]})",
         R"("skillSaveDatas[0].skillPosition" should be a point within)"},
    };
    // The other cases hold both places, so that their own fault is the one found.
    const std::string places = R"("playerPosition":{"x":0,"y":0,"z":0},"enemyPosition":{"x":0,"y":0,"z":0},)";
    // The place cases go in as they stand, since missing or bad positions are the very thing they
    // test.
    std::vector<Case> all(std::begin(placeCases), std::end(placeCases));
    for (const Case& c : cases) {
        Case placed = c;
        // A text that already has "playerPosition" may only be given the other place; inserting
        // both would write that key twice.
        bool onePlace = c.text.find("playerPosition") != std::string::npos;
        // rfind with position 0 is a starts-with test, so the empty texts, the binary bytes and
        // [1,2] are left as they are. For the rest, {"awaken":1} becomes
        // {"playerPosition":...,"enemyPosition":...,"awaken":1}; the comma that ends places joins
        // the two parts.
        if (c.text.rfind("{\"", 0) == 0 && !onePlace) placed.text.insert(1, places);
        // The missing place goes in just before the last character, normally the closing brace.
        // The halved text and the one with a trailing x pass through here too, and they remain
        // invalid JSON afterwards.
        if (onePlace) placed.text.insert(placed.text.size() - 1, R"(,"enemyPosition":{"x":0,"y":0,"z":0})");
        all.push_back(placed);
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.text);
        SaveData out;
        // A marker to show whether a refused read touched the record: a reader that filled it, or
        // reset it before failing, would lose the 7.
        out.currentLevel = 7;
        std::string error;
        EXPECT_FALSE(SaveFile::FromText(c.text, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out.currentLevel, 7) << "a refused text leaves the record alone";
    }
}

class SaveFileOnDisk : public test::EngineTest {
protected:
    // Returns the file's raw bytes; binary mode prevents newline translation. A file that cannot
    // be opened yields an empty string, so callers compare the result with text they know is not
    // empty.
    std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SaveFileOnDisk, WritesOneFileInTheDataDirectoryAndReadsItBack) {
    EXPECT_EQ(SaveFile::Path(), dataDir() + "/savedata.json");
    SaveData out;
    std::string error;
    // Having no file is a result of its own, separate from Damaged, so a first start is not
    // mistaken for a broken save.
    EXPECT_EQ(SaveFile::Read(out, error), SaveFile::ReadResult::Missing);
    EXPECT_FALSE(SaveFile::Exists());

    ASSERT_TRUE(SaveFile::Write(Sample(), error)) << error;
    // The second record differs from the first in its level, so the comparisons below can tell
    // that the later write won.
    SaveData second = Sample();
    second.currentLevel = 1;
    ASSERT_TRUE(SaveFile::Write(second, error)) << error;  // the one slot is replaced
    EXPECT_EQ(Slurp(SaveFile::Path()), SaveFile::ToText(second));
    int files = 0;
    // Counts regular files only. Two writes to the one slot must leave a single file, so a
    // leftover temporary would raise the count to 2.
    for (const auto& e : fs::directory_iterator(dataDir()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    ASSERT_EQ(SaveFile::Read(out, error), SaveFile::ReadResult::Loaded) << error;
    ExpectSame(second, out);
}

TEST_F(SaveFileOnDisk, ADamagedFileIsMovedAsideUnderAFreeName) {
    std::string error;
    // Two rounds are needed: the second finds the first round's kept name already taken and has to
    // choose another.
    for (std::string junk : {"{\"awaken\":", "]["}) {
        // The stream is a temporary that closes at the end of this statement, so the junk is fully
        // on disk before Read opens the file.
        std::ofstream(SaveFile::Path(), std::ios::binary) << junk;
        SaveData out;
        ASSERT_EQ(SaveFile::Read(out, error), SaveFile::ReadResult::Damaged);
        EXPECT_NE(error.find(SaveFile::Path()), std::string::npos) << error;
        // KeepAside returns the path the file was moved to, and an empty string stands for
        // failure. The bytes must survive the move unchanged, and the save slot must be free
        // afterwards.
        std::string kept = SaveFile::KeepAside(error);
        ASSERT_FALSE(kept.empty()) << error;
        EXPECT_EQ(Slurp(kept), junk);
        EXPECT_FALSE(SaveFile::Exists());
    }
    // The first file keeps the plain suffix and the second gets -2, so an earlier damaged file is
    // not overwritten by a later one.
    EXPECT_TRUE(fs::exists(dataDir() + "/savedata.json.damaged"));
    EXPECT_TRUE(fs::exists(dataDir() + "/savedata.json.damaged-2"));
}

}  // namespace
}  // namespace nyx
