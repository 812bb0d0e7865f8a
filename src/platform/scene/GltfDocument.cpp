/*
 * Turns the bytes of a glTF file, text or binary, into a Document. For a binary file `SplitGlb`
 * first cuts out the JSON and BIN chunks; the JSON is then parsed, `Reader` walks it and fills the
 * Document's lists, and `ReadBuffers` loads the buffer bytes from the BIN chunk, a data uri or a
 * neighbouring file. `ReadBuffers` has to run after `Reader::Root`, which empties the buffer list
 * when it meets it. The steps share one error string: the first failure writes the place and the
 * reason there and returns false, and the callers pass that false straight up. A missing image
 * file only adds a warning.
 */
#include "platform/scene/GltfDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/storage/Files.h"

namespace nyx::gltf {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// `SplitGlb` copies four file bytes into a number as they lie, so on a little-endian machine the
// lowest byte, 0x67, is the first in the file: 'g'.
constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;
// Offsets, lengths and counts above this point at nothing a scene file of bounded size holds;
// keeping them small keeps the loader's arithmetic on them far from overflowing.
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::uint32_t>::max();

/// Where a value sits in the file: "accessors[3]", "meshes[2].primitives[0]".
struct At {
    // Kept as a pointer, not copied, so it must outlive the At; the callers pass string literals.
    const char* list;
    std::size_t index;
    // Null for an entry of a top-level list; `subIndex` counts only when this is set.
    const char* sub = nullptr;
    std::size_t subIndex = 0;

    // {"meshes", 2, "primitives", 0} with the field "indices" gives
    // "meshes[2].primitives[0].indices"; an empty field leaves the last part out.
    std::string Text(std::string_view field = {}) const {
        std::string s = std::string(list) + "[" + std::to_string(index) + "]";
        if (sub) s += std::string(".") + sub + "[" + std::to_string(subIndex) + "]";
        if (!field.empty()) s += "." + std::string(field);
        return s;
    }
};

// Fills a Document from parsed JSON. It holds references to the Document and the error string, so
// both must outlive it. When a bool method returns false, `error_` is already set and the caller
// only has to return false too.
class Reader {
public:
    Reader(Document& doc, std::string& error) : doc_(doc), error_(error) {}

    bool Root(element root);

private:
    // Returns false so that a caller can report and leave in one statement: `return Fail(...)`.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = where + ": " + what;
        return false;
    }
    bool Wrong(const At& at, std::string_view field, const char* expected) {
        return Fail(at.Text(field), std::string("expected ") + expected);
    }

