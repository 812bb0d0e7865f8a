/*
 * Turns a SaveData into JSON text and back, and keeps that text in one file under the persistent
 * data path. Saving runs from Write through ToText and the Writer to an atomic file write. Loading
 * runs from SaveFile::Read through FromText to the typed Read overloads, which call each other
 * through Field and carry a key path such as itemDatas[2].rotation for error messages. A value of
 * the wrong kind or range throws Damaged, which FromText turns into a message. The caller's record
 * is replaced only once the whole document has been accepted.
 */
#include "save/SaveFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/physics/WorldLimits.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {

// ---- Writing ----------------------------------------------------------------------------------
// The document is written by hand: the key order is fixed, and floats go through to_chars, whose
// output is the shortest text that reads back to the same 32-bit value.

class Writer {
public:
    std::string text;

    // One flag is enough for all nesting levels: opening sets it so the first key gets no comma,
    // and closing clears it because the enclosing object or array now holds at least one entry.
    void Begin() {
        text += '{';
        first_ = true;
    }
    void End() {
        text += '}';
        first_ = false;
    }
    // The key is copied without escaping, so it must be a plain name with no quotes, backslashes
    // or control characters.
    void Key(const char* k) {
        if (!first_) text += ',';
        first_ = false;
        text += '"';
        text += k;
        text += "\":";
    }
    void BeginArray() {
        text += '[';
        first_ = true;
    }
    void EndArray() {
        text += ']';
        first_ = false;
    }
    // For the numbers 1 and 2 the calls are Element, Number, Done, Element, Number, Done. Done
    // clears the flag, so the second Element writes the comma; without it the text would read 12.
    void Element() {
        if (!first_) text += ',';
        first_ = true;  // a record element opens with Begin(); a number element calls Done()
    }
    void Done() { first_ = false; }

    void Number(float f, const char* key) {
        if (!std::isfinite(f)) {
            // JSON has no such numbers; a position or timer that went bad restores as 0.
            Log::Warning(std::string("save: ") + key + " is not a finite number; written as 0");
            f = 0;
        }
        if (f == 0 && std::signbit(f)) {
            text += "-0.0";  // "-0" would read back as the integer 0
            return;
        }
        // The shortest form of a 32-bit float fits well within 32 characters, so the error code is
        // not checked. to_chars adds no terminating zero, hence the append by range.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        text.append(buf, r.ptr);
    }
    void Number(int i) { text += std::to_string(i); }
    void Bool(bool b) { text += b ? "true" : "false"; }
    // The library adds the quotes and escapes. The replace handler puts a substitute character in
    // place of invalid UTF-8, where the default would throw and abort the save.
    void String(const std::string& s) {
        text += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    void Field(const char* k, float f) {
        Key(k);
        Number(f, k);
    }
    void Field(const char* k, int i) {
        Key(k);
        Number(i);
    }
    // Pass text as a std::string: a string literal given as the value would choose this overload,
    // because pointer to bool ranks above the conversion to std::string.
    void Field(const char* k, bool b) {
        Key(k);
        Bool(b);
    }
    void Field(const char* k, const std::string& s) {
        Key(k);
        String(s);
    }
    void Field(const char* k, Vector3 v) {
        Key(k);
        Begin();
        Field("x", v.x);
        Field("y", v.y);
        Field("z", v.z);
        End();
    }
    void Field(const char* k, Color c) {
        Key(k);
        Begin();
        Field("r", c.r);
        Field("g", c.g);
        Field("b", c.b);
        Field("a", c.a);
        End();
    }

private:
    bool first_ = true;
};

// The key names in the WriteRecord overloads must match those in the Read overloads below. A
// mismatch raises no error on loading, since a key that is not found just leaves the default.
void WriteRecord(Writer& w, const ItemData& d) {
    w.Begin();
    w.Field("itemId", d.itemId);
    w.Field("placeId", d.placeId);
    w.Field("rotation", d.rotation);
    w.Field("type", d.type);
    w.End();
}

void WriteRecord(Writer& w, const ContainerData& d) {
    w.Begin();
    w.Field("containerId", d.containerId);
    w.Field("searched", d.searched);
    w.Field("lockType", static_cast<int>(d.lockType));
    w.End();
}

void WriteRecord(Writer& w, const SkillSaveData& d) {
    w.Begin();
    w.Field("name", d.name);
    w.Field("skillPosition", d.skillPosition);
    w.Field("skillAngle", d.skillAngle);
    w.Field("time", d.time);
    w.End();
}

// The element type picks the WriteRecord overload. An empty list is still written, as [].
template <class R>
void WriteList(Writer& w, const char* key, const std::vector<R>& list) {
    w.Key(key);
    w.BeginArray();
    for (const R& r : list) {
        w.Element();
        WriteRecord(w, r);
    }
    w.EndArray();
}

// ---- Reading ----------------------------------------------------------------------------------
// Parsed with a JSON type whose floats are 32-bit, so each number is read by strtof straight from
// its text: a bit-exact round trip of what the writer wrote.

using FloatJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Marks text that parses as JSON but does not hold a valid save. Its message is shown to the
// caller unchanged, so it has to name the key and what was expected.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& at, const char* expected) {
    throw Damaged("\"" + at + "\" should be " + expected);
}

