/*
 * Carries one scene change from start to end in coroutines. Create makes the overlay, Awake
 * publishes it in current and raises the input flag, and Start launches Run, which plays an
 * animation and hands over to SceneLoad. SceneLoad goes through an intermediate scene to the
 * target and then leaves the overlay standing. Remove ends it: Removal fades, clears current and
 * the flag, and destroys the object.
 */
#include "core/loading.h"

#include "core/audio_manager.h"
#include "core/input_util.h"
#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

namespace {

// Waits once a frame until a scene load is done.
Routine UntilLoaded(std::shared_ptr<SceneLoad> op) {
    while (op && !op->isDone) co_await NextFrame();
}

}  // namespace

Ref<Loading> Loading::Create(const std::string& nextScene, float delay) {
    if (current && !current->m_removing) return current;
    Ref<GameObject> go = InstantiateTemplate("Loading");
    Ref<Loading> overlay = go ? go->GetComponent<Loading>() : Ref<Loading>{};
    if (!overlay) {
        Log::Error("Loading: the template \"Loading\" has no Loading component");
        // The instantiated object is of no use without the component, so it is destroyed before
        // the empty result goes back.
        if (go) Destroy(go);
        return {};
    }
    overlay->nextScene = nextScene;
    overlay->delay = delay;
    return overlay;
}

void Loading::Awake() {
    // The overlay has to outlive two scene loads, since its own routines drive them.
    DontDestroyOnLoad(&gameObject());
    if (Ref<Camera> cam = Camera::main()) {
        Vec3 p = transform().position();
        transform().SetPosition({p.x, p.y, cam->transform().position().z + cam->nearClipPlane - 100});
    }
    current = this;
    InputUtil::isOnUI = true;
    if (transitionAnim) transitionAnim->SetActive(false);
    if (studioAnim) studioAnim->SetActive(false);
}

void Loading::Start() { StartRoutine(Run()); }

// Runs again after each load, because the main camera may then be another one. The overlay goes 1
// unit beyond the near plane: a camera at z -10 with a near plane of 0.3 gives z -8.7.
void Loading::FollowMainCamera() {
    Ref<Camera> cam = Camera::main();
    if (canvas) canvas->worldCamera = cam;
    if (cam) transform().SetPosition({0, 0, cam->transform().position().z + cam->nearClipPlane + 1});
}

// Puts a fully transparent 2048 by 2048 image under the scene's own canvas. It is made once for
// the scene being left and once for the target scene; m_canvasBlock holds the latest, which
// Removal destroys.
void Loading::MakeCanvasBlock() {
    Ref<GameObject> sceneCanvas = GameObject::FindWithTag("Canvas");
    if (!sceneCanvas) {
        Log::Error("Loading: the scene has no object tagged \"Canvas\"; its UI is not blocked");
        return;
    }
    Ref<GameObject> go = GameObject::CreateUI("___block");
    auto image = go->AddComponent<Image>();
    image->SetColor(Color(0, 0, 0, 0));
    go->transform().AsRect()->SetSizeDelta({2048, 2048});
    go->transform().SetParent(&sceneCanvas->transform(), false);
    go->transform().SetLocalScale({1, 1, 1});
    go->transform().SetLocalPosition({0, 0, 0});
    m_canvasBlock = image;
}

Routine Loading::Run() {
    FollowMainCamera();
    if (block) block->SetColor(Color(0, 0, 0, 0));
    MakeCanvasBlock();
    // A scene the game cannot load would leave the player behind the overlay for good: the player
    // stays on the page they are on.
    if (!nextScene.empty() && !SceneManager::CanLoadScene(nextScene)) {
        Log::Error("Loading: the scene \"" + nextScene + "\" is not in the build list; staying on \"" +
                   SceneManager::GetActiveScene().name + "\"");
        // Remove also clears the canvas block made above, and returning here means OnLoadStart is
        // not invoked for a refused change.
        Remove();
        co_return;
    }
    co_await Wait(delay);
    // The fade is not awaited, so it runs alongside the animation chosen below.
    if (bgImage) tween::Fade(*bgImage, 1, 0.3f);
    // Without a transitionAnim the studio animation stands in, and this branch goes on without the
    // 1.5 second wait.
    if (isLaunchLoading || !transitionAnim) {
        if (studioAnim) studioAnim->SetActive(true);
        AudioManager::Instance().PlaySoundEffect("UI/loading", 1, 0);
    } else {
        if (studioAnim) studioAnim->SetActive(false);
        transitionAnim->SetActive(true);
        co_await EndOfFrame();
        co_await EndOfFrame();
        co_await Wait(1.5);
    }
    OnLoadStart.Invoke(this);
    // With an empty nextScene nothing is loaded, and the overlay stays until Remove is called.
    if (!nextScene.empty()) StartRoutine(SceneLoad());
}

Routine Loading::SceneLoad() {
    // Has to be read before the first load, which changes the active scene.
    prevSceneName = SceneManager::GetActiveScene().name;
    // Handlers of the scene being left are dropped before its objects go; a later RemoveListener
    // for a name no longer in the table simply returns.
    Messenger::Cleanup();
    m_ao = SceneManager::LoadSceneAsync("LoadingPage");
    co_await UntilLoaded(m_ao);
    FollowMainCamera();
    co_await EndOfFrame();
    co_await EndOfFrame();
    // Runs once the intermediate scene has replaced the old one, so assets that only the old scene
    // used can be freed before the target loads.
    Resources::UnloadUnusedAssets();
    co_await Wait(3);
    if (nextDelay > 0) co_await Wait(nextDelay);
    OnLoading.Invoke(this);
    m_ao = SceneManager::LoadSceneAsync(nextScene);
    co_await UntilLoaded(m_ao);
    FollowMainCamera();
    MakeCanvasBlock();
    co_await EndOfFrame();
    m_ao = nullptr;
    // The overlay is still up here; it disappears only through Remove.
    OnLoadEnd.Invoke(this);
}

void Loading::Remove() {
    // Set before the routine starts, so a Create call during the fades makes a new overlay instead
    // of returning this one.
    m_removing = true;
    StartRoutine(Removal());
}

// Fades block to opaque, destroys content behind it, then fades block out; with tweenTime 0.1 the
// two fades take about 0.2 seconds.
Routine Loading::Removal() {
    if (block) co_await tween::Fade(*block, 1, tweenTime).WaitForCompletion();
    if (content) Destroy(content);
    if (block) co_await tween::Fade(*block, 0, tweenTime).WaitForCompletion();
    // A change requested during the removal has an overlay of its own by now, which stays current.
    if (current.get() == this) current = nullptr;
    OnRemoved.Invoke(this);
    Destroy(&gameObject());
    // Stays true when a newer overlay has become current, so input remains blocked for that one.
    InputUtil::isOnUI = static_cast<bool>(current);
    if (m_canvasBlock) Destroy(&m_canvasBlock->gameObject());
}

void Loading::CheckAdShow() {
    if (nextScene.empty()) Remove();
    else StartRoutine(SceneLoad());
}

void Loading::Bind(ClassBinder<Loading>& c) {
    c.field("canvas", &Loading::canvas)
        .field("block", &Loading::block)
        .field("content", &Loading::content)
        .field("delay", &Loading::delay)
        .field("nextDelay", &Loading::nextDelay)
        .field("tweenTime", &Loading::tweenTime)
        .field("nextScene", &Loading::nextScene)
        .field("isLaunchLoading", &Loading::isLaunchLoading)
        .field("transitionAnim", &Loading::transitionAnim)
        .field("studioAnim", &Loading::studioAnim)
        .field("bgImage", &Loading::bgImage);
}
