/*
 * Shows one display of a slot at a time and keeps its tint, blending and depth offset current. The
 * animated floats `m_DisplayIndex` and `m_z` are compared with the applied integers, and a change
 * takes effect once the float reaches a whole number. A display change toggles the game objects,
 * then calls RefreshDisplayCaches to look up the component that draws the shown one.
 * UpdateDisplayColor tints through that cache, so the cache must be refreshed first whenever the
 * index, the skin or the children change.
 */
#include "ui/bone2d_slot.h"

#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_bone.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_sprite_mesh.h"
#include "ui/bone2d_texture_frames.h"

using namespace engine;

namespace Bone2D {

namespace {

constexpr float kWholeTolerance = 0.0001f;
constexpr std::string_view kInstanceSuffix = " (Instance)";
constexpr int kMaxArmatureNesting = 32;

// The whole number a value is animated to, or none while it is between two.
std::optional<int> WholeValue(float v) {
    // 1.99995 counts as 2 and 1.5 as none, so a value blended between two keys changes nothing on
    // the way.
    int k = static_cast<int>(std::lround(v));
    if (std::fabs(v - static_cast<float>(k)) < kWholeTolerance) return k;
    return std::nullopt;
}

// The search starts at 1 so that a name made of the suffix alone, with no base name before it,
// does not count.
bool IsInstanceName(const std::string& name) { return name.find(kInstanceSuffix, 1) != std::string::npos; }

std::string BaseNameOf(const std::string& name) { return name.substr(0, name.rfind(kInstanceSuffix)); }

// The armature's own material of the instance's base name, or none.
std::shared_ptr<Material> BaseMaterial(const Armature& armature, const std::string& instanceName) {
    if (!armature.textureFrames) return nullptr;
    std::string base = BaseNameOf(instanceName);
    for (const auto& m : armature.textureFrames->materials)
        if (m && m->name() == base) return m;
    return nullptr;
}

void WriteBlend(Material& m, Slot::BlendMode mode, bool premultiplied) {
    auto f = Slot::BlendFactors(mode, premultiplied);
    m.SetFloat("_BlendSrc", static_cast<float>(f[0]));
    m.SetFloat("_BlendDst", static_cast<float>(f[1]));
}

// Serves the displays that are given a finished colour instead of a premultiply flag:
// half-transparent red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
Color PremultipliedTint(Color t, bool premultiplied) {
    return premultiplied ? Color{t.r * t.a, t.g * t.a, t.b * t.a, t.a} : t;
}

}  // namespace

void Slot::Bind(ClassBinder<Slot>& c) {
    c.field("armature", &Slot::armature)
        .field("zOrder", &Slot::zOrder)
        .field("color", &Slot::color)
        .field("__z", &Slot::appliedZ)
        .field("m_z", &Slot::m_z)
        .field("__displayIndex", &Slot::appliedDisplayIndex)
        .field("m_DisplayIndex", &Slot::m_DisplayIndex)
        .field("m_blendMode", &Slot::m_blendMode)
        .field("inheritSlot", &Slot::inheritSlot);
}

// Matching is case-sensitive, and a name not listed gives Normal.
Slot::BlendMode Slot::ConvertBlendMode(std::string_view name) {
    if (name == "add" || name == "additive") return BlendMode::Add;
    if (name == "erase") return BlendMode::Erase;
    if (name == "screen") return BlendMode::Screen;
    if (name == "mask") return BlendMode::Mask;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "below") return BlendMode::Below;
    if (name == "none") return BlendMode::None;
    return BlendMode::Normal;
}

// Gives the source factor, then the destination factor. Only Normal, Add and Screen depend on
// `premultiplied`.
std::array<int, 2> Slot::BlendFactors(BlendMode mode, bool premultiplied) {
    switch (mode) {
        case BlendMode::Normal: return premultiplied ? std::array{1, 10} : std::array{5, 10};
        case BlendMode::Add: return premultiplied ? std::array{1, 1} : std::array{5, 7};
        case BlendMode::Erase: return {0, 10};
        case BlendMode::Multiply: return {2, 10};
        case BlendMode::Screen: return premultiplied ? std::array{1, 6} : std::array{5, 1};
        case BlendMode::Mask: return {0, 5};
        case BlendMode::Below: return {8, 7};
        case BlendMode::None: return {1, 0};
    }
    return {5, 10};
}

// ---- displays ----

Transform* Slot::DisplayContainer() const {
    // With fewer than two skins the displays are the slot's direct children; otherwise they sit in
    // a child named after the current skin, or failing that "default". The result is null when
    // neither exists, so callers must test it.
    if (!armature || armature->skins.size() < 2) return &transform();
    for (const std::string& name : {armature->skinName(), std::string("default")})
        for (Transform* child : transform().children())
            if (child->gameObject().name() == name) return child;
    return nullptr;
}

