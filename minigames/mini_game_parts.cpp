/*
 * Finds parts of a popup by path and applies small effects to them, keeping no state of its own.
 * The path look-ups rest on Part, which logs a path that cannot be found; the helpers above it
 * turn its null into an empty Ref, an empty tween, the origin or no action, so a step can go on
 * without the part.
 */
#include "minigames/mini_game_parts.h"

#include "core/audio_manager.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"

using namespace engine;

namespace minigame {

Transform* Part(const Ref<GameObject>& root, std::string_view path) {
    if (!root) return nullptr;
    // Only a failed search below an existing root is logged; a null root gives null silently.
    Transform* found = path.empty() ? &root->transform() : root->transform().Find(path);
    if (!found) Log::Error("MiniGame: \"" + root->name() + "\" has no \"" + std::string(path) + "\"");
    return found;
}

Ref<Image> ImageAt(const Ref<GameObject>& root, std::string_view path) {
    Transform* t = Part(root, path);
    return t ? t->GetComponent<Image>() : Ref<Image>{};
}

Ref<Bone2D::Armature> ArmatureOf(const Ref<GameObject>& root) {
    return root ? root->GetComponentInChildren<Bone2D::Armature>() : Ref<Bone2D::Armature>{};
}

Ref<Bone2D::Slot> SlotAt(const Ref<GameObject>& root, std::string_view path) {
    Transform* t = Part(root, path);
    return t ? t->GetComponent<Bone2D::Slot>() : Ref<Bone2D::Slot>{};
}

Tween TintSlot(const Ref<GameObject>& root, std::string_view path, Color end, float seconds) {
    Ref<Bone2D::Slot> slot = SlotAt(root, path);
    if (!slot) return {};
    // Both lambdas test the slot again on each call, because the tween goes on running after this
    // function has returned.
    auto get = [slot] { return slot ? slot->color : Color{}; };
    auto set = [slot](Color c) {
        if (!slot) return;
        slot->color = c;
        slot->UpdateDisplayColor();
    };
    return tween::To(slot.get(), get, set, end, seconds);
}

void SetSlotColor(const Ref<GameObject>& root, std::string_view path, Color color) {
    if (Ref<Bone2D::Slot> slot = SlotAt(root, path)) {
        slot->color = color;
        slot->UpdateDisplayColor();
    }
}

void ShowSlotDisplay(const Ref<GameObject>& root, std::string_view path, int index) {
    if (Ref<Bone2D::Slot> slot = SlotAt(root, path)) {
        // The tint is pushed again after the switch, so that the display now shown carries the
        // slot's colour.
        slot->SetDisplayIndex(index);
        slot->UpdateDisplayColor();
    }
}

namespace {
Ref<ParticleSystem> ParticlesAt(const Ref<GameObject>& root, std::string_view path) {
    // Here an empty path also searches the children, while in Part it means the root alone.
    if (path.empty()) return root ? root->GetComponentInChildren<ParticleSystem>() : Ref<ParticleSystem>{};
    Transform* t = Part(root, path);
    return t ? t->GetComponent<ParticleSystem>() : Ref<ParticleSystem>{};
}
}  // namespace

void PlayParticles(const Ref<GameObject>& root, std::string_view path) {
    if (Ref<ParticleSystem> p = ParticlesAt(root, path)) p->Play();
}

void StopParticles(const Ref<GameObject>& root, std::string_view path) {
    if (Ref<ParticleSystem> p = ParticlesAt(root, path)) p->Stop();
}

void SetScale(Transform* t, float s) {
    if (t) t->SetLocalScale({s, s, s});
}

Vec3 WorldOf(const Ref<GameObject>& root, std::string_view path) {
    // The origin can also be a real position, so a caller cannot tell a missing part from the
    // result.
    Transform* t = Part(root, path);
    return t ? t->position() : Vec3{};
}

void ShowFillBar(const Ref<ProgressIndicator>& progress, const std::string& key) {
    if (progress) progress->showProgress(key);
}

void Play(const std::string& path, float delay) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

}  // namespace minigame
