// The readers of particle designer files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "ui/particle_2d_config.h"

namespace {

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that before parsing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PexConfig, TheStarBurstFileReadsIntoItsSettings) {
    std::string pex = ReadFile(std::string(GAME_ASSETS_DIR) + "/Particles/StarBurst.pex");
    ASSERT_FALSE(pex.empty());
    Particle2DConfig c = PexConfig::ParsePexConfig(pex);
    EXPECT_EQ(c.emitterType, Particle2DEmitterType::GRAVITY);
    EXPECT_EQ(c.maxParticles, 240) << "rounded down";
    EXPECT_FLOAT_EQ(c.emitterXVariance, 8);
    EXPECT_FLOAT_EQ(c.gravityY, -380) << "y turned over";
    EXPECT_FLOAT_EQ(c.lifespan, 0.8f);
    EXPECT_FLOAT_EQ(c.endSizeVariance, 4) << "names in any case";
    // The angle is turned into radians and negated: 270 degrees are 4.7123, stored as -4.7123,
    // which is the same direction as +90 degrees.
    EXPECT_NEAR(c.emitAngle, -4.7123f, 1e-4) << "270 degrees point up";
    EXPECT_NEAR(c.endRotation, -3.14159f, 1e-4);
    // Variances of angles change sign too: -0.5236 is minus 30 degrees.
    EXPECT_NEAR(c.startRotationVariance, -0.5236f, 1e-4);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.45f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.defaultDuration, 0.12f);
    EXPECT_FALSE(c.isLooop) << "a positive duration is a one-shot";
}

TEST(PexConfig, NegatedAndLoopingValues) {
    Particle2DConfig c = PexConfig::ParsePexConfig(
        "<particleEmitterConfig><tangentialAcceleration value='30'/><rotatePerSecond value='90'/>"
        "<emitterType value='1'/><duration value='-1'/><unknownKey value='5'/></particleEmitterConfig>");
    // The tangential acceleration changes sign, while rotatePerSecond below keeps its sign and is
    // only turned into radians: 90 degrees give 1.5708.
    EXPECT_FLOAT_EQ(c.tangentialAcceleration, -30);
    EXPECT_NEAR(c.rotatePerSecond, 1.5708f, 1e-4);
    EXPECT_EQ(c.emitterType, Particle2DEmitterType::RADIAL);
    EXPECT_TRUE(c.isLooop);
    EXPECT_FLOAT_EQ(c.speed, 100) << "what the file does not name keeps its default";
}

TEST(PlistConfig, KeysAndAnglesOfAPropertyList) {
    // This reader has sign rules of its own. An angle of 90 becomes -4.7124, that is 90 - 360 =
    // -270 degrees, again pointing up. Gravity and tangential acceleration stay as written, unlike
    // in the pex reader, and an integer element fills a float setting just as a real one does.
    Particle2DConfig c = PlistConfig::ParsePlistConfig(R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>10</real>
  <key>gravityy</key><real>-50</real>
  <key>sourcePositionVariancex</key><integer>12</integer>
  <key>particleLifespan</key><real>1.5</real>
  <key>tangentialAcceleration</key><real>7</real>
  <key>textureFileName</key><string>spark.png</string>
</dict></plist>)");
    EXPECT_NEAR(c.emitAngle, -4.7124f, 1e-3);
    EXPECT_NEAR(c.emitAngleVariance, -0.17453f, 1e-4);
    EXPECT_FLOAT_EQ(c.gravityY, -50) << "taken as it is";
    EXPECT_FLOAT_EQ(c.emitterXVariance, 12);
    EXPECT_FLOAT_EQ(c.lifespan, 1.5f);
    EXPECT_FLOAT_EQ(c.tangentialAcceleration, 7);
}

TEST(Particle2DReaders, ATextThatIsNoEmitterFileGivesTheDefaultsAndAnError) {
    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    // The text breaks off after a readable speed of 3, yet the result must hold the default of
    // 100: nothing from a broken file is kept.
    Particle2DConfig pex = PexConfig::ParsePexConfig("<particleEmitterConfig><speed value='3'");
    // This one is well-formed XML but has an array where the dict belongs. Each of the two texts
    // must log exactly one error.
    Particle2DConfig plist = PlistConfig::ParsePlistConfig("<plist><array/></plist>");
    EXPECT_FLOAT_EQ(pex.speed, 100);
    EXPECT_EQ(plist.maxParticles, 500);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
