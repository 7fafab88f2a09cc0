// The data sets' textures against the models that wear them, and the items' and the
// scrolled textures' sizes the game's drawing and scrolling rely on; the guns' sprites
// against the sets in which a gun is fired.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/sequence_data.h"
#include "content/lorvantis/stage_data.h"
#include "content/lorvantis/stage_textures.h"
#include "content/lorvantis/training_models.h"
#include "lorvantis/front/weapon.h"

namespace cl = content::lorvantis;

namespace {

std::map<uint16_t, const cl::SpriteTexture*> byNumber(const std::vector<cl::SpriteTexture>& set) {
  std::map<uint16_t, const cl::SpriteTexture*> out;
  for (const cl::SpriteTexture& t : set) out[t.number] = &t;
  return out;
}

// A textured polygon whose texture the set does not hold draws nothing (or, worse, the
// texels another set left behind in that row): every set holds what its models wear,
// once.
TEST(StageTextures, EverySetHoldsTheTexturesItsModelsWearOnce) {
  struct Case {
    std::string name;
    std::vector<cl::Model> models;
    std::vector<cl::SpriteTexture> textures;
  };
  std::vector<Case> cases;
  for (int stage = 0; stage < 3; ++stage) {
    std::vector<cl::Model> set = cl::objectSetModels(stage);
    cl::addBossModels(stage, set);
    const cl::City city = cl::stageCity(stage);
    set.insert(set.end(), city.models.begin(), city.models.end());
    cases.push_back({"stage " + std::to_string(stage + 1), set, cl::stageTextures(stage)});
  }
  cases.push_back({"training", cl::trainingSetModels(), cl::trainingSetTextures()});
  cases.push_back({"opening", cl::openingModels(), cl::openingTextures()});
  for (int stage = 0; stage < 3; ++stage) {
    std::vector<cl::Model> set = cl::endingCommonModels();
    const std::vector<cl::Model> own = cl::endingStageModels(stage);
    set.insert(set.end(), own.begin(), own.end());
    cases.push_back({"ending " + std::to_string(stage + 1), set, cl::endingTextures()});
  }
  int textured = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::multiset<uint16_t> numbers;
    for (const cl::SpriteTexture& t : c.textures) numbers.insert(t.number);
    for (uint16_t n : numbers) EXPECT_EQ(numbers.count(n), 1u) << "texture " << n << " twice";
    for (size_t m = 0; m < c.models.size(); ++m) {
      for (const cl::Polygon& p : c.models[m].polygons) {
        if ((p.control & 0xF) != cl::kTexturedControl) continue;
        ++textured;
        EXPECT_EQ(numbers.count(p.texture), 1u) << "model " << m << " wears texture " << p.texture;
      }
    }
  }
  EXPECT_GT(textured, 0);
}

// What the game scrolls or rolls in place, the vehicles' and the cut-scenes' roads, is
// opaque and sized so that its scroll comes round without a jump; the models the game
// scrolls them on wear them.
TEST(StageTextures, ScrolledTexturesAreOpaqueAndComeRoundWhole) {
  std::vector<cl::SpriteTexture> all = cl::objectTextures();
  for (auto& g : cl::groundTextures(cl::kOpeningGroundTextures)) all.push_back(g);
  for (auto& g : cl::groundTextures(cl::kEndingGroundTextures)) all.push_back(g);
  const std::set<uint16_t> treads(std::begin(cl::kTreadTextures), std::end(cl::kTreadTextures));
  const auto numbered = byNumber(all);
  for (const cl::SpriteTexture& t : all) {
    SCOPED_TRACE(t.number);
    ASSERT_EQ(t.texels.size(), static_cast<size_t>(t.width * t.height));
    const bool animation = (t.number >= cl::kLightPanelTexture && t.number <= cl::kLightPanelTexture + cl::kAnimationFrames) ||
                           (t.number >= cl::kBeaconTexture && t.number <= cl::kBeaconTexture + cl::kAnimationFrames);
    if (animation) {
      // A frame is copied whole over its texture: the same size.
      const uint16_t base = t.number >= cl::kBeaconTexture ? cl::kBeaconTexture : cl::kLightPanelTexture;
      ASSERT_TRUE(numbered.count(base));
      EXPECT_EQ(t.width, numbered.at(base)->width);
      EXPECT_EQ(t.height, numbered.at(base)->height);
    } else if (treads.count(t.number)) {
      EXPECT_EQ(t.height, cl::kTreadHeight) << "the treads roll by 0-23 rows";
    } else {
      EXPECT_EQ(t.width, cl::kScrollTextureWidth);
      EXPECT_EQ(t.height, cl::kScrollTextureHeight);
    }
    std::set<uint8_t> tones;
    for (uint8_t v : t.texels) {
      EXPECT_NE(v, 0) << "a transparent texel";
      if (v == 0) break;
      tones.insert(v);
    }
    EXPECT_GE(tones.size(), 2u) << "a pattern, so that the scroll shows";
  }
  // Each stage set's objects wear the textures their behaviours scroll.
  std::set<uint16_t> worn;
  for (int stage = 0; stage < 3; ++stage) {
    for (const cl::Model& m : cl::objectSetModels(stage)) {
      for (const cl::Polygon& p : m.polygons) {
        if ((p.control & 0xF) == cl::kTexturedControl) worn.insert(p.texture);
      }
    }
  }
  for (uint16_t n : {cl::kGlassTexture, cl::kTramBoardTexture, cl::kShopGlassTexture, cl::kWarningSignTexture,
                     cl::kLightPanelTexture, cl::kBeaconTexture}) {
    EXPECT_TRUE(worn.count(n)) << n;
  }
  for (uint16_t n : cl::kTreadTextures) EXPECT_TRUE(worn.count(n)) << n;
  // The climax animates the textures its light panel and beacon wear.
  EXPECT_EQ(cl::g_ClimaxArt->panelTexture, cl::kLightPanelTexture);
  EXPECT_EQ(cl::g_ClimaxArt->beaconTexture, cl::kBeaconTexture);
  // The frames differ, so that the animation shows.
  EXPECT_NE(numbered.at(cl::kLightPanelTexture + 1)->texels, numbered.at(cl::kLightPanelTexture + 2)->texels);
  EXPECT_NE(numbered.at(cl::kBeaconTexture + 1)->texels, numbered.at(cl::kBeaconTexture + 3)->texels);
}

