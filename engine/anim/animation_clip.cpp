/*
 * Builds clips from JSON text and computes the value of a curve at a given time. FromJson reads
 * the frame rate first, because keys and events given by frame are divided by it, then the curves
 * and the events, keeping the latest time seen as the default length. ReadCurve sorts the keys it
 * has read, and Evaluate depends on that order for its binary search. Malformed input is reported
 * through Reader::Fail, and the result of ReadDocument decides whether the caller gets the clip or
 * null.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/anim/format_reader.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than the time. The two range checks above ensure that
    // such a key exists and has a predecessor. With keys at 0, 1 and 2, time 1 picks the segment
    // from 1 to 2 with s = 0, so a key's own time yields exactly its value.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span;
    switch (a.interpolation) {
        case Interpolation::Constant: return a.value;
        case Interpolation::Linear: return a.value + (b.value - a.value) * s;
        case Interpolation::Smooth: {
            float s2 = s * s, s3 = s2 * s;
            float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            // Tangents are slopes per second while s runs from 0 to 1, so each is multiplied by
            // the span to keep its slope on segments of other lengths. From 0 to 1 with flat
            // tangents, s = 0.25 gives 0.15625, where a linear segment gives 0.25.
            return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
        }
    }
    return a.value;
}

namespace {

using animfmt::Json;
using animfmt::Reader;

Interpolation ReadInterpolation(const Reader& r, const Json& obj, Interpolation fallback) {
    std::string s = r.Text(obj, "interpolation");
    if (s.empty()) return fallback;
    if (s == "linear") return Interpolation::Linear;
    if (s == "constant") return Interpolation::Constant;
    if (s == "smooth") return Interpolation::Smooth;
    // No return follows, so this function relies on Fail not coming back.
    r.Fail("\"interpolation\" must be linear, constant or smooth, found '" + s + "'");
}

Keyframe ReadKey(const Reader& r, const Json& k, float frameRate, Interpolation fallback) {
    Keyframe key;
    key.interpolation = fallback;
    // The compact form has no place for a frame number or an interpolation: its time is in seconds
    // and its segment takes the curve's default.
    if (k.is_array()) {
        if (k.size() != 2 && k.size() != 4) r.Fail("a compact key must be [time, value] or [time, value, in, out]");
        key.time = r.NumberValue(k[0], "a key time");
        key.value = r.NumberValue(k[1], "a key value");
        if (k.size() == 4) {
            key.inTangent = r.NumberValue(k[2], "a tangent");
            key.outTangent = r.NumberValue(k[3], "a tangent");
        }
        return key;
    }
    r.ExpectObject(k, "a key");
    // When a key has both, "frame" wins and "time" is not read. Frame 12 at 60 frames per second
    // becomes 0.2 seconds.
    if (k.contains("frame")) key.time = r.RequiredNumber(k, "frame") / frameRate;
    else key.time = r.RequiredNumber(k, "time");
    key.value = r.RequiredNumber(k, "value");
    key.inTangent = r.Number(k, "in", 0);
    key.outTangent = r.Number(k, "out", 0);
    key.interpolation = ReadInterpolation(r, k, fallback);
    return key;
}

ClipCurve ReadCurve(Reader& r, const Json& c, float frameRate) {
    r.ExpectObject(c, "a curve");
    ClipCurve out;
    out.binding.path = r.Text(c, "path");
    out.binding.property = r.RequiredText(c, "property");
    if (out.binding.property.empty()) r.Fail("\"property\" must not be empty");
    bool active = out.binding.property == "active" || out.binding.property == "m_IsActive";
    out.binding.component = r.Text(c, "component", active ? "GameObject" : "Transform");
    Interpolation fallback = ReadInterpolation(r, c, Interpolation::Linear);
    const Json& keys = r.List(c, "keys", true);
    if (keys.empty()) r.Fail("a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        Reader::Scope s(r, Reader::Index("keys", i));
        out.curve.keys.push_back(ReadKey(r, keys[i], frameRate, fallback));
        if (out.curve.keys.back().time < 0) r.Fail("a key time must not be negative");
    }
    // Stable, so keys with equal times keep their file order, which makes a jump possible: with
    // linear keys (0, 0), (1, 5), (1, 8), (2, 8) the value climbs towards 5 just before time 1 and
    // is 8 at time 1.
    std::stable_sort(out.curve.keys.begin(), out.curve.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return out;
}

AnimationEvent ReadEvent(const Reader& r, const Json& e, float frameRate) {
    r.ExpectObject(e, "an event");
    AnimationEvent ev;
    ev.time = e.contains("frame") ? r.RequiredNumber(e, "frame") / frameRate : r.RequiredNumber(e, "time");
    if (ev.time < 0) r.Fail("an event time must not be negative");
    ev.functionName = r.RequiredText(e, "function");
    if (ev.functionName.empty()) r.Fail("\"function\" must not be empty");
    ev.stringParameter = r.Text(e, "string");
    ev.intParameter = r.Integer(e, "int", 0);
    ev.floatParameter = r.Number(e, "float", 0);
    return ev;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& file) {
    auto clip = std::make_shared<AnimationClip>();
    bool ok = animfmt::ReadDocument(text, file, [&](Reader& r, const Json& doc) {
        clip->frameRate = r.Number(doc, "frameRate", 60);
        // Checked before any curve or event is read, since their frame numbers are divided by it.
        if (clip->frameRate <= 0) r.Fail("\"frameRate\" must be above 0");
        clip->loop = r.Flag(doc, "loop", false);
        float last = 0;
        const Json& curves = r.List(doc, "curves");
        for (size_t i = 0; i < curves.size(); ++i) {
            Reader::Scope s(r, Reader::Index("curves", i));
            clip->curves.push_back(ReadCurve(r, curves[i], clip->frameRate));
            // ReadCurve rejects an empty key list and sorts the rest, so the last key exists and
            // is the latest.
            last = std::max(last, clip->curves.back().curve.keys.back().time);
        }
        const Json& events = r.List(doc, "events");
        for (size_t i = 0; i < events.size(); ++i) {
            Reader::Scope s(r, Reader::Index("events", i));
            clip->events.push_back(ReadEvent(r, events[i], clip->frameRate));
            last = std::max(last, clip->events.back().time);
        }
        // Events with the same time stay in the order the file gives them.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // A length in the file replaces the computed one even when it is shorter: with the last
        // key at 1.5 and "length" 1, the clip is 1 second long.
        clip->length = r.Number(doc, "length", last);
        if (clip->length < 0) r.Fail("\"length\" must not be negative");
    });
    // A clip that was only partly filled when reading failed is dropped here and never reaches the
    // caller.
    return ok ? clip : nullptr;
}

}  // namespace engine
