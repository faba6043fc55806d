#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::Entry::Describe(TypeBuilder<Entry>& t) {
    t.Field("eventID", &Entry::eventID);
    t.Field("callback", &Entry::callback);
}

UiEvent& EventTrigger::Add(EventTriggerType type) {
    for (Entry& e : triggers)
        if (e.eventID == type) return e.callback;
    triggers.push_back({type, {}});
    return triggers.back().callback;
}

void EventTrigger::Run(EventTriggerType type) {
    // Copies: a callback may add entries (moving the list) or destroy this object.
    std::vector<UiEvent> events;
    for (const Entry& e : triggers)
        if (e.eventID == type) events.push_back(e.callback);
    for (const UiEvent& e : events) e.Invoke();
}

IDLEPARK_REGISTER_COMPONENT(EventTrigger, Behaviour) { t.Field("triggers", &EventTrigger::triggers); }

}  // namespace engine
