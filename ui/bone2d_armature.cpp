/*
 * Drives a character made of bones and slots: plays the animator states named in anims, stacks the
 * slots by depth or sibling order, restores the stored pose and swaps displays' pictures. A play
 * request runs through PlayRoutine, SetAnimIndex and PlayIndexedState; at the end of the frame the
 * routine reads the clip's length and arms the countdown that Update runs down to the callback.
 * LateUpdate takes up a changed index, updates the slots and then moves those with a depth offset.
 * These steps share two index fields, one pending callback and the scratch lists of the sorting.
 */
#include "ui/bone2d_armature.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "ui/bone2d_pose_data.h"
#include "ui/bone2d_slot.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_sprite_mesh.h"
#include "ui/bone2d_texture_frames.h"

using namespace engine;

namespace Bone2D {

// Shared by all armatures; the first Awake makes it.
std::shared_ptr<Texture2D> Armature::m_AlphaTex;

namespace {

constexpr float kFadeRequest = 0.001f;      // a fade above this cross-fades
constexpr float kFadeDuration = 0.1f;       // normalised, whatever fade was asked
constexpr const char* kNoneState = "None";  // the neutral state every controller has

// Brings an Euler angle of a flipped armature back near its rest range.
float ClampAngle(float angle, float min, float max) {
    // Angles from 90 to 270 are only clamped. Others are first brought to their signed form, and
    // limits above 180 lose one turn too: with the z limits -720 and 720, 350 becomes -10, the
    // upper limit becomes 360, and the result is -10.
    if (angle < 90 || angle > 270) {
        if (angle > 180) angle -= 360;
        if (max > 180) max -= 360;
        if (min > 180) min -= 360;
    }
    return std::clamp(angle, min, max);
}

}  // namespace

// "__AnimIndex" is the bound name of appliedAnimIndex, so the string and the member differ here.
// The casts choose one overload each of PlayAnimation and PlayAnimationByIndex, whose bare names
// would be ambiguous.
void Armature::Bind(ClassBinder<Armature>& c) {
    c.field("zSpace", &Armature::zSpace)
        .field("m_FlipX", &Armature::m_FlipX)
        .field("m_FlipY", &Armature::m_FlipY)
        .field("m_AnimIndex", &Armature::m_AnimIndex)
        .field("__AnimIndex", &Armature::appliedAnimIndex)
        .field("m_SkinIndex", &Armature::m_SkinIndex)
        .field("poseData", &Armature::poseData)
        .field("skins", &Armature::skins)
        .field("anims", &Armature::anims)
        .field("slots", &Armature::slots)
        .field("bones", &Armature::bones)
        .field("attachments", &Armature::attachments)
        .field("uiAttachments", &Armature::uiAttachments)
        .field("textureFrames", &Armature::textureFrames)
        .field("sonArmatures", &Armature::sonArmatures)
        .field("parentArmature", &Armature::parentArmature)
        .field("m_PreMultiplyAlpha", &Armature::m_PreMultiplyAlpha)
        .field("color", &Armature::color)
        .field("m_SortingLayerName", &Armature::m_SortingLayerName)
        .field("m_SortingOrder", &Armature::m_SortingOrder)
        .field("m_isUGUI", &Armature::m_isUGUI)
        .field("crossFade", &Armature::crossFade)
        .operation("PlayAnimation", static_cast<void (Armature::*)(const std::string&)>(&Armature::PlayAnimation))
        .operation("PlayAnimationByIndex", static_cast<void (Armature::*)(int)>(&Armature::PlayAnimationByIndex))
        .operation("SetToPose", &Armature::SetToPose)
        .operation("ResetSlotZOrder", &Armature::ResetSlotZOrder)
        .operation("ForceSortAll", &Armature::ForceSortAll);
}

// ---- creation and lifecycle ----

void Armature::Awake() {
    if (!m_AlphaTex) {
        m_AlphaTex = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
        m_AlphaTex->SetName("Bone2D alpha");
        // Four pixels for the 2 x 2 texture, white with zero alpha.
        m_AlphaTex->SetPixels32(std::vector<Color32>(4, Color32{255, 255, 255, 0}));
        m_AlphaTex->Apply();
    }
    // Without frames there are no materials to fill or to read, and m_PreMultiplyAlpha keeps its
    // bound value.
    if (!textureFrames) return;
    for (const auto& material : textureFrames->materials)
        if (material && !material->mainTexture()) material->SetMainTexture(m_AlphaTex);
    // The first material speaks for all of them. The flag is read back from the same property that
    // SetPreMultiplyAlpha writes, where 1 means premultiplied.
    if (!textureFrames->materials.empty() && textureFrames->materials.front())
        m_PreMultiplyAlpha = textureFrames->materials.front()->GetFloat("_BlendSrc") == 1;
}

// Goes straight to PlayIndexedState because SetAnimIndex would find the index unchanged and do
// nothing. It also starts an index that was recorded while the armature was inactive.
void Armature::OnEnable() { PlayIndexedState(appliedAnimIndex); }

void Armature::OnDisable() { SetToPose(); }

void Armature::Update() {
    // The callback waits while the animator is paused; it counts game time, not animator time.
    auto anim = animator();
    // True only for a speed of zero or the smallest denormal, so a slowed or reversed animator
    // still counts down.
    if (anim && std::fabs(anim->speed) <= std::numeric_limits<float>::denorm_min()) return;
    if (!pendingCallback) return;
    leftAnimationTime -= Time::deltaTime();
    // A length of 0.05 with frames of 0.02 leaves 0.03, 0.01 and then -0.01, so the callback comes
    // in the third update. A length of 0 ends at the first.
    if (leftAnimationTime > 0) return;
    // The member is emptied before the call, so the callback runs once and does not find itself
    // still pending. The explicit nullptr is needed because a moved-from std::function has an
    // unspecified state.
    Callback callback = std::move(pendingCallback);
    pendingCallback = nullptr;
    callback();
}

void Armature::LateUpdate() {
    if (auto anim = animator(); anim && anim->enabled()) {
        // m_AnimIndex can be written without SetAnimIndex, for example through its binding. It
        // then differs from appliedAnimIndex, and this call starts the matching state; otherwise
        // the call does nothing.
        SetAnimIndex(m_AnimIndex);
        for (const auto& slot : slots)
            if (slot && slot->isActiveAndEnabled()) slot->UpdateSlot();
    }
    // Runs after the slot updates, and also when the animator is missing or disabled, so depth
    // offsets still take effect.
    ForceSortAll();
}

Ref<Animator> Armature::animator() {
    // The lookup is repeated until an animator is found, then the result is kept.
    if (!m_animator) m_animator = GetComponent<Animator>();
    return m_animator;
}

// ---- playing ----

int Armature::GetAnimationIndex(const std::string& animName) const {
    // With duplicate names the first one answers. The -1 for an unknown name is also the index
    // that PlayIndexedState takes as the neutral state.
    for (size_t i = 0; i < anims.size(); ++i)
        if (anims[i] == animName) return static_cast<int>(i);
    return -1;
}

void Armature::SetAnimIndex(float index) {
    // Both fields are compared because m_AnimIndex may already hold the new value while
    // appliedAnimIndex still holds the old one. Asking for the index already in force does not
    // restart its state.
    if (index == m_AnimIndex && index == appliedAnimIndex) return;
    m_AnimIndex = index;
    appliedAnimIndex = index;
    PlayIndexedState(index);
}

void Armature::PlayIndexedState(float v) {
    // An inactive armature plays nothing now; SetAnimIndex has stored the index by then, and
    // OnEnable starts it later.
    if (!isActiveAndEnabled()) return;
    auto anim = animator();
    if (!anim) return;
    const int count = static_cast<int>(anims.size());
    // The index is rounded down: with three animations 1.9 plays anims[1]. Exactly -1 plays the
    // neutral state, while values such as 3 or -0.5 leave the current state alone.
    if (count > 0 && v >= 0 && v < static_cast<float>(count)) {
        const std::string& name = anims[static_cast<size_t>(std::floor(v))];
        if (name.empty()) return;
        if (crossFade > kFadeRequest) {
            // A fade request serves one cross-fade; later plays are hard cuts unless they ask
            // again.
            crossFade = 0;
            anim->CrossFade(name, kFadeDuration);
        } else {
            anim->Play(name);
        }
    } else if (v == -1) {
        anim->Play(kNoneState);
    }
}

void Armature::PlayAnimationByIndex(int index, Callback callBack, float fadeDt) {
    // Set before the routine starts, since PlayIndexedState reads it from inside the routine.
    crossFade = fadeDt;
    StartRoutine(PlayRoutine(index, std::move(callBack)));
}

void Armature::PlayAnimationByIndex(int index, float fadeDt) { PlayAnimationByIndex(index, nullptr, fadeDt); }

// Leaves crossFade as it is, so a value already set on the field still applies to this play.
void Armature::PlayAnimationByIndex(int index) { StartRoutine(PlayRoutine(index, nullptr)); }

void Armature::PlayAnimation(const std::string& animName) { PlayNamed(animName, nullptr); }

void Armature::PlayAnimation(const std::string& animName, float fadeDt) {
    crossFade = fadeDt;
    PlayNamed(animName, nullptr);
}

void Armature::PlayAnimation(const std::string& animName, Callback callBack, float fadeDt) {
    crossFade = fadeDt;
    PlayNamed(animName, std::move(callBack));
}

void Armature::PlayNamed(const std::string& animName, Callback callBack) {
    // An unknown name is still played, as index -1. A callback given with it is therefore still
    // armed, and a caller waiting for the end goes on.
    int index = GetAnimationIndex(animName);
    if (index < 0)
        Log::Warning("Bone2D.Armature '" + gameObject().name() + "' has no animation '" + animName +
                     "': it rests in the \"None\" state");
    StartRoutine(PlayRoutine(index, std::move(callBack)));
}

void Armature::PlayAnimations(const std::vector<std::string>& animNames, Callback callBack, float fadeDt) {
    auto rest = std::make_shared<std::deque<std::string>>(animNames.begin(), animNames.end());
    // An empty list returns without calling back.
    if (rest->empty()) return;
    // Each name's continuation plays the next one; the last calls back.
    auto next = std::make_shared<std::function<void()>>();
    // For names a and b, the first call plays a with itself as the continuation, the end of a
    // plays b, and the end of b finds the list empty and calls back. The function holds only a
    // weak pointer to itself, as a strong one would form a cycle that is never freed. The Ref
    // stops the chain when the armature is gone.
    Ref<Armature> self(this);
    *next = [self, rest, callBack, fadeDt, weakNext = std::weak_ptr<std::function<void()>>(next)] {
        if (rest->empty()) {
            if (callBack) callBack();
            return;
        }
        auto strongNext = weakNext.lock();
        if (!self || !strongNext) return;
        std::string name = rest->front();
        rest->pop_front();
        // This strong pointer keeps the chain alive while the animation runs. If another play
        // replaces the pending callback, the chain is released with it and the remaining names are
        // not played.
        Callback playRest = [strongNext] { (*strongNext)(); };
        self->PlayAnimation(name, std::move(playRest), fadeDt);
    };
    (*next)();
}

Routine Armature::PlayRoutine(int index, Callback callBack) {
    SetAnimIndex(static_cast<float>(index));
    // The clip is read at the end of the frame, when the animator has had a chance to enter the
    // requested state; read at once, it could still be the previous state's clip.
    co_await EndOfFrame();
    auto anim = animator();
    auto clips = anim ? anim->GetCurrentAnimatorClipInfo(0) : std::vector<AnimatorClipInfo>{};
    // Only the first clip of layer 0 counts. Without an animator or a clip the length is 0.
    float length = !clips.empty() && clips.front().clip ? clips.front().clip->length : 0.0f;
    if (clips.empty() && callBack) {
        // A state without a clip never ends by itself: call back at the next countdown, so that
        // nothing waits for ever.
        std::string state = anim ? anim->GetCurrentAnimatorStateInfo(0).name : std::string();
        Log::Warning("Bone2D.Armature '" + gameObject().name() + "': state '" + state +
                     "' has no clip; calling back at once");
    }
    // There is one countdown per armature. A later play overwrites the time and the callback of an
    // earlier one, even when it brings no callback itself, so the earlier callback is then
    // dropped.
    leftAnimationTime = length;
    pendingCallback = std::move(callBack);
}

Routine Armature::Sync() {
    // Holds a Ref instead of this, so the wait ends when the armature is destroyed. A missing
    // animator ends it too.
    auto paused = [self = Ref<Armature>(this)] {
        if (!self) return false;
        auto anim = self->animator();
        return anim && anim->speed == 0;
    };
    co_await WaitWhile(paused);
}

// ---- skins, flips, sorting, blending ----

std::string Armature::skinName() const {
    return m_SkinIndex >= 0 && m_SkinIndex < static_cast<int>(skins.size()) ? skins[static_cast<size_t>(m_SkinIndex)]
                                                                            : std::string();
}

void Armature::SetSkinIndex(int index) {
    // An index outside the list, or the one already in force, changes nothing.
    if (index < 0 || index == m_SkinIndex || index >= static_cast<int>(skins.size())) return;
    m_SkinIndex = index;
    const std::string& name = skins[static_cast<size_t>(index)];
    for (const auto& slot : slots) {
        if (!slot) continue;
        // The children of a slot are matched to the skin by object name. With skins red and blue,
        // index 1 switches "blue" on and "red" off, while a child named "default" keeps its state
        // under every skin.
        for (Transform* child : slot->transform().children()) {
            const std::string& childName = child->gameObject().name();
            if (childName != "default") child->gameObject().SetActive(childName == name);
        }
        slot->UpdateSlot();
    }
}

void Armature::SetSkinName(const std::string& name) {
    auto it = std::find(skins.begin(), skins.end(), name);
    // An unknown name keeps the current skin.
    if (it != skins.end()) SetSkinIndex(static_cast<int>(it - skins.begin()));
}

void Armature::TurnAbout(Vec3 axis) {
    Transform& t = transform();
    // The half turn is multiplied on the right, so it goes about the armature's own axis and adds
    // to the rotation it already has. A second turn about the same axis undoes the first.
    t.SetLocalRotation(t.localRotation() * Quat::AngleAxis(180, axis));
    Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({ClampAngle(e.x, -360, 360), ClampAngle(e.y, -360, 360), ClampAngle(e.z, -720, 720)});
    // The turn is followed by a fresh base layout, which writes the slot depths with the current
    // DepthSign.
    ResetSlotZOrder();
}

void Armature::SetFlipX(bool flip) {
    // The turn is relative, so repeating it for an unchanged flag would undo the flip.
    if (flip == m_FlipX) return;
    m_FlipX = flip;
    TurnAbout({0, 1, 0});
}

void Armature::SetFlipY(bool flip) {
    if (flip == m_FlipY) return;
    m_FlipY = flip;
    TurnAbout({1, 0, 0});
}

template <class Apply>
void Armature::ApplySorting(Apply apply) {
    // Passes one setter on to the renderers, to the frame or mesh component beside each, and to
    // the son armatures. The callable is generic, so these types must offer setters of the same
    // name. A son hands the value on to its own sons, hence the links between armatures must not
    // form a ring.
    for (const auto& renderer : attachments) {
        if (!renderer) continue;
        apply(*renderer);
        if (auto frame = renderer->GetComponent<SpriteFrame>()) apply(*frame);
        else if (auto mesh = renderer->GetComponent<SpriteMesh>()) apply(*mesh);
    }
    for (const auto& son : sonArmatures)
        if (son) apply(*son);
}

void Armature::SetSortingLayerName(const std::string& name) {
    m_SortingLayerName = name;
    ApplySorting([&](auto& target) { target.SetSortingLayerName(name); });
}

void Armature::SetSortingOrder(int order) {
    m_SortingOrder = order;
    ApplySorting([&](auto& target) { target.SetSortingOrder(order); });
}

void Armature::SetPreMultiplyAlpha(bool premultiplied) {
    m_PreMultiplyAlpha = premultiplied;
    if (!textureFrames) return;
    // The value goes into the materials themselves, so whatever else draws with them changes as
    // well. Without frames only the flag is stored.
    for (const auto& material : textureFrames->materials)
        if (material) material->SetInt("_BlendSrc", premultiplied ? 1 : 5);
}

// ---- slots ----

Ref<Slot> Armature::GetSlot(const std::string& slotName) {
    // The table is built at the first lookup and not refreshed, so a slot added or renamed later
    // is not found under its new name. emplace keeps the earlier entry when a name repeats.
    if (!m_slotsDicBuilt) {
        m_slotsDicBuilt = true;
        for (const auto& slot : slots) {
            if (!slot) continue;
            auto [it, added] = slotsDic.emplace(slot->gameObject().name(), slot);
            if (!added)
                Log::Error("Bone2D.Armature '" + gameObject().name() + "' has two slots named '" + it->first +
                           "'; the first one answers");
        }
    }
    auto it = slotsDic.find(slotName);
    return it == slotsDic.end() ? Ref<Slot>() : it->second;
}

void Armature::ChangeSlotDisplayIndex(const std::string& slotName, int displayIndex) {
    if (auto slot = GetSlot(slotName)) slot->SetDisplayIndex(displayIndex);
}

Ref<Renderer> Armature::GetAttachmentByName(const std::string& name) const {
    // Searches the list at each call; null entries are skipped and the first match wins.
    for (const auto& r : attachments)
        if (r && r->gameObject().name() == name) return r;
    return {};
}

Ref<Graphic> Armature::GetUIAttachmentByName(const std::string& name) const {
    for (const auto& g : uiAttachments)
        if (g && g->gameObject().name() == name) return g;
    return {};
}

const std::vector<Ref<Slot>>& Armature::sortedSlots() {
    // Until a sort has run, or after ResetSlotZOrder, this is a copy of the base order and may
    // contain null entries; after LayOutSortedOrder it is sorted by depth without them. The
    // reference is to a member that the next layout changes.
    if (!m_hasSortedSlots) {
        m_SortedSlots = slots;
        m_hasSortedSlots = true;
    }
    return m_SortedSlots;
}

// ---- z order ----

void Armature::ResetSlotZOrder() {
    if (slots.empty()) return;
    if (!m_isUGUI) {
        const float s = DepthSign();
        for (const auto& slot : slots) {
            if (!slot) continue;
            Vec3 p = slot->transform().localPosition();
            // Depth follows the base order, one zSpace per place: with a zSpace of 0.01 a zOrder
            // of 2 lies at 0.03 times the sign. Only z changes; x and y are kept.
            slot->transform().SetLocalPosition({p.x, p.y, s * zSpace * static_cast<float>(slot->zOrder + 1)});
            slot->SetZ(0);
        }
        // Dropping the sorted list makes sortedSlots() start again from the base order.
        m_SortedSlots.clear();
        m_hasSortedSlots = false;
    } else {
        for (const auto& slot : slots)
            if (slot) slot->transform().SetSiblingIndex(slot->zOrder);
    }
    m_OrderSlots.clear();
}

void Armature::ForceSortAll() {
    // m_OrderSlots is scratch space, filled here in the order of slots, which SortByOffsets relies
    // on, and emptied again at the end.
    m_OrderSlots.clear();
    for (const auto& slot : slots)
        if (slot && slot->appliedZ != 0) m_OrderSlots.push_back(slot);
    // With no offset in force the present layout stays as it is. The return also guarantees at
    // least one slot to SortByOffsets, whose clamps need n - 1 to be 0 or more.
    if (m_OrderSlots.empty()) return;
    SortByOffsets();
    LayOutSortedOrder();
    m_OrderSlots.clear();
}

// Fills m_NewSlotOrders: each moved slot `offset` places from its base place (clamped into the
// array; one that lands on a taken place takes the next free one), the unmoved slots filling the
// remaining places in their base order from the back.
void Armature::SortByOffsets() {
    // Place i of m_NewSlotOrders receives a base place, -1 meaning free. LayOutSortedOrder uses
    // that value as an index into slots, so slots must be kept in zOrder order. With five slots
    // and an offset of +2 on slot 1, place 3 takes 1 and the unmoved 0, 2, 3, 4 fill the rest,
    // giving 0, 2, 3, 1, 4.
    const int n = static_cast<int>(slots.size());
    m_NewSlotOrders.assign(static_cast<size_t>(n), -1);
    m_unmoved.clear();
    int p = 0;
    // The free place nearest the target on the side the offset moves to, else on the other side.
    auto takeFree = [&](int target, int direction) {
        // With five places a target of 7 becomes 4; if 4 is taken, a forward move finds nothing
        // beyond it and then searches back to 3. A free place is found each time, since every
        // place handed out belongs to a different base place and the one being placed has none
        // yet.
        target = std::clamp(target, 0, n - 1);
        for (int side : {direction, -direction})
            for (int i = target; i >= 0 && i < n; i += side)
                if (m_NewSlotOrders[static_cast<size_t>(i)] < 0) return i;
        return -1;
    };
    for (const auto& slot : m_OrderSlots) {
        // p is the first base place not dealt with yet. The places skipped on the way to this slot
        // belong to unmoved slots.
        const int index = std::clamp(slot->zOrder, 0, n - 1);
        while (p < index) m_unmoved.push_back(p++);
        // With base places 3 and then 1, p is already 4 at the second slot and place 1 is listed
        // as unmoved; taking it again would enter it twice.
        if (p > index) continue;  // a base index out of order: leave the slot with the unmoved
        int place = takeFree(p + slot->appliedZ, slot->appliedZ > 0 ? 1 : -1);
        if (place >= 0) m_NewSlotOrders[static_cast<size_t>(place)] = p;
        ++p;
    }
    while (p < n) m_unmoved.push_back(p++);
    // There are as many unmoved slots as free places, so the array ends up holding every base
    // place once.
    size_t u = m_unmoved.size();
    for (int i = n - 1; i >= 0 && u > 0; --i)
        if (m_NewSlotOrders[static_cast<size_t>(i)] < 0) m_NewSlotOrders[static_cast<size_t>(i)] = m_unmoved[--u];
}

void Armature::LayOutSortedOrder() {
    const int n = static_cast<int>(m_NewSlotOrders.size());
    if (!m_isUGUI) {
        const float s = DepthSign();
        for (int i = 0; i < n; ++i) {
            int index = m_NewSlotOrders[static_cast<size_t>(i)];
            if (index < 0) continue;
            const auto& slot = slots[static_cast<size_t>(index)];
            if (!slot) continue;
            Vec3 pos = slot->transform().localPosition();
            // Place i in the new order replaces the base depth; the sign and spacing are those of
            // ResetSlotZOrder.
            slot->transform().SetLocalPosition({pos.x, pos.y, s * zSpace * static_cast<float>(i)});
        }
        m_SortedSlots.clear();
        // Null slots are left out because the comparison below dereferences both sides.
        for (const auto& slot : slots)
            if (slot) m_SortedSlots.push_back(slot);
        // Larger world z comes first. std::sort is not stable, so slots at the same depth have no
        // fixed order between them.
        std::sort(m_SortedSlots.begin(), m_SortedSlots.end(), [](const Ref<Slot>& a, const Ref<Slot>& b) {
            return a->transform().position().z > b->transform().position().z;
        });
        m_hasSortedSlots = true;
    } else {
        for (int i = 0; i < n; ++i) {
            int index = m_NewSlotOrders[static_cast<size_t>(i)];
            if (index >= 0 && slots[static_cast<size_t>(index)])
                slots[static_cast<size_t>(index)]->transform().SetSiblingIndex(i);
        }
    }
}

// ---- pose ----

void Armature::SetToPose() {
    // Without pose data nothing is touched, not even the slot order. Otherwise the base layout
    // comes last, after the slots have taken their stored values.
    if (!poseData) return;
    PoseBones();
    PoseSlots();
    PoseDisplays();
    ResetSlotZOrder();
}

void Armature::PoseBones() {
    // Record i belongs to bone i, so the two lists must keep the same order; the shorter one sets
    // the limit. The same pairing holds for slots and displays.
    size_t n = std::min(poseData->boneDatas.size(), bones.size());
    for (size_t i = 0; i < n; ++i) {
        if (!bones[i]) continue;
        Transform& bone = *bones[i];
        const auto& d = poseData->boneDatas[i];
        // The pose is flat: it stores x, y, two scales and one rotation about z. The other
        // components are read first and written back unchanged.
        Vec3 p = bone.localPosition(), s = bone.localScale(), e = bone.localEulerAngles();
        bone.SetLocalPosition({d.x, d.y, p.z});
        bone.SetLocalScale({d.sx, d.sy, s.z});
        bone.SetLocalEulerAngles({e.x, e.y, d.rotation});
    }
}

void Armature::PoseSlots() {
    size_t n = std::min(poseData->slotDatas.size(), slots.size());
    for (size_t i = 0; i < n; ++i) {
        if (!slots[i]) continue;
        const auto& d = poseData->slotDatas[i];
        slots[i]->color = d.color;
        slots[i]->SetDisplayIndex(d.displayIndex);
        slots[i]->SetZ(d.zorder);
    }
}

void Armature::PoseDisplays() {
    const auto& records = poseData->displayDatas;
    // Puts each control transform on the vertex of the same number. It reads the vertices from the
    // mesh, so it must run after SetVertices. Vertices without a control are passed over.
    auto moveControls = [](MeshGeometry& g) {
        size_t n = std::min(g.vertControlTrans.size(), g.vertices.size());
        for (size_t j = 0; j < n; ++j)
            if (auto control = g.vertControlTrans[j]) control->SetLocalPosition(g.vertices[j]);
    };
    // The same records describe either list: the canvas graphics or the renderers, depending on
    // m_isUGUI.
    size_t n = std::min(records.size(), m_isUGUI ? uiAttachments.size() : attachments.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& d = records[i];
        // The cast gives both branches a common type, as Graphic and Renderer pointers do not
        // convert to each other.
        Component* display = m_isUGUI ? static_cast<Component*>(uiAttachments[i].get()) : attachments[i].get();
        if (!display) continue;
        if (d.type == PoseData::AttachmentType::MESH) {
            // A record whose display lacks the expected component is skipped, so a replaced
            // display does not stop the rest of the pose.
            if (auto mesh = display->GetComponent<SpriteMesh>(); mesh && !m_isUGUI) {
                mesh->SetVertices(d.vertex);
                moveControls(*mesh);
            } else if (auto uiMesh = display->GetComponent<UIMesh>(); uiMesh && m_isUGUI) {
                uiMesh->SetVertices(d.vertex);
                moveControls(*uiMesh);
            }
        } else if (d.type == PoseData::AttachmentType::IMG) {
            if (m_isUGUI) {
                // The frame component takes precedence; a plain image gets the colour only when
                // there is no frame.
                if (auto frame = display->GetComponent<UIFrame>()) frame->SetColor(d.color);
                else if (auto image = display->GetComponent<Image>()) image->SetColor(d.color);
            } else {
                if (auto frame = display->GetComponent<SpriteFrame>()) frame->SetColor(d.color);
                else if (auto sprite = display->GetComponent<SpriteRenderer>()) sprite->SetColor(d.color);
            }
        }
    }
}

// ---- picture swaps ----

template <class T>
void Armature::SwapFrame(const std::string& displayName, const std::string& frameName) {
    auto display = FindDisplay<T>(displayName);
    if (!display || !textureFrames) return;
    // An unknown frame name keeps the present picture, and a frame that is already shown is not
    // set again.
    auto next = textureFrames->GetTextureFrame(frameName);
    if (next && next != display->frame()) display->SetFrame(next);
}

template <class T>
Ref<T> Armature::FindDisplay(const std::string& name) const {
    // The type decides the list: types derived from Graphic are sought among the canvas
    // attachments, others among the renderers. T is taken from the first object with that name; if
    // it lacks T the result is empty and no further object is tried.
    if constexpr (std::is_base_of_v<Graphic, T>) {
        auto g = GetUIAttachmentByName(name);
        return g ? g->template GetComponent<T>() : Ref<T>();
    } else {
        auto r = GetAttachmentByName(name);
        return r ? r->template GetComponent<T>() : Ref<T>();
    }
}

namespace {

Rect WholeRect(const Texture& texture) {
    return {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
}

// A frame over a whole texture, for a display's picture swap.
TextureFramePtr WholeTextureFrame(const Texture& texture, Rect region, const std::shared_ptr<Material>& material,
                                  bool forCanvas) {
    // Only one of the two materials is set, and the texture field is left to the caller. The
    // region may differ from the whole: an old frame size of 64 x 64 on a 128 x 128 texture gives
    // that rect with an atlas size of 128 x 128.
    auto frame = std::make_shared<TextureFrame>();
    frame->SetName(texture.name());
    frame->atlasTextureSize = WholeRect(texture).size();
    frame->frameSize = WholeRect(texture);
    frame->rect = region;
    (forCanvas ? frame->uiMaterial : frame->material) = material;
    return frame;
}

void SetMainTexture(Renderer& renderer, const std::shared_ptr<Texture>& texture,
                    const std::shared_ptr<Material>& material, bool useMaterialBlock, MaterialPropertyBlock& block) {
    if (useMaterialBlock) {
        // The block is read before it is written because setting it replaces the whole block;
        // other overrides would be lost. This way only the one renderer changes, while the
        // material branch changes everything drawn with that material.
        renderer.GetPropertyBlock(block);
        block.SetTexture("_MainTex", texture);
        renderer.SetPropertyBlock(block);
    } else if (material) {
        material->SetMainTexture(texture);
    }
}

}  // namespace

void Armature::ChangeSpriteFrame(const std::string& name, std::shared_ptr<Texture> texture,
                                 std::shared_ptr<Material> material, bool useMaterialBlock) {
    if (auto frame = FindDisplay<SpriteFrame>(name))
        ChangeSpriteFrame(*frame, std::move(texture), std::move(material), useMaterialBlock);
}

void Armature::ChangeSpriteFrame(SpriteFrame& frame, std::shared_ptr<Texture> texture,
                                 std::shared_ptr<Material> material, bool useMaterialBlock) {
    if (!texture) return;
    // Taken before SetFrame, because the new frame must carry the material over from the display.
    if (!material) material = frame.material();
    // The region comes from the frame being replaced, or from the whole texture when there is
    // none.
    Rect region = frame.frame() ? frame.frame()->frameSize : WholeRect(*texture);
    frame.SetFrame(WholeTextureFrame(*texture, region, material, false));
    SetMainTexture(*frame.meshRenderer(), texture, material, useMaterialBlock, m_MatBlock);
}

void Armature::ChangeSpriteFrame(const std::string& name, const std::string& newFrameName) {
    SwapFrame<SpriteFrame>(name, newFrameName);
}

void Armature::ChangeSpriteMesh(const std::string& name, std::shared_ptr<Texture> texture,
                                std::shared_ptr<Material> material, bool useMaterialBlock) {
    if (auto mesh = FindDisplay<SpriteMesh>(name))
        ChangeSpriteMesh(*mesh, std::move(texture), std::move(material), useMaterialBlock);
}

void Armature::ChangeSpriteMesh(SpriteMesh& mesh, std::shared_ptr<Texture> texture, std::shared_ptr<Material> material,
                                bool useMaterialBlock) {
    if (!texture) return;
    if (!material) material = mesh.material();
    auto whole = WholeTextureFrame(*texture, WholeRect(*texture), material, false);
    // Unlike a sprite frame, the mesh's frame gets the texture itself as well, and its region is
    // the whole picture.
    whole->texture = texture;
    mesh.SetFrame(whole);
    SetMainTexture(*mesh.render(), texture, material, useMaterialBlock, m_MatBlock);
}

void Armature::ChangeSpriteMesh(const std::string& name, const std::string& newTextureFrameName) {
    SwapFrame<SpriteMesh>(name, newTextureFrameName);
}

void Armature::ChangeSpriteRenderer(const std::string& name, std::shared_ptr<Texture2D> texture,
                                    std::shared_ptr<Material> material) {
    if (!texture) return;
    // The sprite covers the whole texture with its pivot in the centre.
    ChangeSpriteRenderer(name, Sprite::Create(texture, WholeRect(*texture), {0.5f, 0.5f}), std::move(material));
}

void Armature::ChangeSpriteRenderer(const std::string& name, std::shared_ptr<Sprite> sprite,
                                    std::shared_ptr<Material> material) {
    if (auto renderer = FindDisplay<SpriteRenderer>(name))
        ChangeSpriteRenderer(*renderer, std::move(sprite), std::move(material));
}

void Armature::ChangeSpriteRenderer(SpriteRenderer& renderer, std::shared_ptr<Sprite> sprite,
                                    std::shared_ptr<Material> material) {
    // No material means keep the current one. The sprite has no such rule: a null one is passed on
    // to the renderer.
    if (material) renderer.SetSharedMaterial(std::move(material));
    renderer.SetSprite(std::move(sprite));
}

void Armature::ChangeUIFrame(const std::string& name, std::shared_ptr<Texture> texture,
                             std::shared_ptr<Material> material) {
    if (auto frame = FindDisplay<UIFrame>(name)) ChangeUIFrame(*frame, std::move(texture), std::move(material));
}

void Armature::ChangeUIFrame(UIFrame& frame, std::shared_ptr<Texture> texture, std::shared_ptr<Material> material) {
    if (!texture) return;
    if (!material) material = frame.material();
    Rect region = frame.frame() ? frame.frame()->frameSize : WholeRect(*texture);
    frame.SetFrame(WholeTextureFrame(*texture, region, material, true));
    // Canvas displays take the texture on the component, so neither a property block nor the
    // material's main texture is involved.
    frame.SetTexture(texture);
}

void Armature::ChangeUIFrame(const std::string& name, const std::string& newFrameName) {
    SwapFrame<UIFrame>(name, newFrameName);
}

void Armature::ChangeUIMesh(const std::string& name, std::shared_ptr<Texture> texture,
                            std::shared_ptr<Material> material) {
    if (auto mesh = FindDisplay<UIMesh>(name)) ChangeUIMesh(*mesh, std::move(texture), std::move(material));
}

void Armature::ChangeUIMesh(UIMesh& mesh, std::shared_ptr<Texture> texture, std::shared_ptr<Material> material) {
    if (!texture) return;
    // The fallback material has to be read before the frame is replaced, as for the frames above.
    if (!material) material = mesh.material();
    auto whole = WholeTextureFrame(*texture, WholeRect(*texture), material, true);
    whole->texture = texture;
    mesh.SetFrame(whole);
    mesh.SetTexture(texture);
}

void Armature::ChangeUIMesh(const std::string& name, const std::string& newFrameName) {
    SwapFrame<UIMesh>(name, newFrameName);
}

void Armature::ChangeImage(const std::string& name, std::shared_ptr<Texture2D> texture,
                           std::shared_ptr<Material> material) {
    // A missing texture leaves the image alone, whereas the overload taking a sprite passes a null
    // one on.
    if (!texture) return;
    ChangeImage(name, Sprite::Create(texture, WholeRect(*texture), {0.5f, 0.5f}), std::move(material));
}

void Armature::ChangeImage(const std::string& name, std::shared_ptr<Sprite> sprite,
                           std::shared_ptr<Material> material) {
    if (auto image = FindDisplay<Image>(name)) ChangeImage(*image, std::move(sprite), std::move(material));
}

void Armature::ChangeImage(Image& image, std::shared_ptr<Sprite> sprite, std::shared_ptr<Material> material) {
    // As with sprite renderers, a null material keeps the one in use.
    if (material) image.SetMaterial(std::move(material));
    image.SetSprite(std::move(sprite));
}

}  // namespace Bone2D