// The parser stores 7 as unsigned, -7 as signed, and 7.0 or an integer too big for 64 bits as a
// float, so all three forms are handled. 7.0 is accepted and 7.5 is refused.
void Read(const FloatJson& v, const std::string& at, int& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) Fail(at, "a whole number in range");
        out = static_cast<int>(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) Fail(at, "a whole number in range");
        out = static_cast<int>(i);
    } else if (v.is_number_float()) {
        float f = v.get<float>();
        // The limit stays below INT_MAX because INT_MAX itself rounds up to 2147483648 as a float,
        // and casting that to int would overflow.
        if (!std::isfinite(f) || f != std::trunc(f) || std::fabs(f) > 2.1e9f) Fail(at, "a whole number");
        out = static_cast<int>(f);
    } else {
        Fail(at, "a whole number");
    }
}

// Integers must be accepted too: the writer puts out 5.0 as 5, which the parser does not store as
// a float.
void Read(const FloatJson& v, const std::string& at, float& out) {
    if (!v.is_number()) Fail(at, "a number");
    float f = v.get<float>();
    if (!std::isfinite(f)) Fail(at, "a finite number");
    out = f;
}

void Read(const FloatJson& v, const std::string& at, bool& out) {
    if (!v.is_boolean()) Fail(at, "true or false");
    out = v.get<bool>();
}

void Read(const FloatJson& v, const std::string& at, std::string& out) {
    if (!v.is_string()) Fail(at, "a string");
    out = v.get<std::string>();
}

void Read(const FloatJson& v, const std::string& at, LockType& out) {
    int i = 0;
    Read(v, at, i);
    // The range is checked before the cast so that no value outside it becomes a LockType. A
    // further lock type needs this bound raised, or saves that contain it will be refused.
    if (i < 0 || i > 2) Fail(at, "0, 1 or 2");
    out = static_cast<LockType>(i);
}

// These must be declared before Field. Its call to Read finds overloads by ordinary lookup where
// the template is defined, and argument-dependent lookup does not reach into this unnamed
// namespace. A new record type needs its declaration here as well.
void Read(const FloatJson& v, const std::string& at, Vector3& out);
void Read(const FloatJson& v, const std::string& at, Color& out);
void Read(const FloatJson& v, const std::string& at, ItemData& out);
void Read(const FloatJson& v, const std::string& at, ContainerData& out);
void Read(const FloatJson& v, const std::string& at, SkillSaveData& out);
template <class T>
void Read(const FloatJson& v, const std::string& at, std::vector<T>& out);

/// A key that is present (and not null) is read; a missing one leaves the field alone.
template <class T>
void Field(const FloatJson& obj, const std::string& at, const char* key, T& out) {
    // The default from SaveData stands in for an absent key, so a save without currentLevel loads
    // with 0 there.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    Read(*it, at.empty() ? key : at + "." + key, out);
}

void RequireObject(const FloatJson& v, const std::string& at) {
    if (!v.is_object()) Fail(at, "an object");
}

// Coordinates may be left out here and keep their defaults, which suits angles; ReadPosition adds
// the stricter rule for places in the world.
void Read(const FloatJson& v, const std::string& at, Vector3& out) {
    RequireObject(v, at);
    Field(v, at, "x", out.x);
    Field(v, at, "y", out.y);
    Field(v, at, "z", out.z);
}