    // Typed values; each fails with the field's place in the file.
    bool Index(element e, const At& at, std::string_view field, int& out) {
        std::int64_t v = 0;
        // simdjson's `get` returns an error code, zero for success, so `v` is compared only after
        // it was read. 0 to 2147483647 pass; -1, 3.0 and "3" fail. The index is not compared with
        // the length of the list it points into, which may not have been read yet.
        if (e.get_int64().get(v) || v < 0 || v > std::numeric_limits<int>::max())
            return Wrong(at, field, "an index from 0");
        out = static_cast<int>(v);
        return true;
    }
    bool Size(element e, const At& at, std::string_view field, std::size_t& out) {
        std::uint64_t v = 0;
        // `get_uint64` refuses negative numbers and fractions by itself, so only the upper limit
        // is left to test: 4294967295 passes, 4294967296 does not.
        if (e.get_uint64().get(v) || v > kMaxSize) return Wrong(at, field, "a whole number from 0");
        out = static_cast<std::size_t>(v);
        return true;
    }
    bool Number(element e, const At& at, std::string_view field, double& out) {
        // Whole numbers are accepted too: `get_double` converts them, so 1 and 1.0 read the same.
        if (e.get_double().get(out)) return Wrong(at, field, "a number");
        return true;
    }
    bool String(element e, const At& at, std::string_view field, std::string& out) {
        std::string_view s;
        if (e.get_string().get(s)) return Wrong(at, field, "a string");
        // Copies the text, because the view points into the parser's memory, which is gone once
        // `ReadDocument` returns.
        out.assign(s);
        return true;
    }
    bool Numbers(element e, const At& at, std::string_view field, std::size_t n, double* out) {
        array a;
        // The length is tested before anything is written, since `out` has room for just `n`
        // values. If a later value is not a number, the ones before it have already been stored.
        if (e.get_array().get(a) || a.size() != n) return Fail(at.Text(field), Count(n, "numbers"));
        std::size_t i = 0;
        for (element v : a)
            if (v.get_double().get(out[i++])) return Fail(at.Text(field), Count(n, "numbers"));
        return true;
    }
    bool Numbers(element e, const At& at, std::string_view field, std::size_t n, std::vector<double>& out) {
        // The other overload writes through a plain pointer, so the vector needs its `n` elements
        // first.
        out.resize(n);
        return Numbers(e, at, field, n, out.data());
    }
    bool Indices(element e, const At& at, std::string_view field, std::vector<int>& out) {
        array a;
        if (e.get_array().get(a)) return Wrong(at, field, "a list of indices");
        // Starts afresh, so a key that appears twice in one object replaces the earlier list
        // instead of adding to it. Order and repeated indices within a list are kept, and an empty
        // list is valid.
        out.clear();
        out.reserve(a.size());
        for (element v : a) {
            int i = 0;
            if (!Index(v, at, field, i)) return false;
            out.push_back(i);
        }
        return true;
    }
    // Counts nothing; it words the message: (3, "numbers") gives "expected a list of 3 numbers".
    static std::string Count(std::size_t n, const char* what) {
        return "expected a list of " + std::to_string(n) + " " + what;
    }

    /// Calls `each(object, at)` for each entry of the top-level list `e` named `name`.
    template <class T, class F>
    bool List(element e, const char* name, std::vector<T>& out, F each) {
        array a;
        if (e.get_array().get(a)) return Fail(name, "expected a list");
        // Sized before the loop, so the vector does not grow while `each` holds a reference to one
        // of its entries.
        out.resize(a.size());
        std::size_t i = 0;
        for (element v : a) {
            At at{name, i};
            object o;
            if (v.get_object().get(o)) return Fail(at.Text(), "expected an object");
            // `each` has set the error with the entry's place, so nothing is added here.
            if (!each(o, out[i], at)) return false;
            ++i;
        }
        return true;
    }
    /// The same for a list `field` inside the entry at `at`.
    template <class T, class F>
    bool SubList(element e, const At& at, const char* field, std::vector<T>& out, F each) {
        array a;
        if (e.get_array().get(a)) return Wrong(at, field, "a list");
        out.resize(a.size());
        std::size_t i = 0;
        for (element v : a) {
            // Keeps the outer entry's place and adds the inner one, giving
            // "animations[1].samplers[0]". At has room for one inner level only; deeper places go
            // into the field text instead.
            At sub{at.list, at.index, field, i};
            object o;
            if (v.get_object().get(o)) return Fail(sub.Text(), "expected an object");
            if (!each(o, out[i], sub)) return false;
            ++i;
        }
        return true;
    }
    // Names the entry and not a field, as there is no field to point at: "accessors[3]: has no
    // count".
    bool Missing(const At& at, const char* field) { return Fail(at.Text(), std::string("has no ") + field); }

    bool ReadNode(object o, Node& n, const At& at);
    bool ReadMesh(object o, Mesh& m, const At& at);
    bool ReadMaterial(object o, Material& m, const At& at);
    bool ReadAccessor(object o, Accessor& a, const At& at);
    bool ReadBufferView(object o, BufferView& v, const At& at);
    bool ReadAnimation(object o, Animation& a, const At& at);

    Document& doc_;
    std::string& error_;
};

