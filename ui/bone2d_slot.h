// One slot of an animated character: an object below the armature's "slots" object that shows one
// of its displays (its children, or the children of the current skin's container when the armature
// has two or more skins) by index, tints it and offsets it in drawing order. The keyframe clips
// animate `m_DisplayIndex`, `color` and `m_z`; the armature applies them after each frame's updates.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/codec.h"
#include "engine/math.h"

namespace engine {
class Image;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Bone2D {

class Armature;
class SpriteFrame;
class SpriteMesh;
class UIFrame;
class UIMesh;

class Slot : public engine::Component {
public:
    enum class BlendMode { Normal = 0, Add = 1, Erase = 2, Multiply = 3, Screen = 4, Mask = 5, Below = 6, None = 7 };

    engine::Ref<Armature> armature;
    int zOrder = 0;  // base drawing index: the slot's place in the armature's slots
    engine::Color color = engine::Color::White();
    // The current display's renderer; at most one is set.
    engine::Ref<SpriteFrame> m_SpriteFrame;
    engine::Ref<SpriteMesh> m_SpriteMesh;
    engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
    engine::Ref<UIFrame> m_UIFrame;
    engine::Ref<UIMesh> m_UIMesh;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<Armature> m_Armature;
    engine::Ref<engine::GameObject> m_CurrentDisplay;
    int appliedZ = 0;             // "__z" in data: the applied z offset
    float m_z = 0;                // animatable z offset
    int appliedDisplayIndex = 0;  // "__displayIndex" in data
    float m_DisplayIndex = 0;     // animatable display index
    BlendMode m_blendMode = BlendMode::Normal;
    engine::Ref<engine::Transform> inheritSlot;

    int displayIndex() const { return appliedDisplayIndex; }
    // Shows display number n: the one shown before is hidden; a negative or too large n shows none.
    void SetDisplayIndex(int n);
    engine::Ref<engine::GameObject> currentDisplay() const { return m_CurrentDisplay; }
    engine::Ref<Armature> childArmature() const { return m_Armature; }
    int z() const { return appliedZ; }
    void SetZ(int z);
    BlendMode blendMode() const { return m_blendMode; }
    void SetBlendMode(BlendMode mode);

    // Applies the animated display index, colour and z offset.
    void UpdateSlot();
    // Pushes the slot colour (times the armature's) down to the current display.
    void UpdateDisplayColor();
    static BlendMode ConvertBlendMode(std::string_view name);
    // The blend-factor codes ("_BlendSrc", "_BlendDst") of a mode, straight or premultiplied alpha.
    static std::array<int, 2> BlendFactors(BlendMode mode, bool premultiplied);

    void Start() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<Slot>& c);

private:
    // The object whose children are the displays: the slot itself with fewer than two skins, else
    // the current skin's container (or "default"); none when missing.
    engine::Transform* DisplayContainer() const;
    void RefreshDisplayCaches();
    void ClearDisplayCaches();
    void ApplyBlendToRenderers();
    void ApplyBlendToGraphics();
    void CopyInheritedPose();
};

}  // namespace Bone2D

template <>
struct engine::EnumNames<Bone2D::Slot::BlendMode> {
    static constexpr std::array names{"Normal", "Add", "Erase", "Multiply", "Screen", "Mask", "Below", "None"};
};
