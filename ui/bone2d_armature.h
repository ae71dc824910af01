// An animated character: an object tree prebuilt in scenes and templates. The armature object
// carries this component and an Animator; its bones are plain transforms; its child "slots" holds
// one object per slot (`Bone2D::Slot`), each with its displays. The animator's states (named in
// `anims`, plus "None") animate the bones, the armature's `m_AnimIndex` and the slots' display
// index, colour and z offset.
//
// After each frame's updates the armature plays the state its animated index names, applies the
// slots, and re-lays their drawing order from their z offsets (depth in the world, sibling order on
// the UI canvas). A play with a callback calls back once the state's clip has played its length
// of game time (held while the animator's speed is 0); a later play replaces a pending callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math.h"
#include "engine/render/material.h"
#include "ui/bone2d_sprite_mesh.h"

namespace engine {
class Animator;
class Graphic;
class Image;
class Renderer;
class Sprite;
class SpriteRenderer;
class Texture;
class Texture2D;
class Transform;
}  // namespace engine

namespace Bone2D {

class PoseData;
class Slot;
class SpriteFrame;
class TextureFrames;
class UIFrame;
class UIMesh;

class Armature : public engine::Component {
public:
    using BoneWeightClass = Bone2D::BoneWeightClass;
    using Callback = std::function<void()>;

    float zSpace = 0.002f;  // depth step between two slots, world units
    bool m_FlipX = false, m_FlipY = false;
    float m_AnimIndex = -1;       // animatable state index
    float appliedAnimIndex = -1;  // "__AnimIndex" in data: the last index applied
    int m_SkinIndex = 0;
    std::shared_ptr<PoseData> poseData;
    std::vector<std::string> skins;  // index 0 is the base skin
    std::vector<std::string> anims;  // the animator's state names by index
    std::vector<engine::Ref<Slot>> slots;
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<engine::Ref<engine::Renderer>> attachments;
    std::vector<engine::Ref<engine::Graphic>> uiAttachments;
    std::shared_ptr<TextureFrames> textureFrames;
    std::vector<engine::Ref<Armature>> sonArmatures;
    engine::Ref<Armature> parentArmature;
    engine::Ref<engine::Animator> m_animator;
    bool m_PreMultiplyAlpha = false;
    engine::Color color = engine::Color::White();
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    bool m_isUGUI = false;
    float crossFade = 0;
    float leftAnimationTime = 0;  // "__leftAnimationTime" in data
    Callback pendingCallback;     // the clip-length callback
    // Scratch of the z-order sort, reused from frame to frame.
    std::vector<engine::Ref<Slot>> m_OrderSlots;
    std::vector<int> m_NewSlotOrders;  // slot index by drawing place, back first; -1: empty

    // Shared by all armatures: a 2 x 2 white, fully transparent picture for materials without one.
    static std::shared_ptr<engine::Texture2D> m_AlphaTex;

    // ---- playing ----
    void PlayAnimationByIndex(int index, Callback callBack, float fadeDt);
    void PlayAnimationByIndex(int index, float fadeDt);
    void PlayAnimationByIndex(int index);
    void PlayAnimation(const std::string& animName);
    void PlayAnimation(const std::string& animName, float fadeDt);
    void PlayAnimation(const std::string& animName, Callback callBack, float fadeDt);
    // Plays the names one after another, then calls back; an empty list plays nothing.
    void PlayAnimations(const std::vector<std::string>& animNames, Callback callBack, float fadeDt);
    float animIndex() const { return appliedAnimIndex; }
    void SetAnimIndex(float index);
    // Waits while the animator is paused (speed 0).
    engine::Routine Sync();

    // ---- look ----
    int skinIndex() const { return m_SkinIndex; }
    void SetSkinIndex(int index);
    std::string skinName() const;
    void SetSkinName(const std::string& name);
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool flip);
    bool flipY() const { return m_FlipY; }
    void SetFlipY(bool flip);
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    bool preMultiplyAlpha() const { return m_PreMultiplyAlpha; }
    void SetPreMultiplyAlpha(bool premultiplied);

    engine::Ref<engine::Animator> animator();
    bool isUGUI() const { return m_isUGUI; }
    // Slots from back to front: as sorted last, else in array order.
    const std::vector<engine::Ref<Slot>>& sortedSlots();
    engine::MaterialPropertyBlock& materialPropertyBlock() { return m_MatBlock; }

    // ---- pose and order ----
    void SetToPose();
    void ResetSlotZOrder();
    void ForceSortAll();

