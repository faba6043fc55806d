#pragma once
// Component types register by name and describe their set-up fields once. The same
// description loads scenes and templates, copies objects (Instantiate) and dumps state.
//
//   // in Spinner.cpp
//   IDLEPARK_REGISTER_COMPONENT(Spinner, Behaviour) {
//       t.Field("speed", &Spinner::speed);
//       t.Field("target", &Spinner::target);   // Ref<Transform>: "@Root/Child" in set-up data
//   }
//
// Field values in set-up data: numbers, booleans, strings; vectors as [x, y(, z(, w))];
// rotations as Euler degrees [x, y, z]; colours as "#RRGGBB(AA)" or [r, g, b, a]; enums as
// integers; lists as arrays; plain records (structs with a static Describe) as objects; and
// references as "@Root/path" (an object of the same document), "#templates/Name" (a template
// asset) or null. Only described fields are copied by Instantiate.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/fwd.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// A set-up data error: the loader turns it into one line naming file, object path and field.
struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Read side: resolves references once every object of the document exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "@Root/child" inside the document, or "#templates/X" for a template asset.
    virtual GameObject* ResolveObject(std::string_view ref) = 0;
    // An asset of a registered asset type ("#audio/Click").
    virtual Object* ResolveAsset(std::type_index type, std::string_view ref) = 0;
    // Runs `fix` after every object of the document exists (references are resolved then).
    virtual void Defer(std::function<void()> fix) = 0;
};

// Copy side: maps objects of the source tree to their copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Map(Object* source) const = 0;  // the copy, or the source when outside the tree
};

// Dump side: how a reference is written.
class DumpContext {
public:
    virtual ~DumpContext() = default;
    virtual std::string RefText(const Object* target) const = 0;
};

// Assets that set-up data can refer to by path, e.g. audio clips.
struct AssetTypes {
    using Loader = std::function<Object*(std::string_view path)>;
    static void Register(std::type_index type, Loader loader);
    static Object* Load(std::type_index type, std::string_view path);
};

// Load(M&, const Json&, LoadContext&), Dump(const M&, Json& out, DumpContext&), Copy(M&, const M&, CopyContext&).
// The codecs reach the document through the codec:: calls below only, so that registering a
// component does not need the JSON library (engine/core/FieldCodecJson.h has it, for codecs
// that read documents themselves).
template <class M, class = void>
struct FieldCodec;

template <class T, class = void>
struct HasDescribe : std::false_type {};

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Json& value, LoadContext& ctx)> load;
    std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
    std::function<void(const void* obj, Json& out, DumpContext& ctx)> dump;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);             // the registered base, or void
    std::function<std::unique_ptr<Component>()> create;  // nullptr for abstract types
    std::vector<FieldInfo> fields;                       // own fields, without the base's
    // The component as a pointer to this type, for this type's field accessors.
    std::function<void*(Component*)> fromComponent;

    const TypeInfo* Base() const;
    // The field and the type that declares it, searching the bases too.
    const FieldInfo* FindField(std::string_view field, const TypeInfo** owner = nullptr) const;
    // Base fields first; `owner` is the type whose fromComponent gives the field's object.
    void ForEachField(const std::function<void(const TypeInfo& owner, const FieldInfo&)>& fn) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static TypeInfo& Add(TypeInfo info);  // asserts on a duplicate name
    static std::vector<const TypeInfo*> All();
};

// Builds the field list of a component or a plain record.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member);

private:
    TypeInfo& info_;
};

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member](void* obj, const Json& v, LoadContext& ctx) {
        FieldCodec<M>::Load(static_cast<T*>(obj)->*member, v, ctx);
    };
    f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
        FieldCodec<M>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
    };
    f.dump = [member](const void* obj, Json& out, DumpContext& ctx) {
        FieldCodec<M>::Dump(static_cast<const T*>(obj)->*member, out, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

// Plain records (structs) carry their own field list: static void Describe(TypeBuilder<S>&).
template <class S>
const TypeInfo& RecordInfo() {
    static TypeInfo info = [] {
        TypeInfo i;
        i.name = typeid(S).name();
        i.type = typeid(S);
        TypeBuilder<S> b(i);
        S::Describe(b);
        return i;
    }();
    return info;
}

template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

// Registration ---------------------------------------------------------------------------

template <class T, class Base>
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.baseType = typeid(Base);
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        TypeInfo& stored = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> b(stored);
        if (describe) describe(b);
    }
};

