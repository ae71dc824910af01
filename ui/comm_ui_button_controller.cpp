/*
 * Home starts loading at once, while the map button first opens a confirmation popup and leaves
 * the level only from its callback.
 */
#include "ui/comm_ui_button_controller.h"

#include "core/audio_manager.h"
#include "core/loading.h"
#include "engine/data/bind.h"
#include "ui/confirm_pop_up_controller.h"

using namespace engine;

void CommUIButtonController::OnClickHomeButton() { Loading::Create("HomePage", 1); }

void CommUIButtonController::OnClickMapButton() {
    Ref<ConfirmPopUpController> question = ConfirmPopUpController::CreateAlert();
    if (!question) return;  // no template or no canvas: logged, and the level goes on
    // Empty text keeps the template's wording. The callback captures nothing, so it does not
    // depend on this controller when the popup finishes closing.
    question->Show("", [](bool yes) {
        if (!yes) return;
        AudioManager::Instance().StopAll(false);
        Loading::Create("MapPage", 0);
    });
}

void CommUIButtonController::Bind(ClassBinder<CommUIButtonController>& c) {
    c.operation("OnClickHomeButton", &CommUIButtonController::OnClickHomeButton)
        .operation("OnClickMapButton", &CommUIButtonController::OnClickMapButton);
}
