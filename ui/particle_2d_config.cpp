/*
 * Fills Particle2DConfig records, either field by field through a binder or from two kinds of
 * particle designer text, both read with pugixml. Each parser keeps a table from lower-case
 * setting names to setters, built on its first call and joined with the entries both kinds share.
 * It walks the document, looks up each name and lets the setter convert the number and store it.
 * Names without an entry are passed over, and a document that cannot be read is logged and yields
 * a config with its default values.
 */
#include "ui/particle_2d_config.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

// Each setting is bound under the exact spelling of its member, isLooop included. A member added
// to the record needs a line here before the binder knows of it.
void Particle2DConfig::Bind(RecordBinder<Particle2DConfig>& b) {
    using C = Particle2DConfig;
    b.field("sprite", &C::sprite)
        .field("texture", &C::texture)
        .field("emitterType", &C::emitterType)
        .field("maxParticles", &C::maxParticles)
        .field("emitterXVariance", &C::emitterXVariance)
        .field("emitterYVariance", &C::emitterYVariance)
        .field("defaultDuration", &C::defaultDuration)
        .field("isLooop", &C::isLooop)
        .field("lifespan", &C::lifespan)
        .field("lifespanVariance", &C::lifespanVariance)
        .field("startSize", &C::startSize)
        .field("startSizeVariance", &C::startSizeVariance)
        .field("endSize", &C::endSize)
        .field("endSizeVariance", &C::endSizeVariance)
        .field("emitAngle", &C::emitAngle)
        .field("emitAngleVariance", &C::emitAngleVariance)
        .field("startRotation", &C::startRotation)
        .field("startRotationVariance", &C::startRotationVariance)
        .field("enableEndRotation", &C::enableEndRotation)
        .field("endRotation", &C::endRotation)
        .field("endRotationVariance", &C::endRotationVariance)
        .field("speed", &C::speed)
        .field("speedVariance", &C::speedVariance)
        .field("gravityX", &C::gravityX)
        .field("gravityY", &C::gravityY)
        .field("radialAcceleration", &C::radialAcceleration)
        .field("radialAccelerationVariance", &C::radialAccelerationVariance)
        .field("tangentialAcceleration", &C::tangentialAcceleration)
        .field("tangentialAccelerationVariance", &C::tangentialAccelerationVariance)
        .field("maxRadius", &C::maxRadius)
        .field("maxRadiusVariance", &C::maxRadiusVariance)
        .field("minRadius", &C::minRadius)
        .field("minRadiusVariance", &C::minRadiusVariance)
        .field("rotatePerSecond", &C::rotatePerSecond)
        .field("rotatePerSecondVariance", &C::rotatePerSecondVariance)
        .field("startColor", &C::startColor)
        .field("startColorVariance", &C::startColorVariance)
        .field("endColor", &C::endColor)
        .field("endColorVariance", &C::endColorVariance)
        .field("enableLifeColor", &C::enableLifeColor)
        .field("lifeColors", &C::lifeColors);
}

