// Small look-ups and effects the mini-game steps share: parts of the popup reached by a slash path
// below one of its objects, the slots of its animated characters, their particle systems, and
// sounds played at volume 1.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"
#include "ui/progress_indicator.h"

namespace minigame {

// The object at `path` below `root` ("" is `root` itself); logs an error and gives none when the
// template lacks it.
engine::Transform* Part(const engine::Ref<engine::GameObject>& root, std::string_view path);
engine::Ref<engine::Image> ImageAt(const engine::Ref<engine::GameObject>& root, std::string_view path);
// The first animated character in `root` or below it.
engine::Ref<Bone2D::Armature> ArmatureOf(const engine::Ref<engine::GameObject>& root);
engine::Ref<Bone2D::Slot> SlotAt(const engine::Ref<engine::GameObject>& root, std::string_view path);

// Tweens the tint of the slot at `path` (shown at once on every step, with or without an animator).
engine::Tween TintSlot(const engine::Ref<engine::GameObject>& root, std::string_view path, engine::Color end,
                       float seconds);
// Sets the slot's tint at once.
void SetSlotColor(const engine::Ref<engine::GameObject>& root, std::string_view path, engine::Color color);
// Shows display `index` of the slot at `path`; -1 shows none.
void ShowSlotDisplay(const engine::Ref<engine::GameObject>& root, std::string_view path, int index);

// Plays (or stops) the particle system at `path` below `root`; an empty path takes the first one
// in `root` or below it.
void PlayParticles(const engine::Ref<engine::GameObject>& root, std::string_view path);
void StopParticles(const engine::Ref<engine::GameObject>& root, std::string_view path);

// Sets the local scale to (s, s, s).
void SetScale(engine::Transform* t, float s);
// World position of the part at `path`; the origin when it is missing.
engine::Vec3 WorldOf(const engine::Ref<engine::GameObject>& root, std::string_view path);

// Shows the popup's progress bar for the fill reported under `key` (the reports alone only fill it).
void ShowFillBar(const engine::Ref<ProgressIndicator>& progress, const std::string& key);

// A sound or voice at volume 1, after `delay` seconds.
void Play(const std::string& path, float delay = 0);

inline constexpr engine::Color kOpaque{1, 1, 1, 1};
inline constexpr engine::Color kClear{1, 1, 1, 0};

}  // namespace minigame
