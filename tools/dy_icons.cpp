/*
 * Builds a row or column of icons from a template and fills it with sprites already held in the
 * configuration. CreateIcons places the list, hands it the configuration and calls LoadIcons,
 * which pairs children with numbered sprites, removes children that have none and then has the
 * list resized. LoadIcons can also be run on its own through its bound operation, using the
 * configuration already set.
 */
#include "tools/dy_icons.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"

using namespace engine;

namespace DyIcons {

namespace {

// The first image below `icon` (not on it) whose object has that name.
Ref<Image> ImageNamed(const Transform& icon, const std::string& name) {
    for (const Ref<Image>& image : icon.GetComponentsInChildren<Image>(true))
        if (&image->transform() != &icon && image->gameObject().name() == name) return image;
    return {};
}

}  // namespace

void DyIcons::Bind(ClassBinder<DyIcons>& c) { c.field("config", &DyIcons::config).operation("LoadIcons", &DyIcons::LoadIcons); }

// Returns an empty reference when the template can't be made, so callers must test the result.
Ref<DyIcons> DyIcons::CreateIcons(const DyIconsConfig& config, Transform* p) {
    const char* path = config.dir == Direction::Vertical ? "DyIconsV" : "DyIconsH";
    Ref<GameObject> list = InstantiateTemplate(path);
    if (!list) {
        Log::Error(std::string("DyIcons: no icon list template \"") + path + "\"");
        return {};
    }
    // Without a given parent the object tagged "Canvas" is used; if there is none, p stays null
    // and is passed on as it is.
    if (!p) {
        if (Ref<GameObject> canvas = GameObject::FindWithTag("Canvas")) p = &canvas->transform();
    }
    list->transform().SetParent(p, false);
    list->transform().SetLocalScale({1, 1, 1});
    list->transform().SetLocalPosition({-2000, 0, 0});
    list->SetName(config.iconListName);
    Ref<DyIcons> icons = list->GetComponent<DyIcons>();
    if (!icons) icons = list->AddComponent<DyIcons>();
    // Must come before LoadIcons, which reads the sprite names, the cache and the direction from
    // it.
    icons->config = config;
    icons->LoadIcons();
    return icons;
}

std::shared_ptr<Sprite> DyIcons::SpriteOf(int n) const {
    // Keys are atlas name, slash, prefix and number: atlas "fruit" with prefix "item" and n = 3
    // looks up "fruit/item3".
    auto it = config.cachedSprites.find(config.atlasName + "/" + config.spriteNamePrefix + std::to_string(n));
    return it == config.cachedSprites.end() ? nullptr : it->second;
}

void DyIcons::LoadIcons() {
    std::vector<Transform*> icons = transform().children();
    std::vector<Transform*> removed;
    // Children count from 0 and sprites from 1. With three children and only sprites 1 and 3
    // cached, the second child is removed. Sprites numbered above the child count are not shown,
    // since no icons are created here.
    for (size_t i = 0; i < icons.size(); ++i) {
        // A key that holds no sprite (a failed preload) counts as missing: the icon would be blank.
        if (std::shared_ptr<Sprite> sprite = SpriteOf(static_cast<int>(i) + 1)) ShowIcon(*icons[i], sprite);
        else removed.push_back(icons[i]);
    }
    // Removal waits until the loop has ended, so each icon's number follows its original place.
    for (Transform* icon : removed) Destroy(&icon->gameObject());
    FitToIcons();
}

void DyIcons::ShowIcon(Transform& icon, const std::shared_ptr<Sprite>& sprite) const {
    if (Ref<Image> image = ImageNamed(icon, config.displayIconName)) {
        image->SetSprite(sprite);
        image->SetNativeSize();
    } else {
        Log::Warning("DyIcons: icon '" + icon.name() + "' has no image named '" + config.displayIconName + "'");
    }
    // Reached even when the display image was missing, so the grey mark is still set up.
    if (!config.useGrayCheckMark) return;
    Transform* mark = icon.Find("Toggle");
    Ref<Image> markImage = mark ? mark->GetComponent<Image>() : Ref<Image>{};
    if (!markImage) {
        Log::Warning("DyIcons: icon '" + icon.name() + "' has no \"Toggle\" image for its grey mark");
        return;
    }
    // The mark shows the icon's own sprite at its native size, tinted half grey and fully opaque.
    markImage->SetSprite(sprite);
    markImage->SetNativeSize();
    mark->SetAsLastSibling();
    markImage->SetColor({0.5f, 0.5f, 0.5f, 1});
}

void DyIcons::FitToIcons() {
    std::vector<Transform*> icons = transform().children();
    RectTransform* list = transform().AsRect();
    RectTransform* first = icons.empty() ? nullptr : icons.front()->AsRect();
    // With no children, or without rectangle transforms, the list keeps its size.
    if (!list || !first) return;
    Ref<HorizontalOrVerticalLayoutGroup> layout = GetComponent<HorizontalOrVerticalLayoutGroup>();
    const float spacing = layout ? layout->spacing : 0;
    const RectOffset pad = layout ? layout->padding : RectOffset{};
    const float n = static_cast<float>(icons.size());
    if (config.dir == Direction::Vertical) {
        // The first icon's height stands for all, and spacing is counted once per icon. Three
        // icons 100 high with spacing 10 and padding 5 at top and bottom give (10 + 100) * 3 + 10
        // = 340.
        float height = (spacing + first->rect().height) * n + static_cast<float>(pad.top + pad.bottom);
        list->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
    } else {
        float width = (spacing + first->rect().width) * n + static_cast<float>(pad.left + pad.right);
        list->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    }
}

}  // namespace DyIcons
