// One chat bubble of the phone-message screen: its bubble and head icon pop in when it starts. The
// chat view sets the text.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class NewMessageBox : public engine::Component {
public:
    engine::Ref<engine::Image> headIcon;    // the image of the child "HeadIcon"
    engine::Ref<engine::Text> messageText;  // the first text inside the child "TextBG"

    void Awake() override;
    void Start() override;

private:
    engine::Transform* Bubble() const;
};
