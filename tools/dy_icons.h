// Icon bars built at run time (the second icon bars of a level): an object template of tool icons
// whose pictures come from the sprites the page preloaded and cached. Icons without a sprite are
// removed and the bar is sized for those that remain.
#pragma once

#include "core/game_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace DyIcons {

class DyIcons : public engine::Component {
public:
    DyIconsConfig config;

    // Instantiates "DyIconsV" or "DyIconsH" under `p` (none: the object tagged "Canvas"), off screen
    // at local (-2000, 0, 0), named after the config, and fills it. None when the template is missing.
    static engine::Ref<DyIcons> CreateIcons(const DyIconsConfig& config, engine::Transform* p);
    // Shows the cached sprite of every icon, removes those without one and sizes the list.
    void LoadIcons();

    static void Bind(engine::ClassBinder<DyIcons>& c);

private:
    // Sprite of the n-th icon (from 1), none when the cache has none.
    std::shared_ptr<engine::Sprite> SpriteOf(int n) const;
    void ShowIcon(engine::Transform& icon, const std::shared_ptr<engine::Sprite>& sprite) const;
    void FitToIcons();
};

}  // namespace DyIcons