/// A position: all three coordinates, inside the world (a point beyond it would break the physics).
void ReadPosition(const FloatJson& obj, const std::string& at, const char* key, Vector3& out, bool required) {
    std::string where = at.empty() ? key : at + "." + key;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required) throw Damaged("\"" + where + "\" is missing");
        return;
    }
    // Read comes first because it refuses anything but an object. In the loop, contains has to run
    // before the lookup, since the const operator[] must not be given a key that is absent.
    Read(*it, where, out);
    for (const char* c : {"x", "y", "z"})
        if (!it->contains(c) || (*it)[c].is_null()) throw Damaged("\"" + where + "." + c + "\" is missing");
    if (!WorldLimits::InWorld(out))
        Fail(where, ("a point within " + std::to_string(static_cast<int>(WorldLimits::kMaxCoordinate)) +
                     " of the origin on each axis")
                        .c_str());
}

void Read(const FloatJson& v, const std::string& at, Color& out) {
    RequireObject(v, at);
    Field(v, at, "r", out.r);
    Field(v, at, "g", out.g);
    Field(v, at, "b", out.b);
    Field(v, at, "a", out.a);
}

void Read(const FloatJson& v, const std::string& at, ItemData& out) {
    RequireObject(v, at);
    Field(v, at, "itemId", out.itemId);
    // Summoned items count up from their first id; one near the top would overflow the next.
    if (out.itemId > SaveFile::kMaxItemId)
        Fail(at + ".itemId", ("an item id up to " + std::to_string(SaveFile::kMaxItemId)).c_str());
    Field(v, at, "placeId", out.placeId);
    Field(v, at, "rotation", out.rotation);
    Field(v, at, "type", out.type);
}

void Read(const FloatJson& v, const std::string& at, ContainerData& out) {
    RequireObject(v, at);
    Field(v, at, "containerId", out.containerId);
    Field(v, at, "searched", out.searched);
    Field(v, at, "lockType", out.lockType);
}

void Read(const FloatJson& v, const std::string& at, SkillSaveData& out) {
    RequireObject(v, at);
    Field(v, at, "name", out.name);
    // Optional here: an absent position leaves the default, but one that is present must be
    // complete and inside the world.
    ReadPosition(v, at, "skillPosition", out.skillPosition, false);
    Field(v, at, "skillAngle", out.skillAngle);
    Field(v, at, "time", out.time);
}

// Elements start from their defaults, so keys may be missing inside a record. A null element is
// not skipped the way a null key is: [1, null] fails for a list of ints, naming index 1. The
// target list is replaced only after every element has been read.
template <class T>
void Read(const FloatJson& v, const std::string& at, std::vector<T>& out) {
    if (!v.is_array()) Fail(at, "a list");
    std::vector<T> list;
    list.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        T element{};
        Read(v[i], at + "[" + std::to_string(i) + "]", element);
        list.push_back(std::move(element));
    }
    out = std::move(list);
}

std::string ParseMessage(const std::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    std::string m = e.what();
    // rfind with position 0 tests only the start of the message, so a bracket later in the text
    // does not cause a cut.
    if (auto p = m.find("] "); m.rfind("[json.exception", 0) == 0 && p != std::string::npos)
        m.erase(0, p + 2);
    return m;
}

}  // namespace

// The two parts are joined as they are, with no separator added here.
std::string SaveFile::Path() {
    return PersistentDataPath() + kFileName;
}

bool SaveFile::Exists() {
    return Files::Exists(Path());
}

// The order of the calls is the order of the keys in the file. A field added here needs its
// counterpart in FromText, or it is written and then ignored on loading.
std::string SaveFile::ToText(const SaveData& d) {
    Writer w;
    w.Begin();
    w.Field("playerPosition", d.playerPosition);
    w.Field("enemyPosition", d.enemyPosition);
    w.Field("wait_timer", d.wait_timer);
    w.Field("enemyStartPoint", d.enemyStartPoint);
    w.Field("enemyCurrentPoint", d.enemyCurrentPoint);
    w.Field("monsterAngle", d.monsterAngle);
    w.Field("playerAngle", d.playerAngle);
    w.Field("xAxisMovementRotation", d.xAxisMovementRotation);
    w.Field("yAxisMovementRotation", d.yAxisMovementRotation);
    w.Field("targetTime", d.targetTime);
    w.Field("crAlpha", d.crAlpha);
    w.Field("awaken", d.awaken);
    w.Field("chasing", d.chasing);
    w.Field("ambientColor", d.ambientColor);
    w.Field("whisperTime", d.whisperTime);
    w.Field("sirenTime", d.sirenTime);
    w.Key("inventory");
    w.BeginArray();
    // Plain ints have no WriteRecord, so this loop does the work of WriteList and calls Done
    // itself.
    for (int id : d.inventory) {
        w.Element();
        w.Number(id);
        w.Done();
    }
    w.EndArray();
    WriteList(w, "itemDatas", d.itemDatas);
    WriteList(w, "containerDatas", d.containerDatas);
    WriteList(w, "skillSaveDatas", d.skillSaveDatas);
    w.Field("currentLevel", d.currentLevel);
    w.End();
    // The move is explicit because text is a member of a local, which a return statement would
    // otherwise copy.
    return std::move(w.text);
}

