// The page manager of a level scene, shared by the levels: each level declares its own in its
// namespace,
//
//   namespace Level1 {
//   class LevelPageManager : public LevelPageManagerBase<LevelPageManager, GameViewController, GameUIController> {};
//   }
//
// It keeps the level's page manager in `Instance` (the mini-games report through it), reads the
// level's index from its namespace, and once the loading overlay is gone preloads the level's
// view, plays the start story and then brings in the tool bar.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "core/block_layer.h"
#include "core/game_page_manager.h"
#include "engine/core/log.h"

// The last character of the namespace of a class name ("Level3.LevelPageManager": 3); -1 when the
// class has no namespace or it does not end in a digit.
int LevelIndexOfClass(const std::string& className);
// The display name of a class ("Level3.LevelPageManager").
std::string LevelClassName(const std::type_info& type);

template <class Self, class ViewController, class UIController>
class LevelPageManagerBase : public GamePageManager {
public:
    // The page manager of the loaded scene of this level.
    static inline engine::Ref<Self> Instance;

    engine::Ref<UIController> uiController;
    engine::Ref<ViewController> gameViewController;

    int GetLevelIndex() override { return LevelIndexOfClass(LevelClassName(typeid(Self))); }
    void Init() override {}
    void PreLoadComplete() override { GamePageManager::PreLoadComplete(); }
    void OnLoadingRemoved() override {
        GamePageManager::OnLoadingRemoved();
        StartGame();
    }

    // The start of play: the view preloads behind the blocker, the start story plays, and the
    // tool bar comes in when it ends.
    void StartGame() {
        if (!gameViewController || !uiController) {
            engine::Log::Error(LevelClassName(typeid(Self)) + ": the level has no view or UI controller");
            return;
        }
        BlockLayer::Show("BlockLayer2");
        gameViewController->gameObject().SetActive(true);
        gameViewController->OnPreloaded.Add(this, [this] { OnViewPreloaded(); });
        gameViewController->StartPreLoad();
    }

    void Awake() override {
        GamePageManager::Awake();
        Instance = static_cast<Self*>(this);
        uiController = baseGameUIController ? baseGameUIController->GetComponent<UIController>() : nullptr;
        gameViewController = baseGameViewController ? baseGameViewController->GetComponent<ViewController>() : nullptr;
    }

private:
    void OnViewPreloaded() {
        BlockLayer::Remove(0);
        if (!gameViewController) return;
        gameViewController->ShowStory([this] {
            if (uiController) uiController->StartRoutine(uiController->ShowUI(0.7f));
        });
    }
};