// Copies a parsed value with all it contains, so the result no longer depends on the parser's
// memory. It calls itself once per nesting level; the depth limit given to the parser in
// `ReadDocument` bounds that recursion.
nlohmann::json ToJson(element e) {
    switch (e.type()) {
        case element_type::ARRAY: {
            nlohmann::json a = nlohmann::json::array();
            for (element v : array(e))
                a.push_back(ToJson(v));
            return a;
        }
        case element_type::OBJECT: {
            nlohmann::json o = nlohmann::json::object();
            // If a key is repeated, the last value wins.
            for (auto field : object(e))
                o[std::string(field.key)] = ToJson(field.value);
            return o;
        }
        // simdjson reports whole numbers that fit a signed 64-bit value as INT64 and only larger
        // ones as UINT64; keeping both kinds apart preserves the exact value.
        case element_type::INT64:
            return std::int64_t(e);
        case element_type::UINT64:
            return std::uint64_t(e);
        case element_type::DOUBLE:
            return double(e);
        case element_type::STRING:
            return std::string(std::string_view(e));
        case element_type::BOOL:
            return bool(e);
        case element_type::NULL_VALUE:
            return nullptr;
    }
    // Reached only for a kind without a case above, which then becomes null.
    return nullptr;
}

// Goes through the top-level keys once, in file order, so the sections may come in any order. Keys
// it does not know are skipped, and a list that is absent stays as the Document had it.
bool Reader::Root(element root) {
    object top;
    if (root.get_object().get(top)) return Fail("the file", "expected a JSON object");
    bool version = false;
    for (auto [key, v] : top) {
        bool ok = true;
        if (key == "asset") {
            object asset;
            std::string_view s;
            // Error codes are zero on success, hence the `!`. The version has to be a string, but
            // its value is not compared: "2.0" passes and the number 2.0 does not. If `asset` is
            // no object, the `&&` stops before `asset` is used.
            version = !v.get_object().get(asset) && !asset["version"].get_string().get(s);
        } else if (key == "scene") {
            // `scene` is a single number outside any list, so there is no At for it and `Index`
            // cannot be used.
            std::int64_t i = 0;
            if (v.get_int64().get(i) || i < 0 || i > std::numeric_limits<int>::max())
                return Fail("scene", "expected an index from 0");
            doc_.defaultScene = static_cast<int>(i);
        } else if (key == "scenes") {
            ok = List(v, "scenes", doc_.scenes, [&](object o, SceneList& s, const At& at) {
                // Looking up an absent key gives an error result. For an optional field that
                // counts as success, and the entry keeps its default. `value_unsafe` may be called
                // only after the error was ruled out, which the `||` ensures; the lookups below
                // follow the same pattern.
                auto nodes = o["nodes"];
                return nodes.error() || Indices(nodes.value_unsafe(), at, "nodes", s.nodes);
            });
        } else if (key == "nodes") {
            ok = List(v, "nodes", doc_.nodes,
                      [&](object o, Node& n, const At& at) { return ReadNode(o, n, at); });
        } else if (key == "meshes") {
            ok = List(v, "meshes", doc_.meshes,
                      [&](object o, Mesh& m, const At& at) { return ReadMesh(o, m, at); });
        } else if (key == "materials") {
            ok = List(v, "materials", doc_.materials,
                      [&](object o, Material& m, const At& at) { return ReadMaterial(o, m, at); });
        } else if (key == "textures") {
            ok = List(v, "textures", doc_.textures, [&](object o, Texture& t, const At& at) {
                auto source = o["source"];
                return source.error() || Index(source.value_unsafe(), at, "source", t.source);
            });
        } else if (key == "images") {
            ok = List(v, "images", doc_.images, [&](object o, Image& img, const At& at) {
                auto uri = o["uri"];
                bool view = !o["bufferView"].error(), hasUri = !uri.error();
                // Equal flags mean both or neither are given, and each case is refused.
                if (hasUri == view) return Fail(at.Text(), "expected either a uri or a bufferView");
                // With a bufferView `uri` stays empty, which is how `ReadDocument` knows there is
                // no file to look for.
                return view || String(uri.value_unsafe(), at, "uri", img.uri);
            });
        } else if (key == "accessors") {
            ok = List(v, "accessors", doc_.accessors,
                      [&](object o, Accessor& a, const At& at) { return ReadAccessor(o, a, at); });
        } else if (key == "bufferViews") {
            ok = List(v, "bufferViews", doc_.bufferViews,
                      [&](object o, BufferView& bv, const At& at) { return ReadBufferView(o, bv, at); });
        } else if (key == "buffers") {
            // Only the lengths and uris here; the data is read once the whole file is known.
            doc_.buffers.clear();
        } else if (key == "skins") {
            ok = List(v, "skins", doc_.skins, [&](object o, Skin& s, const At& at) {
                auto joints = o["joints"];
                if (joints.error()) return Missing(at, "joints");
                if (!Indices(joints.value_unsafe(), at, "joints", s.joints)) return false;
                auto ibm = o["inverseBindMatrices"];
                return ibm.error() ||
                       Index(ibm.value_unsafe(), at, "inverseBindMatrices", s.inverseBindMatrices);
            });
        } else if (key == "animations") {
            ok = List(v, "animations", doc_.animations,
                      [&](object o, Animation& a, const At& at) { return ReadAnimation(o, a, at); });
        }
        if (!ok) return false;
    }
    // Tested after the loop because `asset` may be the last key; an error in another section is
    // therefore reported first.
    if (!version) return Fail("asset", "expected an object with the glTF version");
    return true;
}

