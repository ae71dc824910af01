/*
 * Forwards sprite-tool requests to the audio manager and the engine, turning an empty path or a
 * null reference into no action so that callers need no checks of their own.
 */
#include "tools/sprite_tool_support.h"

#include "core/audio_manager.h"

using namespace engine;

namespace spritetools {

void PlayEffect(const std::string& path) {
    if (!path.empty()) AudioManager::Instance().PlaySoundEffect(path, 1, 0);
}

void PlayMusic(const std::string& path, bool loop, bool keepAcrossScenes) {
    if (!path.empty()) AudioManager::Instance().PlayMusic(path, 1, loop, keepAcrossScenes);
}

void StopMusic(const std::string& path) {
    // The Exists() check lets a stop that arrives when there is no manager do nothing.
    if (!path.empty() && AudioManager::Exists()) AudioManager::Instance().StopMusicByPath(path);
}

void DragLoop::Start(const std::string& path, bool keepAcrossScenes) {
    // The running loop must end first: m_path holds one path, and overwriting it would leave the
    // old track with nothing to stop it.
    Stop();
    PlayMusic(path, true, keepAcrossScenes);
    m_path = path;
}

void DragLoop::Stop() {
    if (m_path.empty()) return;
    StopMusic(m_path);
    m_path.clear();
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(const Ref<Transform>& object, bool shown) {
    if (object) object->gameObject().SetActive(shown);
}

void EndDrag(SpriteDrag* drag) {
    if (!drag) return;
    drag->EndDragAndBackPosition();
    drag->SetCanDrag(false);
}

Ref<SpriteRenderer> TargetRenderer(const SpriteDrag* drag, const Component& own) {
    if (drag && drag->dragTarget) return drag->dragTarget->gameObject().GetComponent<SpriteRenderer>();
    return own.GetComponent<SpriteRenderer>();
}

}  // namespace spritetools
