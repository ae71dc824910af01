// The close button of a second icon bar: it pops in on request and pops out when clicked. Hiding
// the bar itself is the level's business; it listens to the same click.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

class SecondScrollView : public engine::Component {
public:
    engine::Ref<engine::RectTransform> content;   // the bar's content
    engine::Ref<engine::RectTransform> closeBtn;  // carries a press feedback

    // Pops the close button in.
    void CloseBtnAnimation();

    void Start() override;
    static void Bind(engine::ClassBinder<SecondScrollView>& c);

private:
    void OnCloseClick();
};
