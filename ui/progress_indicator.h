// The keyed progress bar of tool steps and mini-games. Each key keeps its own progress; the bar shows
// one key at a time; a key whose bar reaches full is completed and retired. Driven by six event-bus
// events or by direct calls; the fill moves toward the reported progress in steps of 0.03 a frame.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ProgressIndicator : public engine::Component {
public:
    static inline const std::string EVENT_SHOW_PROGRESS = "event_show_progress_indicator";
    static inline const std::string EVENT_HIDE_PROGRESS = "event_hide_progress_indicator";
    static inline const std::string EVENT_SET_PROGRESS = "event_set_progress_indicator_progress";
    static inline const std::string EVENT_RESET_PROGRESS = "event_reset_progress_indicator_progress";
    static inline const std::string EVENT_CLEAR_PROGRESS = "event_clear_progress_indicator_progress";
    static inline const std::string EVENT_ANIMATION_PROGRESS = "event_animation_progress";

    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> progress;
    engine::Ref<engine::GameObject> mark;
    engine::Ref<engine::Text> text;
    float m_tempAddPercent = 0;
    float m_speed = 0.03f;
    std::string m_currentProgressKey;
    std::map<std::string, float> progressDic;
    std::map<std::string, float> completedProgressDic;
    engine::Vec2 markStartPos;
    float barWidth = 0;
    engine::Ref<engine::RectTransform> markRectTransform;

    void showProgress(std::string key);
    void hideProgress();
    void hideProgress(std::function<void()> callback);
    void setProgress(std::string key, float percent);
    void resetProgress(std::string key);
    void clearProgressData(std::string key);
    void progressFromTo(float f_from, float f_to, float dt);
    float GetProgress(const std::string& key) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<ProgressIndicator>& c);

private:
    void swithProgress(const std::string& key, float percent);
    void addProgressKey(const std::string& key);
    void removeProgressKey(std::string key);
    void resetProgress();
    void SetFill(float fill);
    float Fill() const;
    void MarkAtStart();
    // Adds to the fill and moves the mark with it.
    void Advance(float amount);
};