// No field is required. Those that are absent keep the Node's defaults, and unknown keys are
// skipped.
bool Reader::ReadNode(object o, Node& n, const At& at) {
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "name")
            ok = String(v, at, key, n.name);
        else if (key == "children")
            ok = Indices(v, at, key, n.children);
        else if (key == "mesh")
            ok = Index(v, at, key, n.mesh);
        else if (key == "skin")
            ok = Index(v, at, key, n.skin);
        else if (key == "matrix")
            ok = Numbers(v, at, key, 16, n.matrix);
        else if (key == "translation")
            ok = Numbers(v, at, key, 3, n.translation);
        else if (key == "rotation")
            ok = Numbers(v, at, key, 4, n.rotation);
        else if (key == "scale")
            ok = Numbers(v, at, key, 3, n.scale);
        else if (key == "extras")
            n.extras = ToJson(v);
        // Has to be tested inside the loop: `ok` starts as true again for the next key, which
        // would hide the failure.
        if (!ok) return false;
    }
    return true;
}

bool Reader::ReadMesh(object o, Mesh& m, const At& at) {
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "name") {
            ok = String(v, at, key, m.name);
        } else if (key == "primitives") {
            // The inner lambda reports with `pat`, the primitive's place, not with the mesh's
            // `at`. A `return` in it ends only the current primitive; `SubList` passes a false on.
            ok = SubList(v, at, "primitives", m.primitives, [&](object po, Primitive& p, const At& pat) {
                for (auto [pkey, pv] : po) {
                    bool pok = true;
                    if (pkey == "attributes") {
                        object attrs;
                        if (pv.get_object().get(attrs))
                            return Wrong(pat, pkey, "an object of accessor indices");
                        for (auto [name, index] : attrs) {
                            int i = 0;
                            // The attribute's name is made part of the field, so a message reads
                            // "meshes[2].primitives[0].attributes.POSITION: expected an index from
                            // 0".
                            if (!Index(index, pat, "attributes." + std::string(name), i)) return false;
                            p.attributes.emplace(std::string(name), i);
                        }
                    } else if (pkey == "indices") {
                        pok = Index(pv, pat, pkey, p.indices);
                    } else if (pkey == "material") {
                        pok = Index(pv, pat, pkey, p.material);
                    } else if (pkey == "mode") {
                        pok = Index(pv, pat, pkey, p.mode);
                    }
                    if (!pok) return false;
                }
                return true;
            });
        }
        if (!ok) return false;
    }
    return true;
}

