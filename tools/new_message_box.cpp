/*
 * Hides a chat bubble and its head icon at scale zero in Awake and grows both to full size in
 * Start.
 */
#include "tools/new_message_box.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

using namespace engine;

// The bubble is the text's direct parent, which need not be "TextBG" itself, since the text is
// searched for at greater depth too.
Transform* NewMessageBox::Bubble() const {
    Text* text = messageText.get();
    return text ? text->transform().parent() : nullptr;
}

void NewMessageBox::Awake() {
    if (Transform* head = transform().Find("HeadIcon")) headIcon = head->GetComponent<Image>();
    if (Transform* bg = transform().Find("TextBG")) messageText = bg->GetComponentInChildren<Text>(true);
    if (!headIcon || !messageText)
        Log::Warning("NewMessageBox '" + name() + "' lacks its \"HeadIcon\" image or its \"TextBG\" text");
    if (Transform* bubble = Bubble()) bubble->SetLocalScale({0, 0, 0});
    if (Image* head = headIcon.get()) head->transform().SetLocalScale({0, 0, 0});
}

void NewMessageBox::Start() {
    if (Transform* bubble = Bubble()) tween::Scale(*bubble, 1.0f, 0.5f);
    if (Image* head = headIcon.get()) tween::Scale(head->transform(), 1.0f, 0.5f);
}
