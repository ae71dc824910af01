// The scene-transition overlay through which every scene change passes: it blocks input, covers the
// screen with the publishing-label or transition animation, empties the event bus, passes through
// "LoadingPage", frees unused resources, waits, loads the target scene, and stays up until the new
// page has preloaded and removes it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/data/scene_manager.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

class Loading : public engine::Component {
public:
    // The overlay in progress, or none.
    static inline engine::Ref<Loading> current;
    static inline std::string prevSceneName;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> block;
    engine::Ref<engine::GameObject> content;
    float delay = 0;
    float nextDelay = 0;
    float tweenTime = 0.1f;
    std::string nextScene;
    bool isLaunchLoading = false;
    engine::Callbacks<Loading*> OnLoadStart;
    engine::Callbacks<Loading*> OnLoading;
    engine::Callbacks<Loading*> OnLoadEnd;
    engine::Callbacks<Loading*> OnRemoved;
    std::shared_ptr<engine::SceneLoad> m_ao;
    engine::Ref<engine::Image> m_canvasBlock;
    engine::Ref<engine::GameObject> transitionAnim;
    engine::Ref<engine::GameObject> studioAnim;
    engine::Ref<engine::Image> bgImage;

    // The running overlay (arguments ignored), or a new one from the template "Loading". Its
    // routine starts when the object starts, so the caller can still set its fields. An overlay
    // that is being removed no longer counts: the change then gets a new overlay.
    static engine::Ref<Loading> Create(const std::string& nextScene, float delay);
    void Remove();

    void Awake() override;
    void Start() override;
    static void Bind(engine::ClassBinder<Loading>& c);

private:
    engine::Routine Run();
    engine::Routine SceneLoad();
    engine::Routine Removal();
    void CheckAdShow();
    void FollowMainCamera();
    void MakeCanvasBlock();
    bool m_removing = false;
};
