// The home page: once the loading overlay is gone it plays its intro (the heroine walks in to the
// sound of magic and greets the player, the logo with its owl appears, the corner buttons slide in,
// then Play grows and pulses). Play leaves for the opening story and asks for a cross-promotion
// advert; reset asks before clearing the progress; rate-us and privacy open their pages; the back
// key asks whether to quit.
#pragma once

#include <string>

#include "core/game_page_manager.h"
#include "engine/math.h"

namespace engine {
class Image;
class RectTransform;
class SkeletonAnimation;
}  // namespace engine

class HomePageManager : public GamePageManager {
public:
    static inline const std::string kQuitQuestion = "Are you sure you want to quit this game?";
    static inline const std::string kResetQuestion = "Reset all progress?";

    engine::Ref<engine::Image> btnPlay;  // with a particle system below it
    engine::Ref<engine::Image> btnReset;
    engine::Ref<engine::Image> btnRateUs;
    engine::Ref<engine::Image> btnPrivacy;
    engine::Ref<engine::Image> btnMore;
    std::string androidPrivacyUrl;
    engine::Ref<engine::GameObject> logo;  // hidden at first; its first child is the owl armature
    engine::Ref<engine::SkeletonAnimation> anim;

    // The page's own creation step: none of the level look-ups of the base.
    void Awake() override {}
    void Update() override;  // the back key
    void Init() override;
    void OnLoadingRemoved() override;

    void OnClickPlay();
    void OnClickReset();
    void OnClickRateus();
    void OnClickPrivacy();
    static void SetAnchorPosOffset(engine::RectTransform& rt, engine::Vec2 offset);

    static void Bind(engine::ClassBinder<HomePageManager>& c);

private:
    engine::Routine Intro();
    void ShowLogo();
    void ShowCornerButtons();
    void AskToQuit();
};
