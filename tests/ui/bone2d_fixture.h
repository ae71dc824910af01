// Animated characters built in code: texture frames, controllers of named states with clips of a
// given length, and armatures of N slots with their displays (frame quads), in the world or on a
// canvas.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "tests/engine/test_fixture.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_texture_frames.h"
#include "ui/types.h"

namespace bone2dtest {

inline std::shared_ptr<engine::Material> AtlasMaterial(const std::shared_ptr<engine::Texture>& atlas = nullptr,
                                                       const std::string& name = "atlas") {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    m->SetName(name);
    if (atlas) m->SetMainTexture(atlas);
    return m;
}

// A frame of `rect` (y from the top) in an atlas of `atlas` pixels; untrimmed unless given.
inline Bone2D::TextureFramePtr Frame(const std::string& name, engine::Rect rect, engine::Vec2 atlas = {128, 128},
                                     std::shared_ptr<engine::Material> material = nullptr,
                                     std::optional<engine::Rect> frameSize = std::nullopt, bool rotated = false) {
    auto f = std::make_shared<Bone2D::TextureFrame>();
    f->SetName(name);
    f->rect = rect;
    f->frameSize = frameSize.value_or(engine::Rect{0, 0, rect.width, rect.height});
    f->atlasTextureSize = atlas;
    f->isRotated = rotated;
    f->material = material ? material : AtlasMaterial();
    f->uiMaterial = f->material;
    return f;
}

// States by name, each playing a clip of that many seconds (0: a state without a clip), looping.
inline std::shared_ptr<engine::AnimatorController> Controller(
    const std::vector<std::pair<std::string, float>>& states) {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const auto& [name, length] : states) {
        engine::AnimatorState s;
        s.name = name;
        s.nameHash = engine::StateNameHash(name);
        s.loop = true;
        if (length > 0) {
            s.clip = std::make_shared<engine::AnimationClip>();
            s.clip->length = length;
            s.clip->loop = true;
        }
        c->states.push_back(std::move(s));
    }
    c->defaultState = c->states.empty() ? -1 : 0;
    return c;
}

struct BuiltArmature {
    engine::Ref<Bone2D::Armature> armature;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<Bone2D::Slot>> slots;
    // The display objects of each slot (of the base skin's container when there are skins).
    std::vector<std::vector<engine::Ref<engine::GameObject>>> displays;
};

class Bone2DTest : public enginetest::EngineTest {
protected:
    Bone2DTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
    }

    // An armature of `slotCount` slots with `displayCount` displays each (the first shown). With
    // skins, every slot holds one container per skin, displays in each. Scene displays are built
    // frame quads of `frame`; canvas displays are built UI frames.
    BuiltArmature MakeArmature(int slotCount, int displayCount = 1, std::vector<std::string> skins = {},
                               bool canvas = false, Bone2D::TextureFramePtr frame = nullptr,
                               engine::Transform* parent = nullptr) {
        E();
        if (!frame) frame = Frame("piece", {0, 0, 20, 20});
        BuiltArmature b;
        auto go = canvas ? engine::GameObject::CreateUI("armature") : engine::GameObject::Create("armature");
        if (parent) go->transform().SetParent(parent, false);
        b.armature = go->AddComponent<Bone2D::Armature>();
        b.armature->m_isUGUI = canvas;
        b.armature->skins = skins;
        b.animator = go->AddComponent<engine::Animator>();
        auto slotsObject = engine::GameObject::Create("slots");
        slotsObject->transform().SetParent(&go->transform(), false);
        for (int i = 0; i < slotCount; ++i) {
            auto slotObject = engine::GameObject::Create("slot" + std::to_string(i));
            slotObject->transform().SetParent(&slotsObject->transform(), false);
            auto slot = slotObject->AddComponent<Bone2D::Slot>();
            slot->armature = b.armature;
            slot->zOrder = i;
            b.armature->slots.push_back(slot);
            b.slots.push_back(slot);
            b.displays.emplace_back();
            std::vector<std::string> containers = skins.empty() ? std::vector<std::string>{""} : skins;
            for (const std::string& skin : containers) {
                engine::Transform* holder = &slotObject->transform();
                if (!skin.empty()) {
                    auto c = engine::GameObject::Create(skin);
                    c->transform().SetParent(holder, false);
                    c->SetActive(skin == containers.front());
                    holder = &c->transform();
                }
                for (int d = 0; d < displayCount; ++d) {
                    auto display = MakeDisplay("d" + std::to_string(d), holder, canvas, frame, *b.armature);
                    display->SetActive(d == 0);
                    if (skin == containers.front()) b.displays.back().push_back(display);
                }
            }
        }
        b.armature->ResetSlotZOrder();
        return b;
    }

    engine::Ref<engine::GameObject> MakeDisplay(const std::string& name, engine::Transform* parent, bool canvas,
                                                const Bone2D::TextureFramePtr& frame, Bone2D::Armature& armature) {
        auto display = canvas ? engine::GameObject::CreateUI(name) : engine::GameObject::Create(name);
        display->transform().SetParent(parent, false);
        if (canvas) {
            auto ui = display->AddComponent<Bone2D::UIFrame>();
            ui->SetFrame(frame);
            ui->CreateQuad();
            armature.uiAttachments.push_back(ui);
        } else {
            auto quad = display->AddComponent<Bone2D::SpriteFrame>();
            quad->CreateQuad();
            quad->SetFrame(frame);
            armature.attachments.push_back(quad->meshRenderer());
        }
        return display;
    }

    // Gives the armature a controller of these states and state names.
    static void Animate(BuiltArmature& b, const std::vector<std::pair<std::string, float>>& states,
                        std::vector<std::string> anims) {
        b.animator->SetController(Controller(states));
        b.armature->anims = std::move(anims);
    }

    static float Depth(const engine::Ref<Bone2D::Slot>& slot) { return slot->transform().localPosition().z; }
};

}  // namespace bone2dtest
