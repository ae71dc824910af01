// The components that own a 2D particle emitter (particle_2d.h): Particle2DSystem draws it in the
// scene through a mesh renderer; Particle2DUGUI is a graphic of the UI canvas that hands the
// emitter's mesh to the canvas. Both take the settings from the designer's `configValues` when
// their object starts and step the emitter each frame once it has been played.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/ui/graphic.h"
#include "ui/particle_2d.h"

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
class Texture;
}  // namespace engine

// What both emitter components share: the designer's playback settings and the emitter.
class Particle2DOwner {
public:
    float speedScale = 1;
    bool playOnAwake = true;
    float delayPlay = 0;  // seconds before a play on awake
    bool prewarm = false;
    bool autoRemove = false;  // a one-shot emitter removes its object once over
    Particle2D::SimulationSpace simulationSpace = Particle2D::SimulationSpace::World;
    std::string effectConfig;  // the imported designer file's text (not read while playing)
    Particle2DConfig configValues;

    Particle2D* Emitter() const { return m_Particle2D.get(); }
    // The emitter's Play for its configured time; nothing without an emitter.
    void Play();
    // Ends the emission; with `clear` the particles go at once.
    void Stop(bool clear);
    // Emission ends, the particles go, and the emitter is set up again from the settings.
    void ResetParticle();
    // Sets up the emitter from the settings (nothing without a material and a picture).
    virtual void Init() = 0;

protected:
    virtual ~Particle2DOwner() = default;
    template <class T>
    static void BindSettings(engine::ClassBinder<T>& c);

    // The settings' sprite's texture, else the settings' texture, else the material's.
    std::shared_ptr<engine::Texture> MainTextureOf(const engine::Material* material) const;
    // Makes the emitter when missing and gives it the settings.
    void SetUpEmitter(engine::Transform& transform, std::shared_ptr<engine::Material> material);
    // One frame of the emitter: tint, material and texture, then the step at the speed scale.
    void StepEmitter(std::shared_ptr<engine::Material> material, std::shared_ptr<engine::Texture> mainTexture,
                     engine::Color tint);
    void ReleaseEmitter();
    // Each frame: the particle update once the emitter has been played, then the removal of a
    // one-shot emitter's object once it is over (with autoRemove).
    void UpdateFrame(engine::GameObject& owner);
    virtual void UpdateParticle() = 0;
    // The particles were cleared by Stop or a reset.
    virtual void OnParticlesCleared() {}

    std::unique_ptr<Particle2D> m_Particle2D;
};

class Particle2DSystem : public engine::Component, public Particle2DOwner {
public:
    std::shared_ptr<engine::Material> m_Material;
    engine::Ref<engine::MeshFilter> m_MeshFilter;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    engine::Color color = engine::Color::White();
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;

    const std::shared_ptr<engine::Material>& material() const { return m_Material; }
    // Also the renderer's shared material.
    void SetMaterial(std::shared_ptr<engine::Material> material);
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    engine::Ref<engine::MeshRenderer> meshRenderer() const { return m_MeshRenderer; }
    engine::Ref<engine::MeshFilter> meshFilter() const { return m_MeshFilter; }
    std::shared_ptr<engine::Texture> mainTexture() const { return MainTextureOf(m_Material.get()); }

    // Sets up the emitter, its renderer and its mesh.
    void Init() override;

    static void Bind(engine::ClassBinder<Particle2DSystem>& c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateParticle() override;
    void ApplySorting();
};

class Particle2DUGUI : public engine::Graphic, public Particle2DOwner {
public:
    engine::Texture* mainTexture() const override;

    void Init() override;

    static void Bind(engine::ClassBinder<Particle2DUGUI>& c);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The canvas draws the emitter's mesh only.
    void OnPopulateMesh(engine::VertexHelper&) override {}

private:
    void UpdateParticle() override;
    void OnParticlesCleared() override;
    void ShowMesh(const engine::Mesh& mesh);

    bool m_showsParticles = false;  // the canvas holds a mesh with particles
};