void Slot::SetDisplayIndex(int n) {
    int old = appliedDisplayIndex;
    m_CurrentDisplay = nullptr;
    // Both indices are written, so the next UpdateSlot sees no difference and does not switch back
    // to an older animated value.
    appliedDisplayIndex = n;
    m_DisplayIndex = static_cast<float>(n);
    Transform* container = DisplayContainer();
    if (!container || container->childCount() == 0) return;
    int count = container->childCount();
    // Hiding comes before showing: with n equal to the old index, the display would otherwise end
    // up hidden. An n out of range, such as -1, only hides.
    if (old >= 0 && old < count) container->GetChild(old)->gameObject().SetActive(false);
    if (n >= 0 && n < count) {
        GameObject& shown = container->GetChild(n)->gameObject();
        m_CurrentDisplay = &shown;
        shown.SetActive(true);
    }
    RefreshDisplayCaches();
}

void Slot::ClearDisplayCaches() {
    m_SpriteFrame = nullptr;
    m_SpriteMesh = nullptr;
    m_SpriteRenderer = nullptr;
    m_UIFrame = nullptr;
    m_UIMesh = nullptr;
    m_Image = nullptr;
    m_Armature = nullptr;
    m_CurrentDisplay = nullptr;
}

// Caches at most one drawing component, the first found, chosen by whether the armature draws on
// the canvas; a nested armature is tried last. It does not activate the display, so callers switch
// the objects themselves. `m_CurrentDisplay` is set even when the display has none of these
// components.
void Slot::RefreshDisplayCaches() {
    ClearDisplayCaches();
    if (!armature) return;
    if (appliedDisplayIndex < 0 || transform().childCount() == 0) {
        // Nothing shown: with skins, no skin container shows either.
        if (armature->skins.size() >= 2)
            for (Transform* child : transform().children()) child->gameObject().SetActive(false);
        return;
    }
    Transform* container = DisplayContainer();
    if (!container || appliedDisplayIndex >= container->childCount()) return;
    GameObject& display = container->GetChild(appliedDisplayIndex)->gameObject();
    m_CurrentDisplay = &display;
    if (!armature->isUGUI()) {
        if ((m_SpriteFrame = display.GetComponent<SpriteFrame>())) return;
        if ((m_SpriteMesh = display.GetComponent<SpriteMesh>())) return;
        if ((m_SpriteRenderer = display.GetComponent<SpriteRenderer>())) return;
    } else {
        if ((m_UIFrame = display.GetComponent<UIFrame>())) return;
        if ((m_UIMesh = display.GetComponent<UIMesh>())) return;
        if ((m_Image = display.GetComponent<Image>())) return;
    }
    m_Armature = display.GetComponent<Armature>();
}

// The animated value is written too, or the next UpdateSlot would bring the old one back.
void Slot::SetZ(int z) {
    appliedZ = z;
    m_z = static_cast<float>(z);
}

void Slot::UpdateSlot() {
    // On the way from 1 to 2, a value of 1.4 still shows display 1. The applied index also stays
    // as it is while there is no container with children, so the change is tried again on the next
    // call.
    if (auto k = WholeValue(m_DisplayIndex); k && *k != appliedDisplayIndex && transform().childCount() > 0) {
        Transform* container = DisplayContainer();
        if (container && container->childCount() > 0) {
            int count = container->childCount();
            if (appliedDisplayIndex >= 0 && appliedDisplayIndex < count)
                container->GetChild(appliedDisplayIndex)->gameObject().SetActive(false);
            if (*k >= 0 && *k < count) container->GetChild(*k)->gameObject().SetActive(true);
            // Must be set before the refresh, which reads it to pick the display.
            appliedDisplayIndex = *k;
            RefreshDisplayCaches();
        }
    }
    UpdateDisplayColor();
    if (auto k = WholeValue(m_z); k && *k != appliedZ) appliedZ = *k;
}

