/*
 * Turns local poses into world poses over a tree of transforms, and places UI rectangles inside
 * their parents. Setters store a local value and mark the subtree dirty; the first read of a world
 * matrix resolves the pending rotation, brings the ancestors' matrices up to date and multiplies
 * by the parent's. World setters convert into the parent's space and go through the local setters.
 * For a rectangle, anchored and local position describe the same place, so setting one recomputes
 * the other.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// ---- Transform ----

void Transform::MarkSubtreeDirty() {
    m_worldDirty = true;
    // The versions rise only when a clean node turns dirty; a second set before the next read adds
    // nothing.
    ++m_version;
    ++s_anyVersion;
    for (Transform* c : m_children) c->MarkDirty();
}

uint64_t Transform::version() const { return m_version; }

// The cast holds only for a RectTransform, so callers check m_isRect first.
void Transform::AnchoredFromLocal() { static_cast<RectTransform*>(this)->UpdateAnchoredFromLocal(); }

namespace {

// Quat::Euler of a turn about z alone (the common 2D case): the x and y turns it would multiply in
// are identities, so one sine and cosine give the same quaternion.
Quat EulerAboutZ(float degrees) {
    // The quaternion holds half the angle: 90 degrees gives z = w = 0.7071.
    float h = degrees * kDeg2Rad * 0.5f;
    return {0, 0, std::sin(h), std::cos(h)};
}

// Mat4::TRS, written into `out` a whole column at a time; for a rotation about z alone (x and y of
// the quaternion zero, the common 2D case) with the products of those zeros left out: the same
// numbers either way.
void MakeTRS(Mat4& out, Vec3 t, Quat q, Vec3 s) {
    if (q.x != 0 || q.y != 0) {
        out = Mat4::TRS(t, q, s);
        return;
    }
    // Double-angle identities, which need a unit quaternion: z = w = 0.7071 gives cosine 0 and
    // sine 1, a quarter turn.
    const float cosine = 1 - 2 * (q.z * q.z), sine = 2 * (q.w * q.z);
    out.m[0] = {cosine * s.x, sine * s.x, 0, 0};
    out.m[1] = {-sine * s.y, cosine * s.y, 0, 0};
    out.m[2] = {0, 0, s.z, 0};
    out.m[3] = {t.x, t.y, t.z, 1};
}

}  // namespace

void Transform::ResolveRotation() const {
    // A rotation made from angles is a unit quaternion already.
    if (m_rotationPending == RotationPending::FromEuler)
        m_localRotation = m_localEuler.x == 0 && m_localEuler.y == 0 ? EulerAboutZ(m_localEuler.z) : Quat::Euler(m_localEuler);
    else m_localRotation = m_localRotation.Normalized();
    m_rotationPending = RotationPending::None;
}

void Transform::SetLocalScale(Vec3 s) {
    m_localScale = s;
    MarkDirty();
}

void Transform::MakeWorldMatrix() const {
    const Quat rotation = localRotation();
    // Must come before the identity test: this call refreshes the parent's matrix and with it the
    // parent's m_worldIsIdentity. It also leaves every ancestor clean, which MarkDirty relies on
    // when it stops at a dirty node.
    const Mat4* parentWorld = m_parent ? &m_parent->localToWorldMatrix() : nullptr;
    const bool parentIsIdentity = !m_parent || m_parent->m_worldIsIdentity;
    if (parentIsIdentity) {
        MakeTRS(m_world, m_localPosition, rotation, m_localScale);
    } else {
        Mat4 local;
        MakeTRS(local, m_localPosition, rotation, m_localScale);
        m_world = *parentWorld * local;
    }
    m_worldIsIdentity = parentIsIdentity && m_localPosition == Vec3{} && rotation == Quat{} && m_localScale == Vec3::One();
    m_worldDirty = false;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }

// Walks up to the root on each call, as only the matrix is cached. Normalising at each level keeps
// rounding errors from building up.
Quat Transform::rotation() const {
    return m_parent ? (m_parent->rotation() * localRotation()).Normalized() : localRotation();
}

void Transform::SetRotation(Quat q) {
    // Undoes the parent's turn first, so that parent rotation times local rotation gives q again.
    SetLocalRotation(m_parent ? m_parent->rotation().Inverse() * q : q);
}

Vec3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::World) SetPosition(position() + delta);
    else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat r = Quat::Euler(eulerDegrees);
    // The order of the product picks the axes: on the right the turn is about the object's own
    // axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation() * r);
    else SetRotation(r * rotation());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

void Transform::RemoveChild(Transform* child) { std::erase(m_children, child); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // A cycle would make the walks up m_parent endless. IsChildOf counts a transform as its own
    // child.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("Cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
        return;
    }
    // The world pose has to be read before the links change, since it is worked out through the
    // old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    GameObject& go = gameObject();
    Engine& e = Engine::Current();
    // An object is listed either among its parent's children or among the engine's roots, so both
    // lists change along with m_parent.
    if (m_parent) m_parent->RemoveChild(this);
    else e.RemoveRoot(go);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    else e.AddRoot(go);

    // Needed even when the local pose is kept, because the same local pose under another parent is
    // another world pose.
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent of scale 3 becomes local scale 2. Where the parent's scale
        // is almost zero the world value is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // With worldPositionStays false no position setter has run, yet the anchors now refer to
    // another parent's rectangle.
    if (m_isRect) static_cast<RectTransform*>(this)->UpdateAnchoredFromLocal();

    for (Component* c : go.components()) Engine::Guard(c, "OnTransformParentChanged", [c] { c->OnTransformParentChanged(); });

    // An object is active in the hierarchy when its own flag is set and its parent is active
    // there. Moving an active object under an inactive parent therefore switches its subtree off.
    bool nowActive = go.m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (nowActive != go.m_activeInHierarchy && !go.m_destroyRequested) go.PropagateActive(nowActive);
}

int Transform::childCount() const {
    int n = 0;
    for (Transform* c : m_children) n += !c->gameObject().m_destroyRequested;
    return n;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0) return nullptr;
    for (Transform* c : m_children) {
        if (c->gameObject().m_destroyRequested) continue;
        // Counts down over the remaining children only: with A, B being destroyed and C, index 1
        // gives C.
        if (index-- == 0) return c;
    }
    return nullptr;
}

std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> out;
    out.reserve(m_children.size());
    for (Transform* c : m_children)
        if (!c->gameObject().m_destroyRequested) out.push_back(c);
    return out;
}

// Takes the first child matching each name and does not go back: if the first of two "Panel"
// children has no "Title", "Panel/Title" gives null. Empty parts are skipped, so an empty path
// gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (!c->gameObject().m_destroyRequested && c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = m_parent ? &m_parent->m_children : nullptr;
    if (!list) {
        auto roots = Engine::Current().RootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    int index = 0;
    for (Transform* c : *list) {
        if (c == this) return index;
        index += !c->gameObject().m_destroyRequested;
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) {
        Engine& e = Engine::Current();
        auto& roots = e.m_roots;
        std::erase(roots, &gameObject());
        // Clamped after the object is taken out, so the last place among three roots is 2.
        // Negative indexes mean the first place.
        size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, roots.size());
        roots.insert(roots.begin() + static_cast<long>(at), &gameObject());
        return;
    }
    auto& list = m_parent->m_children;
    std::erase(list, this);
    size_t at = std::min<size_t>(static_cast<size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<long>(at), this);
}

// Larger than any real list, so the clamp in SetSiblingIndex puts it at the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    // Loops over the copy that children() returns, because SetParent erases from m_children.
    for (Transform* c : children()) c->SetParent(nullptr, true);
}

RectTransform* Transform::AsRect() { return m_isRect ? static_cast<RectTransform*>(this) : nullptr; }
const RectTransform* Transform::AsRect() const {
    return m_isRect ? static_cast<const RectTransform*>(this) : nullptr;
}

// ---- RectTransform ----

Rect RectTransform::ParentRect() const {
    if (m_parent && m_parent->isRect()) return m_parent->AsRect()->rect();
    return {};
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 200 *
    // 0.5 + 20 = 120; a pivot of 0.5 then puts the left edge at -60.
    Vec2 size = pr.size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vec2 aMin = pr.min() + pr.size() * m_anchorMin;
    Vec2 aMax = pr.min() + pr.size() * m_anchorMax;
    // The pivot picks the point between the anchors: anchors at -50 and 50 with a pivot of 0.25
    // give -25.
    return aMin + (aMax - aMin) * m_pivot;
}

void RectTransform::UpdateFromAnchors() {
    Vec2 xy = AnchorReference() + m_anchoredPosition;
    // Leaving early keeps the matrix and version as they are. Below, the position is written
    // directly, since SetLocalPosition would derive the anchored position back from it.
    if (xy == m_localPosition.xy()) return;
    m_localPosition.x = xy.x;
    m_localPosition.y = xy.y;
    MarkDirty();
}

void RectTransform::UpdateAnchoredFromLocal() { m_anchoredPosition = m_localPosition.xy() - AnchorReference(); }

// Goes depth first, so components of nested rectangles are told before this object's own. A child
// that is not a rectangle ends the walk on its branch.
void RectTransform::RectChanged() {
    for (Transform* c : m_children)
        if (c->isRect()) {
            RectTransform* rc = c->AsRect();
            rc->UpdateFromAnchors();
            rc->RectChanged();
        }
    for (Component* c : gameObject().components())
        Engine::Guard(c, "OnRectTransformDimensionsChange", [c] { c->OnRectTransformDimensionsChange(); });
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == m_anchorMin) return;
    m_anchorMin = v;
    UpdateFromAnchors();
    RectChanged();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == m_anchorMax) return;
    m_anchorMax = v;
    UpdateFromAnchors();
    RectChanged();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == m_pivot) return;
    m_pivot = v;
    UpdateFromAnchors();
    // The size stays the same, but the rectangle shifts about the pivot (width 100, pivot 0.5 to
    // 0: left edge -50 to 0), so anchored children must be placed again.
    RectChanged();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    m_anchoredPosition = v;
    // No RectChanged here: the rectangle relative to the pivot is unchanged, and children follow
    // through the matrix.
    UpdateFromAnchors();
}

void RectTransform::SetAnchoredPosition3D(Vec3 v) {
    m_anchoredPosition = v.xy();
    if (m_localPosition.z != v.z) {
        m_localPosition.z = v.z;
        // Marked here because UpdateFromAnchors returns early when only z differs.
        MarkDirty();
    }
    UpdateFromAnchors();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == m_sizeDelta) return;
    m_sizeDelta = v;
    UpdateFromAnchors();
    RectChanged();
}

// The lower-left corner measured from the lower-left anchor: anchored position 10, size delta 100
// and pivot 0.5 give -40, and offsetMax gives 60.
Vec2 RectTransform::offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }

Vec2 RectTransform::offsetMax() const { return m_anchoredPosition + m_sizeDelta * (Vec2{1, 1} - m_pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    m_sizeDelta -= offset;
    // Moves the pivot by its share so the opposite corner stays put: from offsets -40 and 60,
    // setting -20 gives size delta 80 and position 20, and offsetMax is still 60.
    m_anchoredPosition += offset * (Vec2{1, 1} - m_pivot);
    UpdateFromAnchors();
    RectChanged();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    UpdateFromAnchors();
    RectChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vec2 parentSize = ParentRect().size();
    Vec2 sd = m_sizeDelta;
    // The formula of rect() solved for the size delta: 150 wide in a parent of 200 with an anchor
    // span of 0.5 needs 50.
    if (axis == Axis::Horizontal) sd.x = size - parentSize.x * (m_anchorMax.x - m_anchorMin.x);
    else sd.y = size - parentSize.y * (m_anchorMax.y - m_anchorMin.y);
    SetSizeDelta(sd);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Mat4& m = localToWorldMatrix();
    return {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace engine