// The items' sprites: each kind's two labels and flight sprite, and the shared label,
// in every stage set; a label fits the 12 rows between label B and the shared label
// drawn over it, and shows its item's name.
TEST(StageTextures, EveryStageHoldsTheItemsLabelsAndFlightSprites) {
  const uint16_t labelA[6] = {602, 605, 601, 603, 606, 604}, labelB[6] = {609, 612, 608, 610, 613, 611},
                 flight[6] = {420, 423, 419, 422, 424, 421};
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    const std::vector<cl::SpriteTexture> set = cl::stageTextures(stage);
    const auto t = byNumber(set);
    for (int k = 0; k < 6; ++k) {
      for (uint16_t n : {labelA[k], labelB[k], flight[k]}) {
        ASSERT_TRUE(t.count(n)) << "kind " << k + 1 << " texture " << n;
        int shown = 0;
        for (uint8_t v : t.at(n)->texels) shown += v != 0;
        EXPECT_GT(shown, 20) << n;
      }
      EXPECT_LE(t.at(labelA[k])->height, 12);
      EXPECT_LE(t.at(labelB[k])->height, 12);
      EXPECT_EQ(t.at(labelA[k])->width, t.at(labelB[k])->width) << "the two labels of a kind blink in one place";
    }
    ASSERT_TRUE(t.count(614));
    EXPECT_LE(t.at(614)->height, 12);
    // The machine gun's name is the longest; the labels are as wide as their names.
    EXPECT_GT(t.at(603)->width, t.at(601)->width);
  }
}

}  // namespace

// The spent shells and the shot marks are drawn wherever a gun is fired: in play, on
// the select, in the training and on the name entry. Each set holds their textures,
// and the row each of the gun's sprite records names holds the gun's own picture, not
// another sprite's: with the shells on the items' label rows a shotgun's spent hulls
// flew through the HUD as turning "MAGNUM" labels, and a shot on the select flashed a
// stale label over the title.
TEST(StageTextures, EverySetWhereAGunFiresHoldsTheGunsOwnSprites) {
  const lorv::GunSprites& gun = lorv::kDefaultGunSprites;
  std::vector<uint16_t> records;
  for (const auto& pair : gun.shells) {
    for (const lorv::PolygonAttribute& a : pair) records.push_back(a.texture);
  }
  for (const lorv::PolygonAttribute& a : gun.shotMarks) records.push_back(a.texture);
  records.push_back(gun.shotMarkKind4.texture);
  const std::vector<cl::SpriteTexture> pictures = cl::gunTextures();
  const auto own = byNumber(pictures);
  ASSERT_EQ(own.size(), records.size()) << "a picture for each record, no more";
  // The items' labels and flight sprites lie in every stage set beside the gun's.
  std::set<uint16_t> items;
  for (const cl::SpriteTexture& t : cl::itemTextures()) items.insert(t.number);
  for (uint16_t n : records) EXPECT_FALSE(items.count(n)) << "texture " << n << " is an item's";

  const struct {
    const char* name;
    std::vector<cl::SpriteTexture> set;
  } sets[] = {{"stage 1", cl::stageTextures(0)},       {"stage 2", cl::stageTextures(1)},
              {"stage 3", cl::stageTextures(2)},       {"select", cl::selectTextures()},
              {"training", cl::trainingSetTextures()}, {"name entry", cl::nameEntryTextures()}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s.name);
    std::multiset<uint16_t> numbers;
    for (const cl::SpriteTexture& t : s.set) numbers.insert(t.number);
    const auto held = byNumber(s.set);
    for (uint16_t n : records) {
      ASSERT_EQ(numbers.count(n), 1u) << "texture " << n;
      ASSERT_TRUE(own.count(n)) << "texture " << n << " is not one of the gun's pictures";
      EXPECT_EQ(held.at(n)->texels, own.at(n)->texels) << "texture " << n;
      int shown = 0;
      for (uint8_t v : held.at(n)->texels) shown += v != 0;
      EXPECT_GT(shown, 16) << "texture " << n << " shows next to nothing";
    }
  }
  // The shotgun's hulls, the rifle's cases and the pistol's differ, and so do the two
  // players' marks.
  EXPECT_NE(own.at(gun.shells[0][0].texture)->texels, own.at(gun.shells[2][0].texture)->texels);
  EXPECT_NE(own.at(gun.shells[1][0].texture)->height, own.at(gun.shells[0][0].texture)->height);
  EXPECT_NE(own.at(gun.shotMarks[0].texture)->texels, own.at(gun.shotMarks[1].texture)->texels);
}
