/*
 * Carries a particle emitter through the life of its component. Start fills in a missing texture
 * and calls Init, which sets the emitter up only if a material and a texture are found; Update
 * then goes through UpdateFrame, UpdateParticle and StepEmitter, and does nothing until the
 * emitter has been played. The shared part holds the emitter and its settings. The two components
 * differ in where the material comes from and how the mesh reaches the screen: the scene one gives
 * it to its mesh filter in Init, the canvas one hands it over again after a step.
 */
#include "ui/particle_2d_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

// ---- shared ----

template <class T>
void Particle2DOwner::BindSettings(ClassBinder<T>& c) {
    // The members are named through Particle2DOwner but the operations through T, so one list
    // serves both components. The template body lives in this source file, so its callers have to
    // be here too, as both Bind functions are.
    c.field("speedScale", &Particle2DOwner::speedScale)
        .field("playOnAwake", &Particle2DOwner::playOnAwake)
        .field("delayPlay", &Particle2DOwner::delayPlay)
        .field("prewarm", &Particle2DOwner::prewarm)
        .field("autoRemove", &Particle2DOwner::autoRemove)
        .field("simulationSpace", &Particle2DOwner::simulationSpace)
        .field("effectConfig", &Particle2DOwner::effectConfig)
        .field("configValues", &Particle2DOwner::configValues)
        .operation("Play", &T::Play)
        .operation("Stop", &T::Stop)
        .operation("ResetParticle", &T::ResetParticle);
}

void Particle2DOwner::Play() {
    if (m_Particle2D) m_Particle2D->Play();
}

void Particle2DOwner::Stop(bool clear) {
    if (!m_Particle2D) return;
    // Zeroing the time ends only the emission; without `clear` the particles already in the air
    // are left to the following steps.
    m_Particle2D->emissionTime = 0;
    if (!clear) return;
    m_Particle2D->Clear();
    OnParticlesCleared();
}

std::shared_ptr<Texture> Particle2DOwner::MainTextureOf(const Material* material) const {
    // A sprite without a texture falls through to the next source instead of ending the search.
    if (configValues.sprite && configValues.sprite->texture()) return configValues.sprite->texture();
    if (configValues.texture) return configValues.texture;
    return material ? material->mainTexture() : nullptr;
}

void Particle2DOwner::SetUpEmitter(Transform& transform, std::shared_ptr<Material> material) {
    // A second Init reuses the emitter, so pointers handed out by Emitter() stay valid until
    // ReleaseEmitter.
    if (!m_Particle2D) m_Particle2D = std::make_unique<Particle2D>();
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = std::move(material);
    // The flag asks for play at once. With playOnAwake and a delayPlay of 2 it is false, and the
    // Invoke in Start calls Play two seconds later.
    m_Particle2D->Init(transform, playOnAwake && delayPlay <= 0);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);
}

void Particle2DOwner::StepEmitter(std::shared_ptr<Material> material, std::shared_ptr<Texture> mainTexture, Color tint) {
    Particle2D& e = *m_Particle2D;
    e.simulationSpace = simulationSpace;
    e.material = std::move(material);
    e.color = tint;
    // The texture goes into the emitter's settings and into the component's. From then on
    // MainTextureOf finds it there before it asks the material, so a later change of the
    // material's own texture is not picked up; a sprite still comes first.
    e.config().texture = mainTexture;
    configValues.texture = std::move(mainTexture);
    // The scale stretches time itself: a frame of 0.02 s at a speedScale of 0.5 advances the
    // emitter by 0.01 s.
    e.AdvanceTime(Time::deltaTime() * speedScale);
}

void Particle2DOwner::ResetParticle() {
    // Init reuses the emitter object, so its old particles are cleared first. Without an emitter
    // this is simply another attempt at Init, for example after a texture has been assigned.
    if (m_Particle2D) {
        m_Particle2D->emissionTime = 0;
        m_Particle2D->Clear();
        OnParticlesCleared();
    }
    Init();
}

void Particle2DOwner::UpdateFrame(GameObject& owner) {
    if (!m_Particle2D || !m_Particle2D->isPlayed()) return;
    UpdateParticle();
    // The emitter is tested again because UpdateParticle is virtual and runs in between. A looping
    // emitter is not removed, whatever autoRemove says.
    if (autoRemove && !configValues.isLooop && m_Particle2D && m_Particle2D->isOver()) engine::Destroy(&owner);
}

void Particle2DOwner::ReleaseEmitter() {
    // The emitter's own Destroy has to run before the pointer is reset. Assigning fresh settings
    // also drops the references to the sprite and the texture.
    if (m_Particle2D) m_Particle2D->Destroy();
    m_Particle2D.reset();
    effectConfig.clear();
    configValues = Particle2DConfig{};
}

// ---- Particle2DSystem ----

void Particle2DSystem::Bind(ClassBinder<Particle2DSystem>& c) {
    // Material and sorting are bound through their setters so that a change reaches the renderer;
    // the colour can be a plain field because UpdateParticle reads it for each step.
    c.property("m_Material", &Particle2DSystem::material, &Particle2DSystem::SetMaterial)
        .field("color", &Particle2DSystem::color)
        .property("m_SortingLayerName", &Particle2DSystem::sortingLayerName, &Particle2DSystem::SetSortingLayerName)
        .property("m_SortingOrder", &Particle2DSystem::sortingOrder, &Particle2DSystem::SetSortingOrder);
    BindSettings(c);
}

