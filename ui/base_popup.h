// The base of the game popups on the UI canvas (mini-games, decorate, jigsaw, story board, rate-us,
// common, check-list and menu popups): a static opener, an opening that announces the pause, dims
// the screen, waits for the level view, loads the popup's pictures and animates the panel in, a
// closing that blocks touches, animates out and destroys the popup, and hooks for subclasses.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/core/game_object.h"
#include "engine/math.h"
#include "ui/base_view.h"

namespace engine {
class Graphic;
class Image;
class RawImage;
}  // namespace engine

class BasePopUp : public engine::Component {
public:
    enum class AnimType { TopToCenter = 0, Scale = 1, LeftToRight = 2 };

    BasePageManager::SpriteTable loadedSprite;
    BasePageManager::TextureTable loadedTexture2D;
    engine::Ref<BaseView> checkViewLoaded;
    std::vector<BasePageManager::Asset> preLoadTextures;
    int m_loadIndex = 0;
    int m_loadTotal = 0;
    engine::Ref<engine::Graphic> mask;
    engine::Ref<engine::RectTransform> container;
    AnimType animType = AnimType::Scale;
    std::vector<engine::Ref<engine::Graphic>> animDisables;
    engine::Event<> closeEvent;
    engine::Event<> onStartEvent;
    engine::Event<> onShowEvent;
    engine::Event<> onCloseEvent;
    engine::Ref<engine::Transform> scaleCenter;
    engine::Vec3 m_ContainerPos;

    // Builds the popup from its template under the object tagged "Canvas" and returns its component
    // of type T (which need not be a popup). The opening starts when the popup's object starts.
    template <class T>
    static engine::Ref<T> Show(const std::string& name, engine::Transform* scaleCenter) {
        engine::Ref<engine::GameObject> go = Build(name, scaleCenter);
        return go ? go->GetComponent<T>() : engine::Ref<T>{};
    }

    virtual void StartPreLoad();
    // Starts the close; a second call while closing is ignored.
    virtual void Close();
    bool isClosing() const { return m_closing; }

    void Start() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<BasePopUp>& c);

protected:
    virtual engine::Routine Open();
    virtual void OnStart();
    virtual void OnShow();
    virtual void OnClose();

    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::SpriteRenderer> target,
                                         StreamingTextureCallback callBack);
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::Image> target,
                                         StreamingTextureCallback callBack);
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::RawImage> target,
                                         StreamingTextureCallback callBack);
    engine::Routine LoadTexture(std::string url, StreamingTextureCallback callBack);
    engine::Routine DelayCallFunc(float delay, std::function<void()> callBack);

private:
    static engine::Ref<engine::GameObject> Build(const std::string& name, engine::Transform* scaleCenter);
    engine::Routine Completion();
    engine::Routine AnimateIn();
    engine::Routine AnimateOut();
    engine::Routine _Close();
    void SetHitsOnDisabledGraphics(bool on);
    bool m_closing = false;
    float m_containerAnchoredX = 0;  // where the designer placed the panel
};

template <>
struct engine::EnumNames<BasePopUp::AnimType> {
    static constexpr std::array names{"TopToCenter", "Scale", "LeftToRight"};
};