#define IDLEPARK_REG_CONCAT2(a, b) a##b
#define IDLEPARK_REG_CONCAT(a, b) IDLEPARK_REG_CONCAT2(a, b)
// Registers component type T (derived from BASE, or void) under its class name, and opens the
// body that describes its fields through `t`.
#define IDLEPARK_REGISTER_COMPONENT(T, BASE)                                                   \
    static void IDLEPARK_REG_CONCAT(Describe_, T)(::engine::TypeBuilder<T> & t);               \
    static ::engine::ComponentRegistrar<T, BASE> IDLEPARK_REG_CONCAT(g_registrar_, T)(         \
        #T, &IDLEPARK_REG_CONCAT(Describe_, T));                                               \
    static void IDLEPARK_REG_CONCAT(Describe_, T)([[maybe_unused]] ::engine::TypeBuilder<T> & t)
// The same, with an explicit registered name (for types in namespaces: "Qo.PopupManager").
#define IDLEPARK_REGISTER_COMPONENT_AS(T, NAME, ID, BASE)                                      \
    static void IDLEPARK_REG_CONCAT(Describe_, ID)(::engine::TypeBuilder<T> & t);              \
    static ::engine::ComponentRegistrar<T, BASE> IDLEPARK_REG_CONCAT(g_registrar_, ID)(        \
        NAME, &IDLEPARK_REG_CONCAT(Describe_, ID));                                            \
    static void IDLEPARK_REG_CONCAT(Describe_, ID)([[maybe_unused]] ::engine::TypeBuilder<T> & t)

// Codecs ---------------------------------------------------------------------------------

// What codecs may do with a document value; defined next to the registry.
namespace codec {
[[noreturn]] void Fail(const std::string& expected, const Json& got);
bool Boolean(const Json& v);
std::int64_t Integer(const Json& v, const char* expected);   // fails unless an integer
float Number(const Json& v);
std::string String(const Json& v);
// The text of a reference; empty for null or "". Fails unless "@..." or "#...".
std::string Reference(const Json& v);
size_t ArraySize(const Json& v);                               // fails unless an array
const Json& Element(const Json& array, size_t i);
// Calls fn for each member of an object, in document order; fails unless an object.
void ForEachMember(const Json& v, const std::function<void(const std::string& key, const Json& value)>& fn);

void SetNull(Json& out);
void SetBoolean(Json& out, bool b);
void SetInteger(Json& out, std::int64_t n);
void SetUnsigned(Json& out, std::uint64_t n);
void SetNumber(Json& out, double n);
void SetString(Json& out, const std::string& s);
void SetArray(Json& out);            // an empty array
Json& Append(Json& array);           // a new null element at the end
void SetObject(Json& out);           // an empty object
Json& Member(Json& object, const std::string& key);
}  // namespace codec

template <class M>
struct SimpleCodec {
    static void Copy(M& dst, const M& src, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> : SimpleCodec<bool> {
    static void Load(bool& m, const Json& v, LoadContext&) { m = codec::Boolean(v); }
    static void Dump(const bool& m, Json& out, DumpContext&) { codec::SetBoolean(out, m); }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> : SimpleCodec<M> {
    static void Load(M& m, const Json& v, LoadContext&) { m = static_cast<M>(codec::Integer(v, "an integer")); }
    static void Dump(const M& m, Json& out, DumpContext&) {
        if constexpr (std::is_unsigned_v<M>) codec::SetUnsigned(out, m);
        else codec::SetInteger(out, m);
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> : SimpleCodec<M> {
    using U = std::underlying_type_t<M>;
    static void Load(M& m, const Json& v, LoadContext&) {
        m = static_cast<M>(static_cast<U>(codec::Integer(v, "an integer (enum value)")));
    }
    static void Dump(const M& m, Json& out, DumpContext&) {
        if constexpr (std::is_unsigned_v<U>) codec::SetUnsigned(out, static_cast<U>(m));
        else codec::SetInteger(out, static_cast<U>(m));
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> : SimpleCodec<M> {
    static void Load(M& m, const Json& v, LoadContext&) { m = M(codec::Number(v)); }
    static void Dump(const M& m, Json& out, DumpContext&) { codec::SetNumber(out, double(m)); }
};

template <>
struct FieldCodec<std::string> : SimpleCodec<std::string> {
    static void Load(std::string& m, const Json& v, LoadContext&) { m = codec::String(v); }
    static void Dump(const std::string& m, Json& out, DumpContext&) { codec::SetString(out, m); }
};

template <>
struct FieldCodec<glm::vec2> : SimpleCodec<glm::vec2> {
    static void Load(glm::vec2& m, const Json& v, LoadContext&);
    static void Dump(const glm::vec2& m, Json& out, DumpContext&);
};

template <>
struct FieldCodec<glm::vec3> : SimpleCodec<glm::vec3> {
    static void Load(glm::vec3& m, const Json& v, LoadContext&);
    static void Dump(const glm::vec3& m, Json& out, DumpContext&);
};

template <>
struct FieldCodec<glm::vec4> : SimpleCodec<glm::vec4> {
    static void Load(glm::vec4& m, const Json& v, LoadContext&);
    static void Dump(const glm::vec4& m, Json& out, DumpContext&);
};

template <>
struct FieldCodec<glm::quat> : SimpleCodec<glm::quat> {
    static void Load(glm::quat& m, const Json& v, LoadContext&);
    static void Dump(const glm::quat& m, Json& out, DumpContext&);
};

template <>
struct FieldCodec<Color> : SimpleCodec<Color> {
    static void Load(Color& m, const Json& v, LoadContext&);
    static void Dump(const Color& m, Json& out, DumpContext&) { codec::SetString(out, m.ToHex()); }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& m, const Json& v, LoadContext& ctx) {
        std::string ref = codec::Reference(v);
        if (ref.empty()) { m = nullptr; return; }
        Ref<T>* slot = &m;
        ctx.Defer([slot, ref, &ctx] {
            if constexpr (std::is_same_v<T, GameObject>) {
                GameObject* go = ctx.ResolveObject(ref);
                if (!go) throw SetupError("broken reference " + ref);
                *slot = go;
            } else if constexpr (std::is_base_of_v<Component, T>) {
                GameObject* go = ctx.ResolveObject(ref);
                if (!go) throw SetupError("broken reference " + ref);
                T* c = go->GetComponent<T>();
                if (!c) throw SetupError("reference " + ref + " has no component of the field's type");
                *slot = c;
            } else {
                Object* a = ctx.ResolveAsset(typeid(T), ref);
                if (!a) throw SetupError("broken reference " + ref);
                *slot = static_cast<T*>(a);
            }
        });
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, CopyContext& ctx) {
        T* s = src.Get();
        dst = s ? static_cast<T*>(ctx.Map(const_cast<std::remove_const_t<T>*>(s))) : nullptr;
    }
    static void Dump(const Ref<T>& m, Json& out, DumpContext& ctx) {
        if (!m) codec::SetNull(out);
        else codec::SetString(out, ctx.RefText(m.Get()));
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static void Load(std::vector<M>& m, const Json& v, LoadContext& ctx) {
        size_t n = codec::ArraySize(v);
        m.clear();
        m.resize(n);
        for (size_t i = 0; i < n; ++i) FieldCodec<M>::Load(m[i], codec::Element(v, i), ctx);
    }
    static void Copy(std::vector<M>& dst, const std::vector<M>& src, CopyContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<M>::Copy(dst[i], src[i], ctx);
    }
    static void Dump(const std::vector<M>& m, Json& out, DumpContext& ctx) {
        codec::SetArray(out);
        for (const auto& e : m) FieldCodec<M>::Dump(e, codec::Append(out), ctx);
    }
};

// Plain records with a static Describe.
template <class S>
struct FieldCodec<S, std::enable_if_t<HasDescribe<S>::value && !std::is_base_of_v<Component, S>>> {
    static void Load(S& m, const Json& v, LoadContext& ctx) {
        const TypeInfo& info = RecordInfo<S>();
        codec::ForEachMember(v, [&](const std::string& key, const Json& value) {
            const FieldInfo* f = info.FindField(key);
            if (!f) throw SetupError("unknown field " + key);
            try {
                f->load(&m, value, ctx);
            } catch (const SetupError& e) {
                throw SetupError(key + ": " + e.what());
            }
        });
    }
    static void Copy(S& dst, const S& src, CopyContext& ctx) {
        for (const FieldInfo& f : RecordInfo<S>().fields) f.copy(&dst, &src, ctx);
    }
    static void Dump(const S& m, Json& out, DumpContext& ctx) {
        codec::SetObject(out);
        for (const FieldInfo& f : RecordInfo<S>().fields) f.dump(&m, codec::Member(out, f.name), ctx);
    }
};

}  // namespace engine
