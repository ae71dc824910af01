/*
 * Turns a scroll rect into a pager that rests on one child of its content at a time, with a row of
 * dots to match. A drag moves the content through the base class; its release picks a page,
 * GotoPage sets the target m_end, and LateUpdate eases the content there. m_drag says whether the
 * finger is in charge and _enableUpdate whether easing is still due. Init must run after the pages
 * change, since it refreshes the page count, the target and the dots. A click on a dot comes back
 * through IPage::ShowPage.
 */
#include "ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "ui/event_trigger_listener.h"

using namespace engine;

namespace {
// A release counts as a swipe if the finger moved farther than this in less than kSwipeSeconds.
constexpr float kSwipeDistance = 50;   // screen pixels
constexpr float kSwipeSeconds = 0.2f;  // real time
// Easing by a fraction never quite arrives, so within this distance the content is set on its
// target.
constexpr float kSnapDistance = 1;     // canvas units
}  // namespace

// ---- PageView ----

void PageView::Bind(ClassBinder<PageView>& c) {
    c.field("pageIndicator", &PageView::pageIndicator)
        .field("pageDamp", &PageView::pageDamp)
        .field("dragEnableOutSide", &PageView::dragEnableOutSide)
        .field("autoInit", &PageView::autoInit)
        .field("onScrollOver", &PageView::onScrollOver)
        .field("onPageChange", &PageView::onPageChange)
        .operation("ShowPage", &PageView::ShowPage)
        .operation("GotoPage", &PageView::GotoPage)
        .operation("NextPage", &PageView::NextPage)
        .operation("PrevPage", &PageView::PrevPage);
}

// Turning off the raycast target of this object's own graphic also blocks page drags, since begin,
// drag and end all check it.
bool PageView::OwnGraphicHittable() const {
    Ref<Graphic> g = GetComponent<Graphic>();
    return g && g->raycastTarget();
}

bool PageView::TwoFingersDown() { return Input::touchCount() >= 2; }

// The content has to move opposite to the page's offset: a page at x 800 is shown with the content
// at -800. An index out of range gives no value, so callers leave their target alone.
std::optional<Vec2> PageView::PagePosition(int index) const {
    RectTransform* c = content.get();
    if (!c || index < 0 || index >= c->childCount()) return std::nullopt;
    RectTransform* page = c->GetChild(index)->AsRect();
    if (!page) return Vec2{};
    return page->anchoredPosition() * -1.0f;
}

void PageView::PlaceContent(Vec2 position) {
    if (RectTransform* c = content.get()) c->SetAnchoredPosition(position);
}

PageView& PageView::Init() {
    RectTransform* c = content.get();
    if (!c) return *this;
    if (horizontal) c->SetPivot({0, 0.5f});
    else if (vertical) c->SetPivot({0.5f, 1});
    // The index of the last page, not a count: five children give 4, an empty content gives -1.
    // That is why the dots are built with one more.
    m_totalPage = c->childCount() - 1;
    // The content stays on the current page (a layout pass must not move it under the dots), and
    // a drag or an easing in progress goes on toward it.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(m_totalPage, 0));
    if (auto end = PagePosition(m_currentPage)) {
        m_end = *end;
        // During a drag or an easing only the target is renewed; moving the content as well would
        // make it jump.
        if (!m_drag && !_enableUpdate) PlaceContent(m_end);
    }
    if (PageIndicator* indicator = pageIndicator.get()) {
        indicator->SetIPage(Ref<Component>(this));
        indicator->Build(m_totalPage + 1);
        indicator->ShowPage(m_currentPage);
    }
    return *this;
}

void PageView::OnLayoutRebuilt() {
    ScrollRect::OnLayoutRebuilt();
    if (autoInit) Init();
}

void PageView::GotoPage(int pageIndex, bool anim) {
    // Cancels a drag even if the page stays the same. OnBeginDrag has already switched easing on,
    // so the content then glides back to the current page.
    m_drag = false;
    if (pageIndex == m_currentPage) return;
    std::optional<Vec2> end = PagePosition(pageIndex);
    if (!end) return;
    m_currentPage = pageIndex;
    m_end = *end;
    _enableUpdate = true;
    // Listeners already see the new page number, while the content is still at its old place.
    onPageChange.Invoke();
    if (PageIndicator* indicator = pageIndicator.get()) indicator->ShowPage(pageIndex);
    if (!anim) {
        // A jump without animation ends here, so LateUpdate does not raise onScrollOver for it.
        _enableUpdate = false;
        PlaceContent(m_end);
    }
}

