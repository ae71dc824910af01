// Transforms: position, rotation and scale in a hierarchy. UI elements use RectTransform, which adds
// anchors, pivot, anchored position and size inside the parent's rectangle. World and UI share one
// hierarchy: a canvas sits in the world and its elements have world positions like any object.
//
// Setting a pose only stores it: the rotation given as Euler angles (or as a quaternion still to be
// normalised) and the world matrix are worked out when they are first read, so an object moved and
// turned every frame costs nothing more until something reads where it is.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() { ++s_anyVersion; }  // a new pose (also one replacing an object's transform)

    // Local pose, relative to the parent.
    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) {
        m_localPosition = p;
        OnLocalPositionChanged();
    }
    Quat localRotation() const {
        if (m_rotationPending != RotationPending::None) ResolveRotation();
        return m_localRotation;
    }
    void SetLocalRotation(Quat q) {
        m_localRotation = q;
        m_rotationPending = RotationPending::Normalize;
        MarkDirty();
    }
    Vec3 localEulerAngles() const { return localRotation().EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) {
        m_localEuler = degrees;
        m_rotationPending = RotationPending::FromEuler;
        MarkDirty();
    }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s);

    // World pose.
    Vec3 position() const { return localToWorldMatrix().GetColumn3(3); }
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // World scale, ignoring any skew from rotated parents.
    Vec3 lossyScale() const;

    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    const Mat4& localToWorldMatrix() const {
        if (m_worldDirty) MakeWorldMatrix();
        return m_world;
    }
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    Vec3 TransformVector(Vec3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformVector(Vec3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);

    // Hierarchy. Children being destroyed are already left out.
    Transform* parent() const { return m_parent; }
    Transform& root();
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    std::vector<Transform*> children() const;
    // The descendant at a slash path of names ("Panel/Title"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    bool isRect() const { return m_isRect; }
    RectTransform* AsRect();
    const RectTransform* AsRect() const;

    // Increases whenever this transform's world pose may have changed.
    uint64_t version() const;
    // Increases whenever any transform's world pose may have changed, so that caches of world
    // poses (the physics broad phase) can tell in one read that nothing moved.
    static uint64_t anyVersion() { return s_anyVersion; }

protected:
    // The world pose may have changed: the matrix is made again when next read.
    void MarkDirty() {
        if (!m_worldDirty) MarkSubtreeDirty();  // descendants of a dirty node are dirty already
    }
    void OnLocalPositionChanged() {
        if (m_isRect) AnchoredFromLocal();
        MarkDirty();
    }

    // What the frame's updates touch comes first, in one cache line.
    enum class RotationPending : uint8_t { None, Normalize, FromEuler };
    alignas(64) bool m_isRect = false;
    mutable bool m_worldDirty = true;
    mutable RotationPending m_rotationPending = RotationPending::None;
    mutable bool m_worldIsIdentity = false;  // known to be: children skip multiplying by it
    Vec3 m_localPosition;

private:
    friend class GameObject;
    friend class Engine;
    friend class RectTransform;
    friend GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf);

    void MarkSubtreeDirty();
    void AnchoredFromLocal();
    void ResolveRotation() const;
    void MakeWorldMatrix() const;
    void RemoveChild(Transform* child);

    // What setting a pose touches (with the members above), then what reading it adds.
    Vec3 m_localEuler;               // the rotation as last set in degrees, while FromEuler is pending
    mutable uint64_t m_version = 1;
    std::vector<Transform*> m_children;
    Transform* m_parent = nullptr;           // engine-owned hierarchy links (with m_children)
    mutable Quat m_localRotation;    // normalised once no rotation is pending
    Vec3 m_localScale{1, 1, 1};
    mutable Mat4 m_world;
    static inline uint64_t s_anyVersion = 1;
};

class RectTransform : public Transform {
public:
    RectTransform() { m_isRect = true; }

    Vec2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vec2 v);
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 v);
    // Position of the pivot relative to the anchors' reference point.
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vec2 v);
    Vec3 anchoredPosition3D() const { return {m_anchoredPosition, m_localPosition.z}; }
    void SetAnchoredPosition3D(Vec3 v);
    Vec2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 v);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;

    // Recomputes the local position from the anchored position (after the parent's rect changed).
    void UpdateFromAnchors();
    // Recomputes the anchored position from the local position (after reparenting).
    void UpdateAnchoredFromLocal();

private:
    friend class Transform;
    Rect ParentRect() const;
    Vec2 AnchorReference() const;
    void RectChanged();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition;
    Vec2 m_sizeDelta{100, 100};
};

}  // namespace engine