    // ---- slots and displays ----
    engine::Ref<Slot> GetSlot(const std::string& slotName);
    void ChangeSlotDisplayIndex(const std::string& slotName, int displayIndex);
    engine::Ref<engine::Renderer> GetAttachmentByName(const std::string& name) const;
    engine::Ref<engine::Graphic> GetUIAttachmentByName(const std::string& name) const;

    // ---- picture swaps (authoring aids) ----
    void ChangeSpriteFrame(const std::string& name, std::shared_ptr<engine::Texture> texture,
                           std::shared_ptr<engine::Material> material = nullptr, bool useMaterialBlock = false);
    void ChangeSpriteFrame(SpriteFrame& frame, std::shared_ptr<engine::Texture> texture,
                           std::shared_ptr<engine::Material> material = nullptr, bool useMaterialBlock = false);
    void ChangeSpriteFrame(const std::string& name, const std::string& newFrameName);
    void ChangeSpriteMesh(const std::string& name, std::shared_ptr<engine::Texture> texture,
                          std::shared_ptr<engine::Material> material = nullptr, bool useMaterialBlock = false);
    void ChangeSpriteMesh(SpriteMesh& mesh, std::shared_ptr<engine::Texture> texture,
                          std::shared_ptr<engine::Material> material = nullptr, bool useMaterialBlock = false);
    void ChangeSpriteMesh(const std::string& name, const std::string& newTextureFrameName);
    void ChangeSpriteRenderer(const std::string& name, std::shared_ptr<engine::Texture2D> texture,
                              std::shared_ptr<engine::Material> material = nullptr);
    void ChangeSpriteRenderer(const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                              std::shared_ptr<engine::Material> material = nullptr);
    void ChangeSpriteRenderer(engine::SpriteRenderer& renderer, std::shared_ptr<engine::Sprite> sprite,
                              std::shared_ptr<engine::Material> material = nullptr);
    void ChangeUIFrame(const std::string& name, std::shared_ptr<engine::Texture> texture,
                       std::shared_ptr<engine::Material> material = nullptr);
    void ChangeUIFrame(UIFrame& frame, std::shared_ptr<engine::Texture> texture,
                       std::shared_ptr<engine::Material> material = nullptr);
    void ChangeUIFrame(const std::string& name, const std::string& newFrameName);
    void ChangeUIMesh(const std::string& name, std::shared_ptr<engine::Texture> texture,
                      std::shared_ptr<engine::Material> material = nullptr);
    void ChangeUIMesh(UIMesh& mesh, std::shared_ptr<engine::Texture> texture,
                      std::shared_ptr<engine::Material> material = nullptr);
    void ChangeUIMesh(const std::string& name, const std::string& newFrameName);
    void ChangeImage(const std::string& name, std::shared_ptr<engine::Texture2D> texture,
                     std::shared_ptr<engine::Material> material = nullptr);
    void ChangeImage(const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                     std::shared_ptr<engine::Material> material = nullptr);
    void ChangeImage(engine::Image& image, std::shared_ptr<engine::Sprite> sprite,
                     std::shared_ptr<engine::Material> material = nullptr);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    static void Bind(engine::ClassBinder<Armature>& c);

private:
    int GetAnimationIndex(const std::string& animName) const;
    void PlayNamed(const std::string& animName, Callback callBack);
    engine::Routine PlayRoutine(int index, Callback callBack);
    // Plays the state of an index on the animator (steps of applying an index).
    void PlayIndexedState(float index);
    float DepthSign() const { return m_FlipX == m_FlipY ? -1.0f : 1.0f; }
    void TurnAbout(engine::Vec3 axis);
    void SortByOffsets();
    void LayOutSortedOrder();
    void PoseBones();
    void PoseSlots();
    void PoseDisplays();
    template <class T>
    engine::Ref<T> FindDisplay(const std::string& name) const;
    // The display of that name takes the set's frame of that name, when it shows another.
    template <class T>
    void SwapFrame(const std::string& displayName, const std::string& frameName);
    // Hands a sorting value to every display renderer, its quad or mesh, and the child armatures.
    template <class Apply>
    void ApplySorting(Apply apply);

    std::unordered_map<std::string, engine::Ref<Slot>> slotsDic;
    bool m_slotsDicBuilt = false;
    std::vector<int> m_unmoved;  // the sort's unmoved slots, reused
    std::vector<engine::Ref<Slot>> m_SortedSlots;
    bool m_hasSortedSlots = false;
    engine::MaterialPropertyBlock m_MatBlock;
};

}  // namespace Bone2D
