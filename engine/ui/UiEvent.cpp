/*
 * Keeps two lists of callbacks and runs both from Invoke, and converts call arguments to and from
 * JSON. A call that can't be delivered is logged and the rest still run.
 */
#include "engine/ui/UiEvent.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

void PersistentCall::Describe(TypeBuilder<PersistentCall>& t) {
    t.Field("target", &PersistentCall::target);
    t.Field("method", &PersistentCall::method);
    t.Field("arg", &PersistentCall::arg);
}

UiEvent::ListenerId UiEvent::AddListener(std::function<void()> listener) {
    // Ids come from a counter, not the list position, so they stay valid when other listeners are
    // erased.
    ListenerId id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

bool UiEvent::RemoveListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void UiEvent::RemoveAllListeners() { listeners_.clear(); }

void UiEvent::Invoke() const {
    // Copies: a listener may change this event, or destroy the object that holds it.
    const std::vector<PersistentCall> calls = persistentCalls;
    // From here on only the local copies are used, never a member.
    std::vector<std::function<void()>> fns;
    fns.reserve(listeners_.size());
    for (const Listener& l : listeners_) fns.push_back(l.fn);

    for (const PersistentCall& call : calls) {
        // Looked up just before its call, so the check sees what earlier calls did to the target.
        GameObject* target = call.target.Get();
        if (!target) {
            Debug::LogError(fmt::format("Event call \"{}\" has no target (missing or destroyed); skipped", call.method));
            continue;
        }
        // Zero means that no component took the call.
        if (Methods::Invoke(*target, call.method, call.arg) == 0)
            Debug::LogError(fmt::format("Event call: no component of {} offers a method \"{}\"", target->Path(), call.method));
    }
    for (const auto& fn : fns)
        if (fn) fn();
}

void FieldCodec<MethodArgument>::Load(MethodArgument& m, const Json& v, LoadContext&) {
    // Integers must be tested before numbers, since is_number also accepts them: 3 loads as Int,
    // 3.0 as Float.
    if (v.is_null()) m = {};
    else if (v.is_boolean()) m = MethodArgument::Bool(v.get<bool>());
    else if (v.is_number_integer()) m = MethodArgument::Int(v.get<long long>());
    else if (v.is_number()) m = MethodArgument::Float(v.get<double>());
    else if (v.is_string()) m = MethodArgument::String(v.get<std::string>());
    else codec::Fail("a boolean, number, string or null", v);
}

void FieldCodec<MethodArgument>::Dump(const MethodArgument& m, Json& out, DumpContext&) {
    using K = MethodArgument::Kind;
    switch (m.kind) {
    case K::Bool: out = m.flag; return;
    case K::Int: out = m.integer; return;
    case K::Float: out = m.number; return;
    case K::String: out = m.text; return;
    case K::None: break;
    }
    // None is written as null, which Load reads back as an empty argument.
    out = nullptr;
}

}  // namespace engine