bool Reader::ReadMaterial(object o, Material& m, const At& at) {
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "name") {
            ok = String(v, at, key, m.name);
        } else if (key == "emissiveFactor") {
            ok = Numbers(v, at, key, 3, m.emissiveFactor);
        } else if (key == "pbrMetallicRoughness") {
            object pbr;
            if (v.get_object().get(pbr)) return Wrong(at, key, "an object");
            for (auto [pkey, pv] : pbr) {
                // The nested object has no index of its own, so its name goes into the field:
                // "materials[1].pbrMetallicRoughness.baseColorFactor".
                std::string field = "pbrMetallicRoughness." + std::string(pkey);
                if (pkey == "baseColorFactor") {
                    ok = Numbers(pv, at, field, 4, m.baseColorFactor);
                } else if (pkey == "metallicFactor") {
                    ok = Number(pv, at, field, m.metallicFactor);
                } else if (pkey == "roughnessFactor") {
                    ok = Number(pv, at, field, m.roughnessFactor);
                } else if (pkey == "baseColorTexture") {
                    object tex;
                    element index;
                    // `tex` may be used only once `get` has filled it, so the order of the two
                    // tests matters. A missing index and a wrong type give the same message.
                    if (pv.get_object().get(tex) || tex["index"].get(index))
                        return Wrong(at, field, "an object with an index");
                    ok = Index(index, at, field + ".index", m.baseColorTexture);
                }
                // Without this test the next key of the nested object could set `ok` to true again
                // and the failure would be lost.
                if (!ok) return false;
            }
        }
        if (!ok) return false;
    }
    return true;
}

bool Reader::ReadAccessor(object o, Accessor& a, const At& at) {
    // The keys can come in any order, so what was seen is noted here and the required ones are
    // checked after the loop. `bufferView` and `byteOffset` are optional.
    bool hasComponentType = false, hasCount = false, hasType = false;
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "bufferView") {
            ok = Index(v, at, key, a.bufferView);
        } else if (key == "byteOffset") {
            ok = Size(v, at, key, a.byteOffset);
        } else if (key == "count") {
            ok = Size(v, at, key, a.count);
            // Set even if `Size` failed, which does no harm: the test of `ok` below leaves before
            // the flag is read.
            hasCount = true;
        } else if (key == "componentType") {
            std::int64_t t = 0;
            if (v.get_int64().get(t) || t < 5120 || t > 5130) return Wrong(at, key, "a glTF component type");
            a.componentType = static_cast<int>(t);
            hasComponentType = true;
        } else if (key == "type") {
            std::string_view t;
            if (v.get_string().get(t)) return Wrong(at, key, "SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3 or MAT4");
            static constexpr std::pair<std::string_view, AccessorType> kTypes[] = {
                {"SCALAR", AccessorType::Scalar}, {"VEC2", AccessorType::Vec2}, {"VEC3", AccessorType::Vec3},
                {"VEC4", AccessorType::Vec4},     {"MAT2", AccessorType::Mat2}, {"MAT3", AccessorType::Mat3},
                {"MAT4", AccessorType::Mat4}};
            // Cleared so that a second "type" key is judged by its own value; otherwise an earlier
            // valid one would let an unknown name through.
            hasType = false;
            for (auto& [name, type] : kTypes)
                if (t == name) a.type = type, hasType = true;
            if (!hasType) return Wrong(at, key, "SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3 or MAT4");
        }
        if (!ok) return false;
    }
    if (!hasComponentType) return Missing(at, "componentType");
    if (!hasCount) return Missing(at, "count");
    if (!hasType) return Missing(at, "type");
    return true;
}

// Checks the fields one by one. Whether offset and length fit the buffer cannot be told yet, as
// `ReadBuffers` loads the bytes only after `Root` is done.
bool Reader::ReadBufferView(object o, BufferView& bv, const At& at) {
    bool hasBuffer = false, hasLength = false;
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "buffer") {
            ok = Index(v, at, key, bv.buffer);
            hasBuffer = true;
        } else if (key == "byteOffset") {
            ok = Size(v, at, key, bv.byteOffset);
        } else if (key == "byteLength") {
            ok = Size(v, at, key, bv.byteLength);
            hasLength = true;
        } else if (key == "byteStride") {
            ok = Size(v, at, key, bv.byteStride);
            // `ok` comes first because a failed `Size` leaves the stride unset and has already
            // written its own message. 12 and 252 pass, as does an explicit 0; 6 and 256 fail.
            if (ok && (bv.byteStride > 252 || bv.byteStride % 4 != 0))
                return Wrong(at, key, "a multiple of 4 up to 252");
        }
        if (!ok) return false;
    }
    if (!hasBuffer) return Missing(at, "buffer");
    if (!hasLength) return Missing(at, "byteLength");
    return true;
}