void Slot::UpdateDisplayColor() {
    if (!armature) return;
    const Color t = color * armature->color;
    const bool premultiplied = armature->m_PreMultiplyAlpha;
    if (auto frame = m_SpriteFrame) {
        if (!frame->gameObject().activeSelf()) return;
        frame->m_PreMultiplyAlpha = premultiplied;
        frame->SetColor(t);
        frame->UpdateFrame();
    } else if (auto mesh = m_SpriteMesh) {
        if (!mesh->gameObject().activeSelf()) return;
        mesh->m_PreMultiplyAlpha = premultiplied;
        mesh->SetColor(t);
        mesh->UpdateMesh();
    } else if (auto sprite = m_SpriteRenderer) {
        if (sprite->gameObject().activeSelf()) sprite->SetColor(PremultipliedTint(t, premultiplied));
    } else if (auto ui = m_UIFrame) {
        if (!ui->gameObject().activeSelf()) return;
        ui->m_PreMultiplyAlpha = premultiplied;
        // This runs again and again, so the colours are marked dirty only when the tint differs.
        if (ui->color() != t) {
            ui->m_ColorIsDirty = true;
            ui->SetColor(t);
        }
        ui->UpdateFrame();
    } else if (auto uiMesh = m_UIMesh) {
        if (!uiMesh->gameObject().activeSelf()) return;
        uiMesh->m_PreMultiplyAlpha = premultiplied;
        if (uiMesh->color() != t) {
            uiMesh->m_ColorIsDirty = true;
            uiMesh->SetColor(t);
        }
        uiMesh->UpdateMesh();
        uiMesh->FitRect();
    } else if (auto image = m_Image) {
        if (image->gameObject().activeSelf()) image->SetColor(PremultipliedTint(t, premultiplied));
    } else if (auto child = m_Armature) {
        // Tints pass down through nested armatures.
        Color c = color;
        // The product replaces the child's colour, so repeated calls do not compound: slot alpha
        // 0.5 under a single parent of alpha 0.5 gives 0.25 each time. The limit ends the walk if
        // the parent links form a loop.
        int depth = 0;
        for (Ref<Armature> a = child->parentArmature; a && depth < kMaxArmatureNesting; a = a->parentArmature, ++depth)
            c = c * a->color;
        child->color = c;
    }
}

// ---- blending ----

void Slot::SetBlendMode(BlendMode mode) {
    // Stored even without an armature, so a later Start can still apply it.
    m_blendMode = mode;
    if (!armature) return;
    if (armature->isUGUI()) ApplyBlendToGraphics();
    else ApplyBlendToRenderers();
}

void Slot::ApplyBlendToRenderers() {
    for (auto& renderer : GetComponentsInChildren<Renderer>(true)) {
        auto shared = renderer->sharedMaterial();
        if (!shared) continue;
        // Normal undoes an earlier mode by putting back the armature's material of the base name.
        // A renderer without an instance is left alone, and one whose base is not found keeps its
        // instance.
        if (m_blendMode == BlendMode::Normal) {
            if (!IsInstanceName(shared->name())) continue;
            if (auto base = BaseMaterial(*armature, shared->name())) renderer->SetSharedMaterial(base);
            continue;
        }
        WriteBlend(*renderer->material(), m_blendMode, armature->m_PreMultiplyAlpha);
    }
}

void Slot::ApplyBlendToGraphics() {
    for (auto& graphic : GetComponentsInChildren<Graphic>(true)) {
        auto mat = graphic->material();
        if (!mat) continue;
        if (m_blendMode == BlendMode::Normal) {
            if (!IsInstanceName(mat->name())) continue;
            if (auto base = BaseMaterial(*armature, mat->name())) graphic->SetMaterial(base);
            continue;
        }
        // Other graphics may use the same material, so the factors go into a copy. The suffix
        // marks it: the next call reuses the copy, and Normal can trace it to its base.
        if (!IsInstanceName(mat->name())) {
            auto copy = std::make_shared<Material>(*mat);
            copy->SetName(mat->name() + std::string(kInstanceSuffix));
            graphic->SetMaterial(copy);
            mat = copy;
        }
        WriteBlend(*mat, m_blendMode, armature->m_PreMultiplyAlpha);
    }
}

// ---- lifecycle ----

void Slot::Start() {
    SetBlendMode(m_blendMode);
    // Zero rather than `m_z`, so a whole, nonzero `m_z` still counts as a change in the next
    // UpdateSlot.
    appliedZ = 0;
    // The refresh reads this index and the tint needs the refreshed cache, so these three steps
    // must keep their order.
    appliedDisplayIndex = static_cast<int>(m_DisplayIndex);
    RefreshDisplayCaches();
    UpdateDisplayColor();
}

void Slot::LateUpdate() {
    if (inheritSlot) CopyInheritedPose();
}

void Slot::CopyInheritedPose() {
    LocalPose pose = PoseIn(transform().parent(), *inheritSlot);
    Transform& t = transform();
    t.SetLocalScale(pose.scale);
    // The local z stays the slot's own, because its drawing depth is kept there.
    t.SetLocalPosition({pose.position.x, pose.position.y, t.localPosition().z});
    t.SetLocalRotation(pose.rotation);
}

}  // namespace Bone2D
