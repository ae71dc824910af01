/*
 * Builds simulated adverts from the engine's own UI, each on a canvas of its own. The full-screen
 * advert ends through Close, called with false by its button or with true by Update once its time
 * is up, and Close passes that result to the callback a single time. The banner has no timer or
 * callback; it is a strip at one screen edge that is shown and hidden.
 */
#include "platform/advert_placeholder.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

using namespace engine;

namespace platform {

namespace {

// Above the game's canvases, loading overlays and touch blockers.
constexpr int kFullScreenOrder = 32000;
// Lower than the full-screen order, so an open advert covers the banner.
constexpr int kBannerOrder = 31000;

Ref<GameObject> MakeCanvas(const std::string& name, int sortingOrder) {
    Ref<GameObject> go = GameObject::CreateUI(name);
    // The canvas outlives scene changes, so it stays until something destroys it, as
    // AdvertPlaceholder::Close does.
    DontDestroyOnLoad(go.get());
    auto canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 1;
    canvas->SetSortingOrder(sortingOrder);
    auto scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1024, 768};
    // Matching the height alone makes the canvas 768 units tall on any screen; the banner's
    // conversion to canvas units relies on this.
    scaler->matchWidthOrHeight = 1;
    return go;
}

RectTransform& Element(Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 position, Vec2 size) {
    Ref<GameObject> go = GameObject::CreateUI(name);
    RectTransform& rt = *go->transform().AsRect();
    rt.SetParent(&parent, false);
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    rt.SetLocalScale({1, 1, 1});
    return rt;
}

// With the anchors in opposite corners, a size of zero means exactly as large as the parent.
RectTransform& Stretched(Transform& parent, const std::string& name) {
    return Element(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Ref<Image> Fill(RectTransform& rt, Color color, bool blocksTouches) {
    auto image = rt.gameObject().AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(blocksTouches);
    return image;
}

void Label(RectTransform& rt, const std::string& text, int size, Color color) {
    auto label = rt.gameObject().AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(color);
    // Labels let touches through, so a tap on the X reaches the button beneath it.
    label->SetRaycastTarget(false);
}

}  // namespace

Ref<AdvertPlaceholder> AdvertPlaceholder::Open(const std::string& title, double seconds,
                                               std::function<void(bool)> onClosed) {
    Ref<GameObject> root = MakeCanvas("AdvertPlaceholder", kFullScreenOrder);
    Transform& t = root->transform();
    // Made first so that the other elements lie over it; it takes the touches that would otherwise
    // reach the game behind.
    Fill(Stretched(t, "Screen"), Color(0.1f, 0.11f, 0.16f, 1), true);
    Label(Element(t, "Kind", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 120}), title, 56,
          Color(1, 1, 1, 1));
    std::string note = "Simulated advert";
    // Adding 0.5 before the cut rounds to the nearest second: 4.6 becomes 5.1 and shows 5, 4.4
    // becomes 4.9 and shows 4.
    if (seconds > 0) note += " - it closes by itself in " + std::to_string(static_cast<int>(seconds + 0.5)) + " s";
    Label(Element(t, "Note", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {900, 60}), note, 26,
          Color(0.8f, 0.82f, 0.88f, 1));

    RectTransform& close = Element(t, "Close", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-70, -70}, {96, 96});
    auto button = close.gameObject().AddComponent<Button>();
    button->targetGraphic = Fill(close, Color(0.93f, 0.33f, 0.27f, 1), true);
    Label(Stretched(close, "X"), "X", 48, Color(1, 1, 1, 1));

    auto placeholder = root->AddComponent<AdvertPlaceholder>();
    placeholder->m_title = title;
    // Zero means no time limit, which leaves the button as the way out. Unscaled time keeps the
    // countdown going while the game's time is paused.
    placeholder->m_closeAt = seconds > 0 ? Time::unscaledTime() + seconds : 0;
    placeholder->m_onClosed = std::move(onClosed);
    placeholder->m_closeButton = button;
    AdvertPlaceholder* self = placeholder.get();
    button->onClick.AddListener(self, [self] { self->Close(false); });
    return placeholder;
}

void AdvertPlaceholder::Update() {
    // The small tolerance keeps a rounding error in the sum from putting the close off by a frame.
    if (m_closeAt > 0 && Time::unscaledTime() >= m_closeAt - 1e-6) Close(true);
}

void AdvertPlaceholder::Close(bool completed) {
    if (m_closed) return;
    m_closed = true;
    // The callback is moved to a local before Destroy, so it no longer depends on this object, and
    // it runs last, when the advert is already marked closed.
    auto onClosed = std::move(m_onClosed);
    Destroy(&gameObject());
    if (onClosed) onClosed(completed);
}

// Heights are in screen pixels, and each limit belongs to the lower step: 720 gives 50, 721 gives
// 90.
int BannerPlaceholder::BannerHeight(int screenHeight) {
    if (screenHeight <= 400) return 32;
    if (screenHeight <= 720) return 50;
    return 90;
}

Ref<BannerPlaceholder> BannerPlaceholder::Create(const std::string& title, AdPosition position) {
    Ref<GameObject> root = MakeCanvas("BannerPlaceholder", kBannerOrder);
    int screen = Screen::height() > 0 ? Screen::height() : 768;
    // On a screen 1080 pixels high, 90 pixels become 90 * 768 / 1080 = 64 units, and the label's
    // font size is 25.
    float height = BannerHeight(screen) * 768.0f / static_cast<float>(screen);  // canvas units
    float edge = position == AdPosition::Top ? 1.0f : 0.0f;
    // The edge serves as anchor and pivot alike, so the strip grows inwards from the top or bottom
    // of the screen.
    RectTransform& strip = Element(root->transform(), "Banner", {0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, height});
    Fill(strip, Color(1.0f, 0.84f, 0.31f, 1), true);
    Label(Stretched(strip, "Label"), title, static_cast<int>(height * 0.4f), Color(0.2f, 0.15f, 0.05f, 1));
    return root->AddComponent<BannerPlaceholder>();
}

// Switches the whole canvas object, so a hidden banner takes no touches either.
void BannerPlaceholder::SetVisible(bool visible) { gameObject().SetActive(visible); }

bool BannerPlaceholder::visible() const { return gameObject().activeSelf(); }

}  // namespace platform
