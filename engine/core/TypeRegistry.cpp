/*
 * Keeps the program-wide table of component types and asset loaders, and the JSON conversions that
 * field codecs use. Static registrars call Add and then fill in the fields of the stored entry;
 * loading, copying and dumping later find the entry by name or C++ type and walk its fields, bases
 * included. Values of the wrong kind end in a SetupError thrown by codec::Fail.
 */
#include "engine/core/TypeRegistry.h"

#include <cassert>
#include <deque>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct Registry {
    // Both maps point into this deque, and Add returns a reference that the registrar goes on
    // filling. A vector would move its entries as it grows and break them.
    std::deque<TypeInfo> types;  // stable addresses
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, AssetTypes::Loader> assetLoaders;
};

// Registrars are static objects in several source files with no fixed order between them, so the
// registry is created at its first use.
Registry& R() {
    static Registry r;
    return r;
}

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a number";
    }
}

}  // namespace

namespace codec {
void Fail(const std::string& expected, const Json& got) {
    throw SetupError("expected " + expected + ", got " + Describe(got));
}
bool Boolean(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Integers count as booleans: 0 is false, any other value true. A fractional type such as 1.0
    // fails.
    if (v.is_number_integer()) return v.get<int>() != 0;
    Fail("a boolean", v);
}
// The test is on the JSON type, so 2.0 fails although it is whole. `expected` lets the caller word
// the error.
std::int64_t Integer(const Json& v, const char* expected) {
    if (!v.is_number_integer()) Fail(expected, v);
    return v.get<std::int64_t>();
}
float Number(const Json& v) {
    if (!v.is_number()) Fail("a number", v);
    return v.get<float>();
}
std::string String(const Json& v) {
    if (!v.is_string()) Fail("a string", v);
    return v.get<std::string>();
}
std::string Reference(const Json& v) {
    // The empty case has to come before front(), which needs at least one character.
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return {};
    if (!v.is_string()) Fail("a reference (\"@path\" or \"#asset\")", v);
    std::string ref = v.get<std::string>();
    if (ref.front() != '@' && ref.front() != '#') Fail("a reference (\"@path\" or \"#asset\")", v);
    return ref;
}
size_t ArraySize(const Json& v) {
    if (!v.is_array()) Fail("an array", v);
    return v.size();
}
// The const operator[] doesn't check the range, so i must be below ArraySize(array).
const Json& Element(const Json& array, size_t i) { return array[i]; }
void ForEachMember(const Json& v, const std::function<void(const std::string&, const Json&)>& fn) {
    if (!v.is_object()) Fail("an object", v);
    for (auto it = v.begin(); it != v.end(); ++it) fn(it.key(), it.value());
}

void SetNull(Json& out) { out = nullptr; }
void SetBoolean(Json& out, bool b) { out = b; }
void SetInteger(Json& out, std::int64_t n) { out = n; }
void SetUnsigned(Json& out, std::uint64_t n) { out = n; }
void SetNumber(Json& out, double n) { out = n; }
void SetString(Json& out, const std::string& s) { out = s; }
void SetArray(Json& out) { out = Json::array(); }
// The returned reference points into the array and holds only until the next element is appended.
Json& Append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}
void SetObject(Json& out) { out = Json::object(); }
Json& Member(Json& object, const std::string& key) { return object[key]; }
}  // namespace codec

namespace {
template <int N>
glm::vec<N, float> VecFrom(const Json& v) {
    // The length must match exactly: [1, 2] for a vec3 fails with "expected an array of 3 numbers,
    // got an array".
    if (!v.is_array() || v.size() != N) codec::Fail("an array of " + std::to_string(N) + " numbers", v);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = codec::Number(v[size_t(i)]);
    return out;
}
template <int N>
void VecTo(const glm::vec<N, float>& v, Json& out) {
    out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
}
}  // namespace

