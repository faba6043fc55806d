#pragma once
// An event a widget raises (a button's click, an event trigger's entry), with two kinds of
// listeners:
//   - persistent calls from set-up data: a target object and a method name registered with
//     engine::Methods, e.g. "onClick": [{"target": "@Canvas/Top", "method": "OnClickPopupShop"}]
//     or with an argument: {"target": "@Shop", "method": "OnClickGacha", "arg": 1};
//   - code listeners: AddListener returns an id for RemoveListener.
// Invoke runs the persistent calls, then the code listeners, each in the order added. The
// listeners of one Invoke are fixed when it begins: a listener added or removed meanwhile takes
// effect from the next Invoke. RemoveAllListeners removes the code listeners only; copies of
// an object (Instantiate) take the persistent calls and none of the code listeners.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"

namespace engine {

struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    MethodArgument arg;

    static void Describe(TypeBuilder<PersistentCall>& t);
};

class UiEvent {
public:
    using ListenerId = std::uint64_t;

    std::vector<PersistentCall> persistentCalls;

    ListenerId AddListener(std::function<void()> listener);
    // False when no code listener has that id (already removed, or never added here).
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int listenerCount() const { return int(listeners_.size()); }  // code listeners
    int GetPersistentEventCount() const { return int(persistentCalls.size()); }
    void Invoke() const;

private:
    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;  // ids count per event and are never reused
};

template <>
struct FieldCodec<MethodArgument> : SimpleCodec<MethodArgument> {
    static void Load(MethodArgument& m, const Json& v, LoadContext&);
    static void Dump(const MethodArgument& m, Json& out, DumpContext&);
};

// Set-up data writes an event as the array of its persistent calls.
template <>
struct FieldCodec<UiEvent> {
    static void Load(UiEvent& m, const Json& v, LoadContext& ctx) { FieldCodec<std::vector<PersistentCall>>::Load(m.persistentCalls, v, ctx); }
    static void Copy(UiEvent& dst, const UiEvent& src, CopyContext& ctx) {
        FieldCodec<std::vector<PersistentCall>>::Copy(dst.persistentCalls, src.persistentCalls, ctx);
    }
    static void Dump(const UiEvent& m, Json& out, DumpContext& ctx) {
        FieldCodec<std::vector<PersistentCall>>::Dump(m.persistentCalls, out, ctx);
    }
};

}  // namespace engine