// On failure, returns false with the reason in error and leaves out as it was.
bool SaveFile::FromText(std::string_view text, SaveData& out, std::string& error) {
    // Blank text is caught ahead of the parser to give a plainer message than a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "the file is empty";
        return false;
    }
    try {
        FloatJson doc = FloatJson::parse(text);
        if (!doc.is_object()) throw Damaged("the file does not hold a JSON object");
        // Everything is read into this local record, so a fault in the last key cannot leave the
        // caller with a half-loaded session.
        SaveData d;
        // Without these two the player and the monster would both start at the origin.
        ReadPosition(doc, "", "playerPosition", d.playerPosition, true);
        ReadPosition(doc, "", "enemyPosition", d.enemyPosition, true);
        Field(doc, "", "wait_timer", d.wait_timer);
        Field(doc, "", "enemyStartPoint", d.enemyStartPoint);
        Field(doc, "", "enemyCurrentPoint", d.enemyCurrentPoint);
        Field(doc, "", "monsterAngle", d.monsterAngle);
        Field(doc, "", "playerAngle", d.playerAngle);
        Field(doc, "", "xAxisMovementRotation", d.xAxisMovementRotation);
        Field(doc, "", "yAxisMovementRotation", d.yAxisMovementRotation);
        Field(doc, "", "targetTime", d.targetTime);
        Field(doc, "", "crAlpha", d.crAlpha);
        Field(doc, "", "awaken", d.awaken);
        Field(doc, "", "chasing", d.chasing);
        Field(doc, "", "ambientColor", d.ambientColor);
        Field(doc, "", "whisperTime", d.whisperTime);
        Field(doc, "", "sirenTime", d.sirenTime);
        Field(doc, "", "inventory", d.inventory);
        Field(doc, "", "itemDatas", d.itemDatas);
        Field(doc, "", "containerDatas", d.containerDatas);
        Field(doc, "", "skillSaveDatas", d.skillSaveDatas);
        Field(doc, "", "currentLevel", d.currentLevel);
        out = std::move(d);
        return true;
    } catch (const FloatJson::parse_error& e) {
        // parse_error derives from the library's general exception, so this handler has to stand
        // before that one to add its own prefix.
        error = "not a JSON document: " + ParseMessage(e);
    } catch (const Damaged& e) {
        error = e.what();
    } catch (const FloatJson::exception& e) {
        // Reached by library errors other than syntax ones, such as a number too large for a
        // 32-bit float, like 1e99.
        error = ParseMessage(e);
    }
    return false;
}

// The directory is created first so that the write has a place to go, and the text is complete in
// memory before the file call begins.
bool SaveFile::Write(const SaveData& data, std::string& error) {
    Files::CreateDirectories(PersistentDataPath());
    return Files::WriteTextAtomic(Path(), ToText(data), &error);
}

// The result tells apart no file, a file that could not be read and a file with bad content. Each
// failure message starts with the path, and out changes only when the result is Loaded.
SaveFile::ReadResult SaveFile::Read(SaveData& out, std::string& error) {
    const std::string path = Path();
    if (!Files::Present(path)) {
        error = path + ": there is no saved game";
        return ReadResult::Missing;
    }
    std::string why;
    // kMaxBytes is passed as the limit for the read, and a refusal comes back as Unreadable, not
    // Damaged.
    std::optional<std::string> text = Files::ReadText(path, &why, kMaxBytes);
    if (!text) {
        error = path + ": the file could not be read (" + why + ")";
        return ReadResult::Unreadable;
    }
    if (!FromText(*text, out, why)) {
        error = path + ": " + why;
        return ReadResult::Damaged;
    }
    return ReadResult::Loaded;
}

// Read leaves a damaged file where it is; setting it aside is this separate call, made when the
// caller chooses.
std::string SaveFile::KeepAside(std::string& error) {
    return Files::KeepAside(Path(), kDamagedSuffix, error);
}

}  // namespace nyx