void FieldCodec<glm::vec2>::Load(glm::vec2& m, const Json& v, LoadContext&) { m = VecFrom<2>(v); }
void FieldCodec<glm::vec2>::Dump(const glm::vec2& m, Json& out, DumpContext&) { VecTo<2>(m, out); }
void FieldCodec<glm::vec3>::Load(glm::vec3& m, const Json& v, LoadContext&) { m = VecFrom<3>(v); }
void FieldCodec<glm::vec3>::Dump(const glm::vec3& m, Json& out, DumpContext&) { VecTo<3>(m, out); }
void FieldCodec<glm::vec4>::Load(glm::vec4& m, const Json& v, LoadContext&) { m = VecFrom<4>(v); }
void FieldCodec<glm::vec4>::Dump(const glm::vec4& m, Json& out, DumpContext&) { VecTo<4>(m, out); }

void FieldCodec<glm::quat>::Load(glm::quat& m, const Json& v, LoadContext&) {
    if (v.is_array() && v.size() == 4) {
        // Four numbers are a quaternion stored as x, y, z, w, while the glm constructor takes w
        // first. So [0, 0, 0, 1] gives w = 1, no rotation.
        m = glm::quat(codec::Number(v[3]), codec::Number(v[0]), codec::Number(v[1]), codec::Number(v[2]));
        return;
    }
    // Everything else must be three Euler angles; an array of another length fails here.
    m = QuatFromEuler(VecFrom<3>(v));
}

// Rotations are written as Euler angles, even those loaded from four numbers.
void FieldCodec<glm::quat>::Dump(const glm::quat& m, Json& out, DumpContext&) { VecTo<3>(EulerFromQuat(m), out); }

void FieldCodec<Color>::Load(Color& m, const Json& v, LoadContext&) {
    if (v.is_string()) {
        auto c = Color::FromHex(v.get<std::string>());
        if (!c) codec::Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        m = *c;
        return;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha is optional: [1, 0, 0] becomes opaque red with alpha 1.
        m = {codec::Number(v[0]), codec::Number(v[1]), codec::Number(v[2]), v.size() == 4 ? codec::Number(v[3]) : 1.0f};
        return;
    }
    codec::Fail("a colour \"#RRGGBB\" or [r, g, b, a]", v);
}

// A second loader for the same type replaces the first.
void AssetTypes::Register(std::type_index type, Loader loader) { R().assetLoaders[type] = std::move(loader); }

Object* AssetTypes::Load(std::type_index type, std::string_view path) {
    auto it = R().assetLoaders.find(type);
    if (it == R().assetLoaders.end()) return nullptr;
    return it->second(path);
}

// The base is looked up at each call, not stored, so a derived type may register before its base.
// A base that isn't registered counts as none.
const TypeInfo* TypeInfo::Base() const { return baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType); }

const FieldInfo* TypeInfo::FindField(std::string_view field, const TypeInfo** owner) const {
    // Goes from the derived type upwards, so a derived field hides a base field of the same name.
    // The caller needs `owner` to get the matching object pointer.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == field) {
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const {
    // The recursion reaches the topmost base first: for RectTransform, position, rotation and
    // scale come before anchorMin.
    if (const TypeInfo* b = Base()) b->ForEachField(fn);
    for (const FieldInfo& f : fields) fn(*this, f);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = R().byName.find(std::string(name));
    return it == R().byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto it = R().byType.find(type);
    return it == R().byType.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    Registry& r = R();
    assert(!r.byName.count(info.name) && "A component type of this name is already registered");
    r.types.push_back(std::move(info));
    TypeInfo* stored = &r.types.back();
    // The keys are read from the stored entry because `info` has been moved from.
    r.byName[stored->name] = stored;
    r.byType[stored->type] = stored;
    return *stored;
}

// The order is that of registration, which isn't fixed between source files.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo& t : R().types) out.push_back(&t);
    return out;
}

// The transforms describe their set-up fields like any other component.
IDLEPARK_REGISTER_COMPONENT(Transform, void) {
    t.Field("position", &Transform::localPosition);
    t.Field("rotation", &Transform::localRotation);
    t.Field("scale", &Transform::localScale);
}

// Lists only its own fields; position, rotation and scale come through the Transform base.
IDLEPARK_REGISTER_COMPONENT(RectTransform, Transform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}

}  // namespace engine