// Both lists must be present, though they may be empty. A channel's sampler is kept as a number
// because "samplers" may come after "channels" in the file.
bool Reader::ReadAnimation(object o, Animation& a, const At& at) {
    bool hasChannels = false, hasSamplers = false;
    for (auto [key, v] : o) {
        bool ok = true;
        if (key == "name") {
            ok = String(v, at, key, a.name);
        } else if (key == "channels") {
            hasChannels = true;
            ok = SubList(v, at, "channels", a.channels, [&](object co, AnimationChannel& c, const At& cat) {
                auto sampler = co["sampler"];
                if (sampler.error()) return Missing(cat, "sampler");
                if (!Index(sampler.value_unsafe(), cat, "sampler", c.sampler)) return false;
                object target;
                // The lookup's error carries through `get_object`, so an absent target ends here
                // as well.
                if (co["target"].get_object().get(target)) return Wrong(cat, "target", "an object");
                auto node = target["node"];
                // The node is optional, and without it `targetNode` keeps its default. The path
                // below is required, but its text is stored without being compared with known
                // names.
                if (!node.error() && !Index(node.value_unsafe(), cat, "target.node", c.targetNode))
                    return false;
                auto path = target["path"];
                if (path.error()) return Missing(cat, "target.path");
                return String(path.value_unsafe(), cat, "target.path", c.targetPath);
            });
        } else if (key == "samplers") {
            hasSamplers = true;
            ok = SubList(v, at, "samplers", a.samplers, [&](object so, AnimationSampler& s, const At& sat) {
                auto input = so["input"], output = so["output"];
                if (input.error()) return Missing(sat, "input");
                if (output.error()) return Missing(sat, "output");
                if (!Index(input.value_unsafe(), sat, "input", s.input) ||
                    !Index(output.value_unsafe(), sat, "output", s.output))
                    return false;
                auto interpolation = so["interpolation"];
                // Without the field the sampler keeps its default; a given name is stored as it
                // stands.
                return interpolation.error() ||
                       String(interpolation.value_unsafe(), sat, "interpolation", s.interpolation);
            });
        }
        if (!ok) return false;
    }
    if (!hasChannels) return Missing(at, "channels");
    if (!hasSamplers) return Missing(at, "samplers");
    return true;
}