void PageView::NextPage() {
    if (m_currentPage < m_totalPage) GotoPage(m_currentPage + 1, true);
}

void PageView::PrevPage() {
    if (m_currentPage >= 1) GotoPage(m_currentPage - 1, true);
}

// Left empty so that the mouse wheel cannot move the content off its page.
void PageView::OnScroll(PointerEventData&) {}

void PageView::OnBeginDrag(PointerEventData& e) {
    if (TwoFingersDown() || !OwnGraphicHittable() || e.button != PointerEventData::InputButton::Left) return;
    // Set already at the start so that a release that turns no page still eases back.
    _enableUpdate = true;
    m_drag = true;
    m_isIn = true;
    if (RectTransform* c = content.get()) m_contentPos = c->anchoredPosition();
    m_dragTime = Time::unscaledTime();
    ScrollRect::OnBeginDrag(e);
}

void PageView::OnDrag(PointerEventData& e) {
    // A page drag cancelled by GotoPage no longer follows the finger.
    if (TwoFingersDown() || !m_drag || (!dragEnableOutSide && !m_isIn)) return;
    // Kept so that OnApplicationFocus can end the drag with the last known pointer position.
    m_dragEventData = e;
    if (OwnGraphicHittable()) ScrollRect::OnDrag(e);
}

void PageView::OnEndDrag(PointerEventData& e) {
    if (!OwnGraphicHittable() || e.button != PointerEventData::InputButton::Left || !m_drag) return;
    // Cleared first: OnPointerUp also comes here, and whichever call is second returns at the
    // check above.
    m_drag = false;
    ScrollRect::OnEndDrag(e);

    // A swipe is measured in screen pixels: 60 pixels to the left within 0.15 s gives -60 and
    // turns to the next page. The same path taken slowly is judged by how far the content moved.
    float moved = AlongAxis(e.position) - AlongAxis(e.pressPosition);
    bool quick = std::fabs(moved) > kSwipeDistance && Time::unscaledTime() - m_dragTime < kSwipeSeconds;
    // +1: toward the previous page; -1: toward the next; 0: stay.
    int turn = 0;
    if (quick) {
        if (moved >= 0.5f) turn = 1;
        else if (moved <= -0.5f) turn = -1;
    } else if (RectTransform* c = content.get()) {
        float m = AlongAxis(c->anchoredPosition() - m_contentPos);
        // A slow drag must pass half the view: with a sizeDelta of 800 along the axis, the content
        // has to move more than 400.
        float h = AlongAxis(viewRect().sizeDelta()) * 0.5f;
        if (m > h) turn = 1;
        else if (m < -h) turn = -1;
    }
    if (!horizontalPaging()) turn = -turn;  // upward swipes and moves turn forward
    // At the first or last page these calls do nothing, and the easing returns the content to
    // where it was.
    if (turn > 0) PrevPage();
    else if (turn < 0) NextPage();
}

void PageView::LateUpdate() {
    if (m_drag) {
        // The base update runs just during a drag, so that its own scrolling does not compete with
        // the easing below.
        ScrollRect::LateUpdate();
        return;
    }
    RectTransform* c = content.get();
    if (!_enableUpdate || !c) return;
    Vec2 now = c->anchoredPosition();
    if (std::fabs(AlongAxis(now) - AlongAxis(m_end)) > kSnapDistance) {
        // pageDamp is the share of the remaining way covered per frame, not per second: at 0.2 a
        // distance of 100 becomes 80, then 64.
        PlaceContent(Vec2::Lerp(now, m_end, pageDamp));
    } else {
        PlaceContent(m_end);
        // Switched off before the event, so a listener that calls GotoPage can start a new easing
        // that is not cancelled here.
        _enableUpdate = false;
        onScrollOver.Invoke();
    }
}

