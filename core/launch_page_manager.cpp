/*
 * Runs the start-up steps in one routine and ends by creating the overlay that leads to the first
 * page.
 */
#include "core/launch_page_manager.h"

#include "core/audio_manager.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/app/application.h"
#include "engine/data/bind.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"

using namespace engine;

void LaunchPageManager::Start() { StartRoutine(Launch()); }

Routine LaunchPageManager::Launch() {
    Application::SetTargetFrameRate(60);
    Input::SetMultiTouchEnabled(false);
    UnlockManager::instance().Init();
    co_await Wait(0.12);
    // Without a stored value the default 1 gives full volume.
    AudioManager::SetVolume(static_cast<float>(Prefs::GetInt("audio", 1)));
    AudioManager::Instance().SetBgMusicVolume(bgVolume);
    if (Ref<Loading> overlay = Loading::Create("HomePage", 0)) {
        // Run reads this flag to show studioAnim, and SceneLoad adds nextDelay to its own wait of
        // 3 seconds, 5 in total.
        overlay->isLaunchLoading = true;
        overlay->nextDelay = 2;
    }
}

void LaunchPageManager::Bind(ClassBinder<LaunchPageManager>& c) { c.field("bgVolume", &LaunchPageManager::bgVolume); }
