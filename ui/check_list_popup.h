// A popup that shows a book picture from the streaming-asset folder behind five step images, which
// wait at scale 0.
#pragma once

#include <string>

#include "ui/base_popup.h"

class CheckListPopup : public BasePopUp {
public:
    static inline const std::string kBookPath = "comm/openBook.png";

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> step1;
    engine::Ref<engine::Image> step2;
    engine::Ref<engine::Image> step3;
    engine::Ref<engine::Image> step4;
    engine::Ref<engine::Image> step5;

    static void Bind(engine::ClassBinder<CheckListPopup>& c);

protected:
    engine::Routine Open() override;
    // Shows the book once it has loaded; without it `bg` keeps its picture.
    void OnStart() override;
};