void PageView::OnPointerUp(PointerEventData& e) { OnEndDrag(e); }

// Stays false until the next drag begins; without dragEnableOutSide the content therefore stops
// following even if the pointer comes back.
void PageView::OnPointerExit(PointerEventData&) { m_isIn = false; }

void PageView::OnApplicationFocus(bool focused) {
    if (focused) return;
    m_isIn = false;
    if (m_dragEventData) {
        // If no drag is in progress, OnEndDrag ignores this stored event.
        PointerEventData last = *m_dragEventData;
        OnEndDrag(last);
    }
}

// ---- PageIndicator ----

void PageIndicator::Bind(ClassBinder<PageIndicator>& c) {
    c.field("defaultState", &PageIndicator::defaultState)
        .field("selectedState", &PageIndicator::selectedState)
        .field("interactive", &PageIndicator::interactive)
        .field("space", &PageIndicator::space)
        .field("color", &PageIndicator::color)
        .field("m_PageItemWidth", &PageIndicator::m_PageItemWidth)
        .field("m_PageItemHeight", &PageIndicator::m_PageItemHeight)
        .field("material", &PageIndicator::material)
        .field("m_prevPage", &PageIndicator::m_prevPage)
        .operation("Build", &PageIndicator::Build)
        .operation("ShowPage", &PageIndicator::ShowPage);
}

IPage* PageIndicator::iPage() const { return dynamic_cast<IPage*>(m_IPage.get()); }

void PageIndicator::Build(int count) {
    if (!defaultState || !selectedState) return;
    // Converts the sprite's bounds to canvas units at 100 per unit: a sprite 0.2 wide gives a dot
    // 20 wide.
    Vec3 size = defaultState->bounds().size() * 100.0f;
    m_PageItemWidth = size.x;
    m_PageItemHeight = size.y;
    if (count < 1) return;
    for (const Ref<GameObject>& old : m_items) Destroy(old);
    m_items.clear();
    const float step = m_PageItemWidth + space;
    for (int i = 0; i < count; ++i) {
        Ref<GameObject> item = GameObject::CreateUI("PageItem");
        RectTransform& rt = *item->transform().AsRect();
        Ref<Image> image = item->AddComponent<Image>();
        image->SetColor(color);
        if (interactive) {
            Ref<EventTriggerListener> relay = item->GetComponent<EventTriggerListener>();
            if (!relay) relay = item->AddComponent<EventTriggerListener>();
            relay->onClick.Add(this, [this](GameObject& dot) { OnItemClick(dot); });
        }
        // The dot of m_prevPage is drawn selected, so ShowPage can return early when the page has
        // not changed.
        image->SetSprite(i == m_prevPage ? selectedState : defaultState);
        if (material) image->SetMaterial(material);
        rt.SetParent(&transform(), false);
        rt.SetSizeDelta({m_PageItemWidth, m_PageItemHeight});
        rt.SetLocalScale({1, 1, 1});
        // Centers the row on this object: three dots 20 wide with space 10 have a step of 30 and
        // sit at -30, 0 and 30.
        rt.SetAnchoredPosition({step * static_cast<float>(i) - step * static_cast<float>(count - 1) * 0.5f, 0});
        m_items.push_back(item);
    }
}

void PageIndicator::ShowPage(int pageIndex) {
    if (pageIndex == m_prevPage) return;
    // The range check matters after a rebuild with fewer pages, when m_prevPage may lie past the
    // last dot.
    auto set = [this](int index, const std::shared_ptr<Sprite>& sprite) {
        if (index < 0 || index >= static_cast<int>(m_items.size()) || !m_items[index]) return;
        if (Ref<Image> image = m_items[index]->GetComponent<Image>()) image->SetSprite(sprite);
    };
    set(m_prevPage, defaultState);
    set(pageIndex, selectedState);
    m_prevPage = pageIndex;
}

void PageIndicator::OnItemClick(GameObject& item) {
    IPage* page = iPage();
    if (!page || Input::touchCount() >= 2) return;
    // The dot's place in m_items is its page number, so the list must keep the order in which
    // Build made it.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item) {
            page->ShowPage(static_cast<int>(i));
            return;
        }
}
