// Keyframe animation clips: curves on properties of an object and its descendants, and event keys.
//
// File format ("Name.anim.json" under the packaged resources, loaded as Resources::Load<AnimationClip>):
//
//   { "length": 1.0,          seconds; default: the last key or event time
//     "frameRate": 60,        frames per second, for keys given by "frame"; default 60
//     "loop": true,           wrap around at the end (else hold the last frame); default false
//     "curves": [
//       { "path": "arm/hand", slash path of names below the animated object; "" or absent: itself
//         "component": "Transform",   Transform, RectTransform, GameObject, or any registered class;
//                                     default Transform (GameObject for "active")
//         "property": "localPosition.x",
//         "interpolation": "linear",  default of the curve's segments: linear, constant or smooth
//         "keys": [ { "time": 0, "value": 0 },                  or "frame": 12 in place of "time"
//                   { "time": 0.5, "value": 2, "in": 0, "out": 0,   tangents (value per second)
//                     "interpolation": "constant" },            for the segment after this key
//                   [1.0, 0] ] }                                 compact [time, value(, in, out)]
//     ],
//     "events": [ { "time": 0.5, "function": "OnAnimEvent",
//                   "string": "step", "int": 1, "float": 0.5 } ] }   parameters optional
//
// Properties: Transform localPosition, localEulerAngles (also localEulerAnglesRaw), localScale;
// RectTransform also anchoredPosition, sizeDelta, anchorMin, anchorMax, pivot; each with a channel
// ".x", ".y", ".z", or without one for all channels at once (a uniform scale). GameObject "active"
// (also "m_IsActive"): the object is active while the value is above 0.5. Any other component
// class: a registered numeric field and its channel ("m_Color.a", "color.a", "alpha", "m_z"); an
// "m_" prefix may be left out or added ("color" finds "m_Color" and the other way round).
//
// A smooth segment is a cubic Hermite curve with the keys' tangents (flat when not given); a
// linear one a straight line; a constant one holds the key's value until the next key. Before
// the first key a curve reads the first value, after the last key the last value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"

namespace engine {

enum class Interpolation { Linear, Constant, Smooth };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
    Interpolation interpolation = Interpolation::Linear;  // of the segment after this key
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // sorted by time

    float Evaluate(float time) const;
};

// What a curve animates, as the file names it.
struct CurveBinding {
    std::string path;       // below the animated object; "" is the object itself
    std::string component;  // class name
    std::string property;   // "localPosition.x", "m_Color.a", "active", ...
};

struct ClipCurve {
    CurveBinding binding;
    AnimationCurve curve;
};

// An event key, and the record an operation taking an AnimationEvent receives.
//
// When playback passes the key's time, the operation `functionName` is called on the components of
// the animated object (not its descendants). Each component's first operation of that name that
// fits gets, by its parameter: the whole record (AnimationEvent), stringParameter (a text),
// floatParameter (a float), intParameter (an int), or nothing (no parameter). A key that no
// component receives logs an error.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0;
};

class AnimationClip : public Asset {
public:
    float length = 0;  // seconds
    float frameRate = 60;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Builds a clip from the text of a clip file; none (and one error logged) when it is malformed.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& file);
};

}  // namespace engine