namespace {

// Degrees to radians, the unit std::cos and std::sin take: 90 becomes about 1.5708.
constexpr float kDegToRad = 0.0174533f;

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, which a plain char may hold for bytes above
    // 127, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// pugixml returns 0 for an attribute that is absent or not a number, so a malformed element sets
// its field to 0 rather than leaving the default.
float Number(const pugi::xml_node& node, const char* attribute) { return node.attribute(attribute).as_float(); }

Color ColorOf(const pugi::xml_node& node) {
    return {Number(node, "red"), Number(node, "green"), Number(node, "blue"), Number(node, "alpha")};
}

// Settings that take one number as it stands (scaled by a factor).
using NumberSetter = std::function<void(Particle2DConfig&, float)>;
// Makes a setter that remembers which member to write and the factor to apply. With a factor of
// -kDegToRad, a value of 90 stores about -1.5708.
NumberSetter Scaled(float Particle2DConfig::*field, float factor = 1) {
    return [field, factor](Particle2DConfig& c, float v) { c.*field = v * factor; };
}

using NumberTable = std::unordered_map<std::string, NumberSetter>;

// The settings both kinds of file name alike, taken as they stand, and the reader's own.
NumberTable WithCommonNumbers(NumberTable own) {
    using C = Particle2DConfig;
    // insert leaves existing keys alone, so an entry of the reader's own wins over a shared one of
    // the same name. Settings whose sign or unit differs between the two kinds, such as
    // tangentialacceleration and angle, have to stay in the readers' tables. Keys must be lower
    // case, as both readers look them up that way.
    own.insert({
        {"emittertype", [](C& c, float v) { c.emitterType = v >= 0.5f ? Particle2DEmitterType::RADIAL : Particle2DEmitterType::GRAVITY; }},
        {"particlelifespan", Scaled(&C::lifespan)},
        {"particlelifespanvariance", Scaled(&C::lifespanVariance)},
        {"startparticlesize", Scaled(&C::startSize)},
        {"startparticlesizevariance", Scaled(&C::startSizeVariance)},
        {"finishparticlesize", Scaled(&C::endSize)},
        {"finishparticlesizevariance", Scaled(&C::endSizeVariance)},
        {"speed", Scaled(&C::speed)},
        {"speedvariance", Scaled(&C::speedVariance)},
        {"radialacceleration", Scaled(&C::radialAcceleration)},
        {"radialaccelvariance", Scaled(&C::radialAccelerationVariance)},
    });
    return own;
}

}  // namespace

Particle2DConfig PexConfig::ParsePexConfig(const std::string& pex) {
    using C = Particle2DConfig;
    // The negative factors here, like the negated gravity y below, mirror the vertical axis: an
    // angle of 90 is stored as about -1.5708, so its sine turns from 1 to -1. The variances become
    // negative too, which changes nothing in a spread that is symmetric around the value.
    static const NumberTable numbers = WithCommonNumbers({
        {"maxradius", Scaled(&C::maxRadius)},
        {"maxradiusvariance", Scaled(&C::maxRadiusVariance)},
        {"minradius", Scaled(&C::minRadius)},
        {"minradiusvariance", Scaled(&C::minRadiusVariance)},
        {"tangentialacceleration", Scaled(&C::tangentialAcceleration, -1)},
        {"tangentialaccelvariance", Scaled(&C::tangentialAccelerationVariance, -1)},
        {"angle", Scaled(&C::emitAngle, -kDegToRad)},
        {"anglevariance", Scaled(&C::emitAngleVariance, -kDegToRad)},
        {"rotationstart", Scaled(&C::startRotation, -kDegToRad)},
        {"rotationstartvariance", Scaled(&C::startRotationVariance, -kDegToRad)},
        {"rotationend", Scaled(&C::endRotation, -kDegToRad)},
        {"rotationendvariance", Scaled(&C::endRotationVariance, -kDegToRad)},
        {"rotatepersecond", Scaled(&C::rotatePerSecond, kDegToRad)},
        {"rotatepersecondvariance", Scaled(&C::rotatePerSecondVariance, kDegToRad)},
        {"maxparticles", [](C& c, float v) { c.maxParticles = static_cast<int>(std::floor(v)); }},
        {"duration", [](C& c, float v) {
             // Zero or less means looping. A duration of -1 is stored as it stands but with
             // isLooop set, and the emitter then takes its endless time instead of this number.
             c.defaultDuration = v;
             c.isLooop = v <= 0;
         }},
    });
    // Colours have a table of their own because their elements carry four channel attributes
    // instead of a single value.
    static const std::unordered_map<std::string, Color C::*> colors = {
        {"startcolor", &C::startColor},
        {"startcolorvariance", &C::startColorVariance},
        {"finishcolor", &C::endColor},
        {"finishcolorvariance", &C::endColorVariance},
    };

    Particle2DConfig config;
    pugi::xml_document doc;
    // XML names are case-sensitive, so the whole text is lowered before parsing; element and
    // attribute names then match whatever case the file uses. Numbers are unaffected, but any
    // other text loses its capitals, which matters if a setting such as a file name is ever read
    // here.
    std::string text = Lower(pex);
    pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    pugi::xml_node root = doc.child("particleemitterconfig");
    // Both are tested because a failed parse can still leave part of a tree with the root in it.
    // The caller gets a default config and no other sign of failure than the log.
    if (!parsed || !root) {
        Log::Error(std::string("Particle emitter file: ") + (parsed ? "no particleEmitterConfig element" : parsed.description()));
        return config;
    }
    for (pugi::xml_node node : root.children()) {
        // Elements with x and y attributes are picked out first, then colours, then plain numbers;
        // the last two differ in the attributes they read, so a name belongs in only one table.
        std::string key = node.name();
        if (key == "sourcepositionvariance") {
            config.emitterXVariance = Number(node, "x");
            config.emitterYVariance = Number(node, "y");
        } else if (key == "gravity") {
            config.gravityX = Number(node, "x");
            // Negated to match the angles: a gravity y of 100 in the file becomes -100.
            config.gravityY = -Number(node, "y");
        } else if (auto c = colors.find(key); c != colors.end()) {
            config.*(c->second) = ColorOf(node);
        } else if (auto n = numbers.find(key); n != numbers.end()) {
            n->second(config, Number(node, "value"));
        }
    }
    return config;
}

