/*
 * Runs a popup from template to destruction as a chain of routines. Build puts it on the canvas,
 * Start begins Open, Open hands over to StartPreLoad, and once the pictures are loaded Completion
 * animates the panel in; Close runs the way back and ends in Destroy. Open records the panel's
 * place before moving it, and AnimateIn relies on that record. Open sends the pause and OnClose
 * the resume, so a subclass that overrides OnClose must call the base version to keep them paired.
 */
#include "ui/base_popup.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/director.h"
#include "core/messenger.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

// Gives an empty Ref when the canvas or the template cannot be had, and Show passes that on, so
// callers must test the result.
Ref<GameObject> BasePopUp::Build(const std::string& name, Transform* scaleCenter) {
    Ref<GameObject> canvas = GameObject::FindWithTag("Canvas");
    if (!canvas) {
        Log::Error("BasePopUp.Show(\"" + name + "\"): the scene has no object tagged \"Canvas\"");
        return {};
    }
    Ref<GameObject> go = InstantiateTemplate(name, &canvas->transform());
    if (!go) return {};
    go->transform().SetLocalScale({1, 1, 1});
    go->transform().SetLocalPosition({0, 0, 0});
    if (auto popup = go->GetComponent<BasePopUp>()) popup->scaleCenter = scaleCenter;
    return go;
}

void BasePopUp::Start() { StartRoutine(Open()); }

void BasePopUp::SetHitsOnDisabledGraphics(bool on) {
    for (auto& g : animDisables)
        if (g) g->SetRaycastTarget(on);
}

Routine BasePopUp::Open() {
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    if (container) {
        // Must be read before the switch below moves the panel away.
        m_ContainerPos = container->position();
        m_containerAnchoredX = container->anchoredPosition().x;
    }
    SetHitsOnDisabledGraphics(false);
    // The fade starts from alpha 0. Open fades the mask in only for the other two types, not for
    // LeftToRight.
    if (mask) mask->SetColor(Color(0, 0, 0, 0));
    if (container) {
        // Entry states for AnimateIn. LeftToRight starts at x 800 and AnimateOut ends it at -800,
        // so go by these numbers and not by the name.
        switch (animType) {
            case AnimType::TopToCenter: container->SetAnchoredPosition({container->anchoredPosition().x, 1200}); break;
            case AnimType::LeftToRight: container->SetAnchoredPosition({800, container->anchoredPosition().y}); break;
            case AnimType::Scale: container->SetLocalScale({0, 0, 0}); break;
        }
    }
    if (animType == AnimType::LeftToRight) {
        co_await Wait(0.4);
    } else if (mask) {
        co_await tween::Fade(*mask, 0.5f, 0.4f).WaitForCompletion();
    } else {
        co_await Wait(0.4);
    }
    // Adds to the 0.4 s spent above: 0.8 s in all for Scale, 0.5 s for the others. The loop after
    // it polls once a frame, and a popup with no view set goes straight on.
    co_await Wait(animType == AnimType::Scale ? 0.4 : 0.1);
    while (checkViewLoaded && !checkViewLoaded->isPreloaded()) co_await EndOfFrame();
    StartPreLoad();
}

void BasePopUp::StartPreLoad() {
    // The popup's own tables; the record's caching flag does not apply here.
    auto ownTables = [this](const BasePageManager::Asset&) {
        return BasePageManager::Tables{loadedSprite, loadedTexture2D};
    };
    // Completion is private, so a subclass that overrides StartPreLoad gets its panel opened only
    // by calling this base version.
    BasePageManager::PreloadRecords(*this, preLoadTextures, m_loadIndex, m_loadTotal, ownTables,
                                    [this] { StartRoutine(Completion()); });
}

Routine BasePopUp::Completion() {
    // The pictures are loaded and the panel is still in its entry state, so a subclass can fill it
    // here before it is seen. OnShow comes only after the panel is in and its graphics take hits
    // again.
    OnStart();
    co_await Wait(0.05);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_open", 1, 0);
    co_await AnimateIn();
    SetHitsOnDisabledGraphics(true);
    OnShow();
}

Routine BasePopUp::AnimateIn() {
    if (!container) co_return;
    RectTransform& c = *container;
    switch (animType) {
        // Ends at y 0, whatever y the panel was designed with.
        case AnimType::TopToCenter: co_await tween::AnchorPosY(c, 0, 0.6f).WaitForCompletion(); break;
        case AnimType::LeftToRight:
            // In to where the designer placed the panel.
            co_await tween::AnchorPosX(c, m_containerAnchoredX, 0.6f).SetEase(Ease::Linear).WaitForCompletion();
            break;
        case AnimType::Scale:
            if (scaleCenter) {
                // The jump goes unseen because the scale is still 0. Move and scale both last 0.8
                // s, so awaiting the scale alone covers the two.
                c.SetPosition(scaleCenter->position());
                tween::Move(c, m_ContainerPos, 0.8f).SetEase(Ease::OutQuart);
            }
            co_await tween::Scale(c, 1.0f, 0.8f).SetEase(Ease::OutQuart).WaitForCompletion();
            break;
    }
}

