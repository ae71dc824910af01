/*
 * Requests the book picture and hides the step images before the base opening routine is awaited,
 * then puts the loaded sprite on the background when the popup starts. The same path constant
 * serves as the request and as the key looked up in `loadedSprite`, so both must change together.
 */
#include "ui/check_list_popup.h"

#include "engine/data/bind.h"
#include "engine/ui/image.h"

using namespace engine;

Routine CheckListPopup::Open() {
    for (const Ref<Image>& step : {step1, step2, step3, step4, step5})
        if (step) step->transform().SetLocalScale({0, 0, 0});
    BasePageManager::Asset book;
    book.path = kBookPath;
    book.folder = BasePageManager::AssetPath::StreamingAssets;
    book.type = BasePageManager::AssetType::Sprite;
    book.meshType = SpriteMeshType::FullRect;
    book.pivot = {0.5f, 0.5f};
    // Joins the list ahead of the base routine awaited below.
    preLoadTextures.push_back(book);
    co_await BasePopUp::Open();
}

void CheckListPopup::OnStart() {
    BasePopUp::OnStart();
    auto it = loadedSprite.find(kBookPath);
    if (bg && it != loadedSprite.end() && it->second) bg->SetSprite(it->second);
}

void CheckListPopup::Bind(ClassBinder<CheckListPopup>& c) {
    c.field("bg", &CheckListPopup::bg)
        .field("step1", &CheckListPopup::step1)
        .field("step2", &CheckListPopup::step2)
        .field("step3", &CheckListPopup::step3)
        .field("step4", &CheckListPopup::step4)
        .field("step5", &CheckListPopup::step5);
}
