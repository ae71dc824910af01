// Clip masks of world sprites: the components tell custom materials where their clip rectangles
// lie in the world, and two tweeners animate those rectangles (a curtain that opens, a bar that
// fills, a picture that is revealed). Rectangles are (x, y, width, height) in the local space of
// the mask's object; the materials get world corners, mapped by the object's world position,
// rotation and scale.
//
//   SpriteMask             "_MaskClip" = the clip rectangle's world corners (x0, y0, x1, y1)
//   SpriteTextureRectMask  "_ClipRect" = the texture rectangle, "_ClipRect2" = the clip rectangle,
//                          "_MaskTex" = the mask texture when set
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace engine {
class Material;
class Texture;
class Transform;
}  // namespace engine

class SpriteMask : public engine::Component {
public:
    engine::Rect maskSize{0, 0, 1, 1};
    std::vector<std::shared_ptr<engine::Material>> maskMaterials;
    bool updateAlways = true;  // recompute after every frame's updates
    engine::Vec4 m_ClipRect;   // last written: world corners

    void UpdateClip();

    static void Bind(engine::ClassBinder<SpriteMask>& c);
    void Start() override;
    void LateUpdate() override;
};

class SpriteTextureRectMask : public engine::Component {
public:
    engine::Rect maskSize{0, 0, 1, 1};
    engine::Rect textureSize{0, 0, 1, 1};
    std::vector<std::shared_ptr<engine::Material>> maskMaterials;
    // The texture rectangle goes out as origin and size (world position and scale, no rotation)
    // instead of two world corners.
    bool isTextureMask = false;
    std::shared_ptr<engine::Texture> maskTexture;
    engine::Vec4 m_TextureRect;
    engine::Vec4 m_rect;

    void Clip();

    static void Bind(engine::ClassBinder<SpriteTextureRectMask>& c);
    void Start() override;
    void LateUpdate() override;
};

// What both tweeners share: a tween of the mask's clip rectangle to `targetRect`.
template <class Mask>
class MaskTweener : public engine::Component {
public:
    engine::Rect targetRect{0, 0, 0, 0};
    float tweenTime = 1;
    float tweenDelay = 0;
    engine::Ref<Mask> mask;  // none: the mask on the same object, found when it starts
    engine::Event<> OnComplete;

    // Over `tweenTime`, linear.
    void play() { play(tweenTime, engine::Ease::Linear); }
    void play(float time, engine::Ease ease);

    void Start() override {
        if (!mask) mask = GetComponent<Mask>();
    }

protected:
    template <class T>
    static void BindTweener(engine::ClassBinder<T>& c);
};

class SpriteMaskTweener : public MaskTweener<SpriteMask> {
public:
    static void Bind(engine::ClassBinder<SpriteMaskTweener>& c);
};

class SpriteTextureRectMaskTweener : public MaskTweener<SpriteTextureRectMask> {
public:
    static void Bind(engine::ClassBinder<SpriteTextureRectMaskTweener>& c);
};
