// An arrow button that scrolls a scroll view a tenth of its range in its direction.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/data/codec.h"
#include "engine/ui/scroll_rect.h"

class ScrollButtonController : public engine::Component {
public:
    enum class Direction { LeftBtn = 0, RightBtn = 1, TopBtn = 2, DownBtn = 3 };

    engine::Ref<engine::ScrollRect> scrollRect;
    Direction direction = Direction::LeftBtn;

    void OnClickBtn();

    void Start() override;
    static void Bind(engine::ClassBinder<ScrollButtonController>& c);
};

template <>
struct engine::EnumNames<ScrollButtonController::Direction> {
    static constexpr std::array names{"LeftBtn", "RightBtn", "TopBtn", "DownBtn"};
};
