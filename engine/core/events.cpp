/*
 * Carries out the designer-wired calls of events by name, and gives callback lists their ids and
 * error logging. Event::Invoke hands each persistent call to InvokePersistent, which finds the
 * target and tries a component or the object itself; a call that can't be made is logged and the
 * event goes on.
 */
#include "engine/core/events.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

void detail::InvokePersistent(const PersistentCall& call, std::vector<Arg> args) {
    Object* target = call.target.get();
    if (!target) {
        Log::Warning("Event call " + call.operation + ": its target is gone");
        return;
    }
    // The fixed argument replaces all of the event's arguments, however many there are.
    if (call.hasArgument) args = {call.argument};
    GameObject* go = dynamic_cast<GameObject*>(target);
    Component* comp = dynamic_cast<Component*>(target);
    // With no class named, a component target is the only receiver tried; its siblings are not.
    if (comp && call.component.empty()) {
        bool called = false;
        Engine::Guard(comp, call.operation.c_str(), [&] { called = comp->classInfo().Call(*comp, call.operation, args); });
        if (!called) Log::Error("Event call " + comp->classInfo().name() + "." + call.operation + " on '" + comp->name() + "' does not fit its arguments");
        return;
    }
    // A component target with a class named stands for its object, whose components are searched.
    if (!go) go = &comp->gameObject();
    if (call.component.empty() || call.component == "GameObject") {
        // With no class named, a SetActive that doesn't fit falls through to the components.
        if (call.operation == "SetActive" && args.size() == 1)
            if (auto b = args[0].To<bool>()) {
                go->SetActive(*b);
                return;
            }
        if (call.component == "GameObject") {
            Log::Error("Event call GameObject." + call.operation + " is not an operation of objects");
            return;
        }
    }
    const ClassInfo* wanted = call.component.empty() ? nullptr : Registry::Get().Find(call.component);
    if (!call.component.empty() && !wanted) {
        Log::Error("Event call " + call.component + "." + call.operation + ": unknown component class");
        return;
    }
    // The first component of the wanted class, or one derived from it, that accepts the call ends
    // the search.
    for (Component* c : go->components()) {
        if (wanted && !c->classInfo().IsA(*wanted)) continue;
        bool called = false;
        Engine::Guard(c, call.operation.c_str(), [&] { called = c->classInfo().Call(*c, call.operation, args); });
        if (called) return;
    }
    Log::Error("Event call " + (call.component.empty() ? std::string() : call.component + ".") + call.operation +
               " found no receiver on '" + go->name() + "'");
}

void detail::LogCallbackException(const Object* owner, const char* message) {
    // An owner that is null or no component is logged without a name.
    Engine::LogException(dynamic_cast<const Component*>(owner), "callback", message);
}

uint64_t detail::NextCallbackId() {
    // Starts at 1 because id 0 marks an empty token.
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace engine