/// "my%20file.bin" -> "my file.bin".
std::string UriDecode(std::string_view uri) {
    std::string out;
    out.reserve(uri.size());
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // Needs two hex digits after the '%', both inside the text. Otherwise the '%' is copied as
        // an ordinary character, so "100%" and "%zz" stay as they are.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            // For "%20" this is 2 * 16 + 0 = 32, a space.
            out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            // Skips the two digits, and the loop's own step skips the '%'. The result is not
            // decoded again: "%2541" becomes "%41".
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

/// The bytes of a "data:...;base64,..." uri; false when it is not one or is damaged.
bool DecodeDataUri(std::string_view uri, std::string& out) {
    auto comma = uri.find(',');
    // ";base64" has 7 characters and must stand right before the first comma. Testing `comma < 7`
    // first keeps the unsigned `comma - 7` from wrapping round.
    if (comma == std::string_view::npos || comma < 7 || uri.substr(comma - 7, 7) != ";base64") return false;
    std::string_view text = uri.substr(comma + 1);
    out.clear();
    // Four characters carry 6 bits each, 24 in all, which make 3 bytes.
    out.reserve(text.size() / 4 * 3);
    // `acc` collects the bits and `bits` says how many of its lowest ones are still to be written.
    // Older bits are shifted out at the top, which is well defined because the type is unsigned.
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t pad = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (c == '=') {
            ++pad;
            continue;
        }
        // Refuses characters outside the alphabet, line breaks and spaces included, and data that
        // follows a '='.
        if (v < 0 || pad) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // For "TW", T is 19 and W is 22: `acc` is 19 * 64 + 22 = 1238 with 12 bits. Shifting right
        // by 4 gives 77, the byte 'M', and 4 bits stay for the next character.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    // Bits left over, fewer than 8, are dropped. Padding may be absent; `ReadBuffers` compares the
    // resulting size with byteLength, so text cut short by a byte or more is noticed there.
    return pad <= 2;
}

// The parts of a binary file, as views into the caller's bytes: they own nothing and are valid
// only while those bytes are. `hasBin` tells an empty BIN chunk from none at all.
struct Glb {
    std::string_view json, bin;
    bool hasBin = false;
};

// The file is a 12-byte header (magic, version, total length) followed by chunks, each with 8
// bytes for its length and type before its data. The JSON chunk must come first; a BIN chunk may
// follow, and anything after that is not looked at.
bool SplitGlb(std::string_view bytes, Glb& out, std::string& error) {
    // `memcpy` works at any offset, aligned or not. There is no bounds check in here, so the
    // callers test the size before they read.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // 20 bytes are the header and the first chunk's own 8, so the reads up to offset 16 are in
    // range. The comma in the `return` stores the message and then yields false.
    if (bytes.size() < 20 || u32(0) != kGlbMagic) return error = "not a binary glTF file", false;
    if (u32(4) != 2) return error = "binary glTF version " + std::to_string(u32(4)) + ", expected 2", false;
    std::size_t length = u32(8);
    // The stated length may be smaller than the data, and from here on it is the limit. It must be
    // at least 20 or `length - 20` below would wrap round.
    if (length > bytes.size() || length < 20)
        return error = "the binary file says " + std::to_string(length) + " bytes but holds " +
                       std::to_string(bytes.size()),
               false;
    std::size_t jsonLength = u32(12);
    if (u32(16) != kChunkJson || jsonLength > length - 20)
        return error = "the binary file's first chunk is not a whole JSON chunk", false;
    out.json = bytes.substr(20, jsonLength);
    std::size_t at = 20 + jsonLength;
    // Chunks start at multiples of 4. A JSON length of 101 gives 121, and 3 is added to reach 124;
    // the outer `% 4` makes the step 0 instead of 4 when `at` is already aligned.
    at += (4 - at % 4) % 4;
    // With fewer than 8 bytes left there is no second chunk, and the file is still valid. The test
    // also keeps `length - at - 8` from wrapping round.
    if (at + 8 <= length) {
        std::size_t binLength = u32(at);
        if (u32(at + 4) != kChunkBin || binLength > length - at - 8)
            return error = "the binary file's second chunk is not a whole BIN chunk", false;
        out.bin = bytes.substr(at + 8, binLength);
        out.hasBin = true;
    }
    return true;
}

// Fills `doc.buffers` in file order, so a buffer's index matches its place in the JSON. `glb` is
// null for a text file. A file without buffers is valid.
bool ReadBuffers(element root, const Glb* glb, const std::string& baseDir, std::size_t maxBytes,
                 Document& doc, std::string& error) {
    auto list = root["buffers"];
    if (list.error()) return true;
    array a;
    if (list.get_array().get(a)) return error = "buffers: expected a list", false;
    doc.buffers.assign(a.size(), {});
    std::size_t i = 0;
    for (element v : a) {
        At at{"buffers", i};
        auto fail = [&](const std::string& what) {
            error = at.Text() + ": " + what;
            return false;
        };
        object o;
        if (v.get_object().get(o)) return fail("expected an object");
        std::uint64_t length = 0;
        auto lengthField = o["byteLength"];
        if (lengthField.error()) return fail("has no byteLength");
        if (lengthField.get_uint64().get(length) || length > kMaxSize)
            return error = at.Text("byteLength") + ": expected a whole number from 0", false;
        std::string_view uri;
        auto uriField = o["uri"];
        if (!uriField.error() && uriField.get_string().get(uri))
            return error = at.Text("uri") + ": expected a string", false;
        std::string& data = doc.buffers[i].data;
        // An absent uri and an empty one are treated alike: the bytes come from the BIN chunk.
        if (uri.empty()) {
            if (!glb) return fail("has no uri");
            if (!glb->hasBin) return fail("the binary file has no BIN chunk");
            // The chunk may be longer than the buffer, since chunks are padded to multiples of 4:
            // a byteLength of 101 takes the first 101 bytes of a 104-byte chunk. Data from a uri
            // or a file has to match exactly.
            if (length > glb->bin.size())
                return fail("byteLength " + std::to_string(length) + " is more than the " +
                            std::to_string(glb->bin.size()) + " bytes of the BIN chunk");
            data.assign(glb->bin.substr(0, length));
        } else if (uri.substr(0, 5) == "data:") {
            if (!DecodeDataUri(uri, data)) return fail("the uri is not base64 data");
            if (data.size() != length)
                return fail("the uri holds " + std::to_string(data.size()) + " bytes, byteLength says " +
                            std::to_string(length));
        } else {
            // The uri is percent-encoded, while the file system needs the plain name; it is taken
            // relative to `baseDir`.
            std::string name = UriDecode(uri), why;
            auto bytes = Files::ReadText(baseDir + "/" + name, &why, maxBytes);
            if (!bytes) return fail("cannot read " + name + ": " + why);
            if (bytes->size() != length)
                return fail(name + " holds " + std::to_string(bytes->size()) + " bytes, byteLength says " +
                            std::to_string(length));
            // Moved, so a large buffer is not held twice.
            data = std::move(*bytes);
        }
        ++i;
    }
    return true;
}

}  // namespace

