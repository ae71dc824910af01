/*
 * Builds the state list of a controller from JSON text and finds entries in it by name or by hash.
 * FromJson does its work in a callback of ReadDocument, so a format error leaves the callback at
 * once and the result is null rather than a half-filled controller. Clips that cannot be found are
 * not format errors: they are gathered during the read and logged once the document is accepted.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/format_reader.h"
#include "engine/core/log.h"

namespace engine {

int StateNameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits where
        // char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Hashes of 2^31 and above come out negative, so a negative value is an ordinary hash, not a
    // sign of failure.
    return static_cast<int>(h);
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only names are checked for uniqueness; if two of them share a hash, the earlier state is
// returned.
int AnimatorController::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text, const std::string& file,
                                                                 const ClipSource& clips) {
    using animfmt::Json;
    using animfmt::Reader;
    auto controller = std::make_shared<AnimatorController>();
    std::vector<std::string> missing;
    bool ok = animfmt::ReadDocument(text, file, [&](Reader& r, const Json& doc) {
        const Json& states = r.List(doc, "states", true);
        for (size_t i = 0; i < states.size(); ++i) {
            Reader::Scope s(r, Reader::Index("states", i));
            const Json& j = states[i];
            r.ExpectObject(j, "a state");
            AnimatorState st;
            st.name = r.RequiredText(j, "name");
            if (st.name.empty()) r.Fail("\"name\" must not be empty");
            // Runs before the state is appended, so it compares with earlier entries only.
            if (controller->FindState(st.name) >= 0) r.Fail("the state '" + st.name + "' is named twice");
            st.nameHash = StateNameHash(st.name);
            st.speed = r.Number(j, "speed", 1);
            std::string path = r.Text(j, "clip");
            if (!path.empty()) {
                st.clip = clips ? clips(path) : nullptr;
                if (!st.clip) missing.push_back("state '" + st.name + "': missing clip '" + path + "'");
            }
            // Needs st.clip set first; a state without a clip falls back to false.
            st.loop = r.Flag(j, "loop", st.clip && st.clip->loop);
            controller->states.push_back(std::move(st));
        }
        std::string def = r.Text(doc, "defaultState");
        controller->defaultState = controller->states.empty() ? -1 : 0;
        if (!def.empty()) {
            controller->defaultState = controller->FindState(def);
            if (controller->defaultState < 0) r.Fail("\"defaultState\" names no state: '" + def + "'");
        }
    });
    if (!ok) return nullptr;
    for (const std::string& m : missing) Log::Error(file + ": " + m);
    return controller;
}

}  // namespace engine