void BasePopUp::Close() {
    if (m_closing) return;
    // Never cleared, since the routine started here ends by destroying the popup.
    m_closing = true;
    StartRoutine(_Close());
}

Routine BasePopUp::AnimateOut() {
    if (!container) co_return;
    RectTransform& c = *container;
    switch (animType) {
        case AnimType::TopToCenter: co_await tween::AnchorPosY(c, 1200, 0.6f).WaitForCompletion(); break;
        case AnimType::LeftToRight:
            // closeEvent fires for this type only, as the slide begins; onCloseEvent belongs to
            // OnClose and comes after the animation for every type.
            closeEvent.Invoke();
            co_await tween::AnchorPosX(c, -800, 0.6f).SetEase(Ease::Linear).WaitForCompletion();
            break;
        case AnimType::Scale:
            if (scaleCenter) tween::Move(c, scaleCenter->position(), 0.6f).SetEase(Ease::OutQuart);
            co_await tween::Scale(c, 0.0f, 0.6f).SetEase(Ease::OutQuart).WaitForCompletion();
            break;
    }
}

Routine BasePopUp::_Close() {
    BlockLayer::Show("BlockLayer2");
    // The close takes 0.5 s of waiting, 0.6 s for the panel and 0.35 s for the mask, 1.45 s in all
    // and just under the 1.5 passed here; change these together.
    BlockLayer::Remove(1.5f);
    co_await Wait(0.5);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_close", 1, 0);
    co_await AnimateOut();
    if (mask) co_await tween::Fade(*mask, 0, 0.35f).WaitForCompletion();
    // Called before Destroy so that handlers still find the popup.
    OnClose();
    Destroy(&gameObject());
}

void BasePopUp::OnStart() { onStartEvent.Invoke(); }

void BasePopUp::OnShow() { onShowEvent.Invoke(); }

void BasePopUp::OnClose() {
    onCloseEvent.Invoke();
    Messenger::DispatchEvent(Director::EVENT_RESUME);
}

void BasePopUp::OnDestroy() {
    // Only what the popup fetched itself and no one else shows goes; packaged pictures stay.
    BasePageManager::DestroyTables(loadedSprite, loadedTexture2D, true);
    // Packaged pictures nothing holds any more (a mini-game's come to several megabytes) leave the
    // resource cache once the popup is gone, not at the end of the level; shown again, they load again.
    Resources::UnloadUnusedAssets();
}

// The loader's routine is returned as it is, with no coroutine wrapped around it. The url is
// relative to the streaming asset path, which the loader puts in front.
Routine BasePopUp::LoadSpriteAndReplace(std::string url, Ref<SpriteRenderer> target, StreamingTextureCallback callBack) {
    return LoadStreamingSpriteAndReplace(std::move(url), target, std::move(callBack));
}

Routine BasePopUp::LoadSpriteAndReplace(std::string url, Ref<Image> target, StreamingTextureCallback callBack) {
    return LoadStreamingSpriteAndReplace(std::move(url), target, std::move(callBack));
}

Routine BasePopUp::LoadSpriteAndReplace(std::string url, Ref<RawImage> target, StreamingTextureCallback callBack) {
    return LoadStreamingSpriteAndReplace(std::move(url), target, std::move(callBack));
}

Routine BasePopUp::LoadTexture(std::string url, StreamingTextureCallback callBack) {
    return LoadStreamingTexture(std::move(url), std::move(callBack));
}

Routine BasePopUp::DelayCallFunc(float delay, std::function<void()> callBack) {
    co_await Wait(delay);
    if (callBack) callBack();
}

// Close is virtual, so the bound pointer still reaches a subclass's override. scaleCenter is not
// bound because Build sets it.
void BasePopUp::Bind(ClassBinder<BasePopUp>& c) {
    c.field("checkViewLoaded", &BasePopUp::checkViewLoaded)
        .field("preLoadTextures", &BasePopUp::preLoadTextures)
        .field("mask", &BasePopUp::mask)
        .field("container", &BasePopUp::container)
        .field("animType", &BasePopUp::animType)
        .field("animDisables", &BasePopUp::animDisables)
        .field("closeEvent", &BasePopUp::closeEvent)
        .field("onStartEvent", &BasePopUp::onStartEvent)
        .field("onShowEvent", &BasePopUp::onShowEvent)
        .field("onCloseEvent", &BasePopUp::onCloseEvent)
        .operation("Close", &BasePopUp::Close);
}
