/*
 * Connects the UI classes to the engine: it registers component types and the font loader with the
 * global registries, then gives each new engine its canvas and event systems. Types are registered
 * for the whole program, while systems are created per engine. The event system also answers the
 * input system's question whether a pointer is over UI.
 */
#include "engine/ui/module.h"

#include <filesystem>

#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/input/input_system.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// "Fonts/Rounded" -> Rounded.ttf, with Rounded-Bold.ttf beside it as its bold face when present.
std::shared_ptr<Asset> LoadFont(const ResourceFile& rf) {
    // The bold face is looked for on disk next to the regular one, and its path is left empty when
    // the file doesn't exist. The font is named after the regular file without its extension.
    std::filesystem::path regular = rf.file;
    std::filesystem::path bold = regular.parent_path() / (regular.stem().string() + "-Bold" + regular.extension().string());
    auto font = std::make_shared<Font>(regular.string(), std::filesystem::exists(bold) ? bold.string() : std::string());
    font->SetName(regular.stem().string());
    return font;
}

}  // namespace

// Each class is paired with its direct base, and bases that belong to this module are registered
// above the classes derived from them.
void RegisterUiTypes() {
    Registry& r = Registry::Get();
    r.Register<Canvas, Renderer>();
    r.Register<CanvasScaler, Component>();
    r.Register<CanvasGroup, Component>();
    r.Register<RectMask2D, Component>();
    r.Register<Graphic, Component>();
    r.Register<Image, Graphic>();
    r.Register<RawImage, Graphic>();
    r.Register<Text, Graphic>();
    r.Register<Selectable, Component>();
    r.Register<Button, Selectable>();
    r.Register<Toggle, Selectable>();
    r.Register<ToggleGroup, Component>();
    r.Register<ScrollRect, Component>();
    r.Register<LayoutGroup, Component>();
    r.Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>();
    r.Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>();
    r.Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>();
    r.Register<GridLayoutGroup, LayoutGroup>();
    r.Register<AspectRatioFitter, Component>();
    AssetLoaders::Register<Font>(AssetLoader{{".ttf"}, LoadFont, {}});
}

void InstallUiSystems(Engine& engine) {
    // The query is hooked up just when an InputSystem is already present, so that system has to be
    // added to the engine before this call.
    engine.AddSystem(std::make_unique<CanvasSystem>());
    EventSystem& events = engine.AddSystem(std::make_unique<EventSystem>());
    EventSystem* system = &events;
    // Both systems belong to this engine, so the query never outlives the event system.
    if (auto* input = engine.GetSystem<InputSystem>())
        input->SetPointerOverUIQuery([system](int pointerId) { return system->IsPointerOverGameObject(pointerId); });
}

}  // namespace engine
