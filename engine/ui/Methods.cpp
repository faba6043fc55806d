/*
 * Keeps one table from a method name to the types that offer it, each with an invoker that casts
 * the component and makes the call. Add fills it in registration order; Invoke looks a name up and
 * tries its entries on the target's components. An unknown name calls nothing and returns 0.
 */
#include "engine/ui/Methods.h"

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct Entry {
    std::type_index type;
    Methods::Invoker invoker;
};
std::map<std::string, std::vector<Entry>, std::less<>>& Registry() {
    // Built on first use, so registering works during static initialisation in whatever order that
    // runs.
    static std::map<std::string, std::vector<Entry>, std::less<>> r;
    return r;
}
}  // namespace

void detail::LogBadArgument(std::string_view method) {
    Debug::LogError(fmt::format("Method \"{}\": the call's argument does not fit the parameter; not called", method));
}

void Methods::Add(const std::string& name, std::type_index type, Invoker invoker) {
    auto& list = Registry()[name];
    for (const Entry& e : list)
        if (e.type == type) return;  // registered twice (a type registered in several places)
    list.push_back({type, std::move(invoker)});
}

bool Methods::IsRegistered(std::string_view name) { return Registry().find(name) != Registry().end(); }

int Methods::Invoke(GameObject& target, std::string_view name, const MethodArgument& arg) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return 0;
    // The called code may add or remove components, or destroy the object: take handles first.
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components()) components.emplace_back(c.get());
    // A copy, since a called method may register more and reallocate the list under the loop.
    const std::vector<Entry> entries = it->second;
    int called = 0;
    for (const Ref<Component>& ref : components) {
        for (const Entry& e : entries) {
            // Resolved at this point because a call on an earlier component may have destroyed
            // this one.
            Component* c = ref.Get();
            if (!c) break;
            if (e.invoker(*c, arg)) {
                ++called;
                break;
            }
        }
    }
    return called;
}

}  // namespace engine
