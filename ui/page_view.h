// Paging views: a scroll view whose content children are pages. A drag moves the content with the
// finger; on release the view turns at most one page (a quick swipe, or a drag past half the view)
// and eases the content onto the page, a share of the remaining distance per frame. An optional
// row of page dots marks the current page and turns to a page when its dot is tapped.
//
// Tools on a paged bar forward their drags here (the tool base calls OnBeginDrag, OnDrag and
// OnEndDrag with the icon's pointer data) and cancel the page drag with GotoPage(currentPage, true)
// when the tool itself is pulled out.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/events.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"

// Something that shows pages by index.
class IPage {
public:
    virtual ~IPage() = default;
    virtual void ShowPage(int index) = 0;
};

class PageIndicator;

class PageView : public engine::ScrollRect,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler,
                 public IPage {
public:
    float m_dragTime = 0;  // real time when the current drag began
    bool m_drag = false;   // a page drag is in progress
    engine::Vec2 m_end;    // content position that shows the current page
    int m_totalPage = 0;   // index of the last page
    int m_currentPage = 0;
    bool _enableUpdate = false;  // easing toward m_end
    engine::Vec2 m_contentPos;   // content position when the drag began
    std::optional<engine::PointerEventData> m_dragEventData;
    engine::Ref<PageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    engine::Event<> onScrollOver;
    engine::Event<> onPageChange;
    bool m_isIn = false;

    // The index of the last page (not the number of pages).
    int totalPage() const { return m_totalPage; }
    int currentPage() const { return m_currentPage; }

    void GotoPage(int pageIndex, bool anim);
    void ShowPage(int index) override { GotoPage(index, true); }
    void NextPage();
    void PrevPage();
    bool HasNextPage() const { return m_currentPage < m_totalPage; }
    bool HasPrevPage() const { return m_currentPage > 0; }
    PageView& Init();

    void OnLayoutRebuilt() override;
    void OnScroll(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnApplicationFocus(bool focused) override;

    static void Bind(engine::ClassBinder<PageView>& c);

private:
    bool horizontalPaging() const { return horizontal; }
    float AlongAxis(engine::Vec2 v) const { return horizontalPaging() ? v.x : v.y; }
    // The view's own graphic exists and takes hits.
    bool OwnGraphicHittable() const;
    static bool TwoFingersDown();
    // The content position that shows page `index`, when there is such a page.
    std::optional<engine::Vec2> PagePosition(int index) const;
    void PlaceContent(engine::Vec2 position);
};

// The row of page dots, built at run time.
class PageIndicator : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> defaultState;
    std::shared_ptr<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    engine::Color color = engine::Color::White();
    float m_PageItemWidth = 0;
    float m_PageItemHeight = 0;
    std::shared_ptr<engine::Material> material;
    int m_prevPage = 0;

    IPage* iPage() const;
    void SetIPage(engine::Ref<engine::Component> page) { m_IPage = page; }

    // Builds `count` dots centred on the indicator (replacing the dots of an earlier build).
    void Build(int count);
    // Marks the dot of that page.
    void ShowPage(int pageIndex);
    const std::vector<engine::Ref<engine::GameObject>>& items() const { return m_items; }

    static void Bind(engine::ClassBinder<PageIndicator>& c);

private:
    void OnItemClick(engine::GameObject& item);

    engine::Ref<engine::Component> m_IPage;  // a component that is an IPage
    std::vector<engine::Ref<engine::GameObject>> m_items;
};