bool ReadDocument(std::string_view bytes, bool binary, const std::string& baseDir, std::size_t maxBufferBytes,
                  Document& out, std::string& error, std::vector<std::string>& warnings) {
    Glb glb;
    // A text file is JSON from end to end; for a binary one this is narrowed to the JSON chunk.
    std::string_view text = bytes;
    if (binary) {
        if (!SplitGlb(bytes, glb, error)) return false;
        text = glb.json;
    }
    // A parser of its own for each file: kept between loads, its buffers (several times the
    // text's size) would stay resident for the whole game.
    simdjson::dom::parser parser;
    // Sets the capacity and the nesting limit before parsing. Deeper JSON then fails with
    // DEPTH_ERROR, which gets a message of its own below.
    if (auto e = parser.allocate(std::max<std::size_t>(text.size(), 64), kMaxDepth)) {
        error = std::string("cannot parse: ") + simdjson::error_message(e);
        return false;
    }
    element root;
    // By default `parse` copies the text into a padded buffer, so `text` needs no spare bytes
    // behind it. `root` points into the parser and must not be used after it is gone.
    if (auto e = parser.parse(text.data(), text.size()).get(root)) {
        error = e == simdjson::DEPTH_ERROR
                    ? "damaged JSON: values nested deeper than " + std::to_string(kMaxDepth) + " levels"
                    : std::string("damaged JSON: ") + simdjson::error_message(e);
        return false;
    }
    // Clears what the caller passed in, so that fields absent from the file have their defaults. A
    // parse error returns before this and leaves `out` untouched; a later failure leaves it partly
    // filled.
    out = Document{};
    Reader reader(out, error);
    if (!reader.Root(root)) return false;
    if (!ReadBuffers(root, binary ? &glb : nullptr, baseDir, maxBufferBytes, out, error)) return false;
    // Unlike a buffer, a missing image does not stop the load. Images inside a bufferView or a
    // data uri have no file and are skipped. Warnings are added to those the caller already has.
    for (const Image& img : out.images)
        if (!img.uri.empty() && img.uri.substr(0, 5) != "data:" &&
            !Files::Present(baseDir + "/" + UriDecode(img.uri)))
            warnings.push_back("image file not found: " + img.uri);
    return true;
}

}  // namespace nyx::gltf
