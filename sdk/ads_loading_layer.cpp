/*
 * Shows a blocker, waits, runs the caller's step and then takes a blocker away again. ShowAdsBlock
 * creates the object from a template, Awake enters it in a static list shared by all blockers, and
 * Remove takes from the end of that list. Access to the list goes through List, which first drops
 * the entries whose objects are gone.
 */
#include "sdk/ads_loading_layer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"

using namespace engine;

std::vector<Ref<AdsLoadingLayer>>& AdsLoadingLayer::List() {
    static std::vector<Ref<AdsLoadingLayer>> blocks;
    std::erase_if(blocks, [](const Ref<AdsLoadingLayer>& b) { return !b; });
    return blocks;
}

const std::vector<Ref<AdsLoadingLayer>>& AdsLoadingLayer::blocks() { return List(); }

const char* AdsLoadingLayer::TemplateFor(AdsLoadingStudio sto) {
    return sto == AdsLoadingStudio::Tarnwell ? "AdsLoadingTW" : "AdsLoading";
}

void AdsLoadingLayer::ShowAdsBlock(std::function<void()> call, float dt, AdsLoadingStudio sto) {
    const char* name = TemplateFor(sto);
    Ref<GameObject> go = InstantiateTemplate(name);
    if (!go) {
        Log::Error(std::string("AdsLoadingLayer: no template \"") + name + "\"; the advert shows without its blocker");
        if (call) call();
        return;
    }
    Ref<AdsLoadingLayer> blocker = go->GetComponent<AdsLoadingLayer>();
    // A template without this component still works, because the component is added here.
    if (!blocker) blocker = go->AddComponent<AdsLoadingLayer>();
    blocker->studio = sto;
    blocker->StartRoutine(DelayCallBack(dt, [call] {
        if (call) call();
        Remove(2.5f);
    }));
}

// Both parameters are taken by value, so the coroutine holds its own copies; a reference to the
// caller's function could dangle after the wait.
Routine AdsLoadingLayer::DelayCallBack(float dt, std::function<void()> call) {
    co_await Wait(dt);
    if (call) call();
}

void AdsLoadingLayer::Remove(float delay) {
    auto& list = List();
    if (list.empty()) return;
    // The reference is copied before pop_back removes the entry. The blocker leaves the list at
    // once, even with a delay, so a second Remove during that delay takes the next older one.
    Ref<AdsLoadingLayer> newest = list.back();
    list.pop_back();
    Destroy(&newest->gameObject(), delay > 0 ? delay : 0);
}

void AdsLoadingLayer::Awake() {
    List().emplace_back(this);
    DontDestroyOnLoad(&gameObject());
}

// Called for its side effect of dropping empty references.
void AdsLoadingLayer::OnDestroy() { List(); }

void AdsLoadingLayer::Bind(ClassBinder<AdsLoadingLayer>& c) { c.field("studio", &AdsLoadingLayer::studio); }