void Particle2DSystem::Awake() {
    m_MeshFilter = GetComponent<MeshFilter>();
    if (!m_MeshFilter) m_MeshFilter = gameObject().AddComponent<MeshFilter>();
    m_MeshRenderer = GetComponent<MeshRenderer>();
    if (!m_MeshRenderer) m_MeshRenderer = gameObject().AddComponent<MeshRenderer>();
    // Sorting values set before the renderer was known were only stored, so they are applied now.
    ApplySorting();
}

void Particle2DSystem::OnEnable() {
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(true);
}

void Particle2DSystem::OnDisable() {
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(false);
}

void Particle2DSystem::SetMaterial(std::shared_ptr<Material> material) {
    m_Material = std::move(material);
    // The emitter itself gets the new material with its next step, from UpdateParticle.
    if (m_MeshRenderer) m_MeshRenderer->SetSharedMaterial(m_Material);
}

void Particle2DSystem::SetSortingLayerName(std::string name) {
    m_SortingLayerName = std::move(name);
    ApplySorting();
}

void Particle2DSystem::SetSortingOrder(int order) {
    m_SortingOrder = order;
    ApplySorting();
}

void Particle2DSystem::ApplySorting() {
    if (!m_MeshRenderer) return;
    m_MeshRenderer->SetSortingLayerName(m_SortingLayerName);
    m_MeshRenderer->SetSortingOrder(m_SortingOrder);
}

void Particle2DSystem::Start() {
    if (!configValues.texture && m_Material && m_Material->mainTexture()) configValues.texture = m_Material->mainTexture();
    Init();
    // The name must match the one under which BindSettings registers the operation.
    if (playOnAwake && delayPlay > 0) Invoke("Play", delayPlay);
}

void Particle2DSystem::Init() {
    // This fallback has to come before mainTexture(), which may need the material to find a
    // texture.
    if (!m_Material && m_MeshRenderer) m_Material = m_MeshRenderer->sharedMaterial();
    std::shared_ptr<Texture> main = mainTexture();
    if (!m_Material || !main) return;
    SetUpEmitter(transform(), m_Material);
    if (m_MeshRenderer) {
        m_MeshRenderer->SetSharedMaterial(m_Material);
        // The block is read before it is changed, so other values already set on this renderer
        // survive. The texture is overridden for this renderer alone and the shared material stays
        // as it is.
        MaterialPropertyBlock block;
        m_MeshRenderer->GetPropertyBlock(block);
        block.SetTexture("_MainTex", main);
        m_MeshRenderer->SetPropertyBlock(block);
        ApplySorting();
    }
    if (m_MeshFilter) m_MeshFilter->SetMesh(m_Particle2D->mesh());
}

void Particle2DSystem::Update() { UpdateFrame(gameObject()); }

void Particle2DSystem::UpdateParticle() {
    std::shared_ptr<Texture> main = mainTexture();
    if (!m_Material || !main || !m_Particle2D || !m_Particle2D->mesh()) return;
    // Visibility is decided before the step, so the renderer is switched off one update after the
    // emitter is over, and on again in the first update after it is no longer over.
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(!m_Particle2D->isOver());
    StepEmitter(m_Material, std::move(main), color);
}

void Particle2DSystem::OnDestroy() {
    ReleaseEmitter();
    m_Material.reset();
}

// ---- Particle2DUGUI ----

void Particle2DUGUI::Bind(ClassBinder<Particle2DUGUI>& c) { BindSettings(c); }

Texture* Particle2DUGUI::mainTexture() const {
    std::shared_ptr<Texture> main = MainTextureOf(materialForRendering().get());
    // The returned pointer owns nothing: it is good only while the sprite, the settings or the
    // material holds the texture.
    return main ? main.get() : Graphic::mainTexture();
}

void Particle2DUGUI::Start() {
    SetRaycastTarget(false);
    const std::shared_ptr<Material>& material = materialForRendering();
    if (!configValues.texture && material && material->mainTexture()) configValues.texture = material->mainTexture();
    Init();
    if (playOnAwake && delayPlay > 0) Invoke("Play", delayPlay);
}

void Particle2DUGUI::Init() {
    // The material is not kept in a member; it is asked for again at each update, so a change of
    // it reaches the emitter with the next step.
    const std::shared_ptr<Material>& material = materialForRendering();
    if (!material || !MainTextureOf(material.get())) return;
    SetUpEmitter(transform(), material);
    SetMaterialDirty();
}

void Particle2DUGUI::Update() { UpdateFrame(gameObject()); }

void Particle2DUGUI::UpdateParticle() {
    const std::shared_ptr<Material>& material = materialForRendering();
    std::shared_ptr<Texture> main = MainTextureOf(material.get());
    if (!material || !main || !m_Particle2D || !m_Particle2D->mesh()) return;
    // Here the step comes before the isOver test, so the canvas is emptied in the same update in
    // which the emitter ends.
    StepEmitter(material, std::move(main), color());
    if (!m_Particle2D->isOver()) {
        ShowMesh(*m_Particle2D->mesh());
        m_showsParticles = true;
    } else if (m_showsParticles) {
        // Over: the last particles leave the canvas with it.
        ShowMesh(Mesh{});
        // With the flag down, later updates of a finished emitter do not send the empty mesh
        // again.
        m_showsParticles = false;
    }
}

void Particle2DUGUI::OnParticlesCleared() {
    // Runs after the emitter's Clear and passes its mesh on at once, without waiting for an
    // update.
    if (m_Particle2D && m_Particle2D->mesh()) ShowMesh(*m_Particle2D->mesh());
    m_showsParticles = false;
}

void Particle2DUGUI::ShowMesh(const Mesh& mesh) { SetMesh(&mesh); }

void Particle2DUGUI::OnDestroy() { ReleaseEmitter(); }