Particle2DConfig PlistConfig::ParsePlistConfig(const std::string& plist) {
    using C = Particle2DConfig;
    // Here gravity and tangential acceleration keep their signs. Angles become (360 - v) times a
    // negative factor, which is the same direction a full turn lower: 90 gives 270 * -0.0174533,
    // about -4.712, and adding a full turn gives 1.571. Start and end rotation are shifted alike,
    // so the difference between them is kept. Colours, radii, maxParticles and duration have no
    // entry and stay at their defaults.
    static const NumberTable numbers = WithCommonNumbers({
        {"sourcepositionvariancex", Scaled(&C::emitterXVariance)},
        {"sourcepositionvariancey", Scaled(&C::emitterYVariance)},
        {"gravityx", Scaled(&C::gravityX)},
        {"gravityy", Scaled(&C::gravityY)},
        {"tangentialacceleration", Scaled(&C::tangentialAcceleration)},
        {"angle", [](C& c, float v) { c.emitAngle = (360 - v) * -kDegToRad; }},
        {"rotationstart", [](C& c, float v) { c.startRotation = (360 - v) * -kDegToRad; }},
        {"rotationend", [](C& c, float v) { c.endRotation = (360 - v) * -kDegToRad; }},
        {"anglevariance", Scaled(&C::emitAngleVariance, -kDegToRad)},
        {"rotationstartvariance", Scaled(&C::startRotationVariance, -kDegToRad)},
        {"rotationendvariance", Scaled(&C::endRotationVariance, -kDegToRad)},
    });

    Particle2DConfig config;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_string(plist.c_str());
    // A missing plist gives an empty node, and asking that for a child gives another empty one, so
    // a single test of dict covers both levels.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!parsed || !dict) {
        Log::Error(std::string("Particle property list: ") + (parsed ? "no plist/dict element" : parsed.description()));
        return config;
    }
    // Steps from key to key, so the value elements in between are skipped whatever their type.
    for (pugi::xml_node node = dict.child("key"); node; node = node.next_sibling("key")) {
        // Only the key's text is lowered, unlike the whole document in the other reader, so plist,
        // dict and key must be in lower case in the file.
        auto n = numbers.find(Lower(node.text().get()));
        // The value is the element right after its key: a key speed followed by a real of 80 sets
        // speed to 80. By default pugixml drops the white space between elements, so the next
        // sibling is not a text node made of a line break.
        pugi::xml_node value = node.next_sibling();
        // A key at the very end has no sibling and is skipped. A value that is not a number is
        // read as 0.
        if (n != numbers.end() && value) n->second(config, value.text().as_float());
    }
    return config;
}
