#pragma once
// Methods of behaviours that set-up data can call by name: a button's click target, an
// event trigger's entry. Behaviours register what they offer once, usually in the body of
// their component registration:
//
//   IDLEPARK_REGISTER_COMPONENT(ZuUi, Behaviour) {
//       engine::Methods::Register<ZuUi>("OnClickPopupShop", &ZuUi::OnClickPopupShop);
//       engine::Methods::Register<PopupShop>("OnClickGacha", &PopupShop::OnClickGacha);  // takes an int
//   }
//
// A method takes nothing or one bool, int, float or string; its argument comes from the call's
// set-up data ("arg"), and a missing argument passes 0, false or "".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// The argument a persistent call passes, as written in set-up data.
struct MethodArgument {
    enum class Kind { None, Bool, Int, Float, String };
    Kind kind = Kind::None;
    bool flag = false;
    long long integer = 0;
    double number = 0;
    std::string text;

    static MethodArgument Bool(bool v) { return {.kind = Kind::Bool, .flag = v}; }
    static MethodArgument Int(long long v) { return {.kind = Kind::Int, .integer = v}; }
    static MethodArgument Float(double v) { return {.kind = Kind::Float, .number = v}; }
    static MethodArgument String(std::string v) { return {.kind = Kind::String, .text = std::move(v)}; }
    bool operator==(const MethodArgument&) const = default;
};

namespace detail {
// The argument as a parameter of type P; nothing when the kinds do not fit.
template <class P>
std::optional<P> ArgumentAs(const MethodArgument& a) {
    using K = MethodArgument::Kind;
    if (a.kind == K::None) return P{};
    if constexpr (std::is_same_v<P, bool>) {
        if (a.kind == K::Bool) return a.flag;
        if (a.kind == K::Int) return a.integer != 0;
    } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
        if (a.kind == K::Int) return static_cast<P>(a.integer);
        if (a.kind == K::Bool) return static_cast<P>(a.flag ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<P>) {
        if (a.kind == K::Float) return static_cast<P>(a.number);
        if (a.kind == K::Int) return static_cast<P>(a.integer);
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (a.kind == K::String) return a.text;
    }
    return std::nullopt;
}
void LogBadArgument(std::string_view method);
}  // namespace detail

class Methods {
public:
    // Runs the method on `c` if `c` is of the registering type; false when it is not.
    using Invoker = std::function<bool(Component& c, const MethodArgument& arg)>;

    // `method` is a member function of T or of a base of T.
    template <class T, class M>
    static void Register(std::string name, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "Methods::Register: pass a member function, &T::Name");
        Add(name, typeid(T), MakeInvoker<T>(name, method));
    }

    // Calls `name` once on every component of `target` that offers it (the first registration
    // that fits a component wins, so a base and an override never both run). Components are
    // called whether or not they are enabled. Returns how many were called.
    static int Invoke(GameObject& target, std::string_view name, const MethodArgument& arg = {});
    static bool IsRegistered(std::string_view name);

private:
    static void Add(const std::string& name, std::type_index type, Invoker invoker);

    template <class T, class M>
    static Invoker MakeInvoker(const std::string& name, M method) {
        static_assert(std::is_base_of_v<Component, T>, "Methods::Register<T>: T must be a component type");
        return [method, name](Component& c, const MethodArgument& arg) -> bool {
            T* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            Call(*t, method, arg, name);
            return true;
        };
    }
    template <class T, class B, class R, class... A>
    static void Call(T& t, R (B::*method)(A...), const MethodArgument& arg, const std::string& name) { CallWith<A...>(t, method, arg, name); }
    template <class T, class B, class R, class... A>
    static void Call(T& t, R (B::*method)(A...) const, const MethodArgument& arg, const std::string& name) { CallWith<A...>(t, method, arg, name); }
    template <class... A, class T, class M>
    static void CallWith(T& t, M method, const MethodArgument& arg, const std::string& name) {
        static_assert(sizeof...(A) <= 1, "Methods::Register: a method takes at most one argument");
        if constexpr (sizeof...(A) == 0) {
            (t.*method)();
        } else {
            using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            std::optional<P> v = detail::ArgumentAs<P>(arg);
            if (!v) {
                detail::LogBadArgument(name);
                return;
            }
            (t.*method)(*v);
        }
    }
};

}  // namespace engine
