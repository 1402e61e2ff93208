// Resource loading by short path under each kind's folder, on a small content folder made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/CoreTestSupport.h"
#include "core/loading/Loader.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// A short mono 16-bit WAV file of silence.
void WriteWav(const std::filesystem::path& file, int samples) {
  // An ofstream does not create missing folders, so the parent folder must exist before the file
  // is opened.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
  out << "RIFF";
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk, 8
  // of the data chunk's head, then the samples. For 441 samples that is 36 + 882 = 918.
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  // Bytes per second, which has to agree with the fields around it: 22050 mono samples of 2 bytes
  // each.
  u32(44100);
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  for (int i = 0; i < samples; ++i) u16(0);
}

// Writes one file of each kind first and starts the engine on that folder last. Members are
// destroyed in reverse order, so engine_ goes before assets_.
class LoaderKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshCoreState();
    const auto& root = assets_.path();
    WriteFile(root / "Materials/Walls/Red.json", R"({ "color": "#FF0000" })");
    eng::Image dot;
    dot.width = dot.height = 2;
    // 2 x 2 pixels of 4 bytes each make 16 bytes.
    dot.pixels.assign(16, 255);
    ASSERT_TRUE(dot.SavePng(root / "Textures/Dot.png"));
    WriteWav(root / "Audio/SFX/Interface/Beep.wav", 441);
    WriteFile(root / "PhysicMaterials/Ice.json", R"({ "dynamicFriction": 0.05, "staticFriction": 0.1 })");
    WriteFile(root / "Prefabs/Props/Crate_Prefab.json", R"({ "objects": [ { "name": "Crate" } ] })");
    WriteFile(root / "Notes/Readme.txt", "hello\n");
    eng::Engine::Options options;
    options.assets = root;
    engine_ = std::make_unique<eng::Engine>(options);
  }

  TempFolder assets_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(LoaderKindsTest, EachKindLoadsFromItsFolderAndAbsentOnesGiveNothing) {
  auto material = Loader::LoadMaterial("Walls/Red");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->color, eng::Color(1, 0, 0, 1));
  EXPECT_EQ(Loader::LoadMaterial("Walls/Red"), material) << "one material for every user";
  auto texture = Loader::LoadTexture("Dot");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  auto clip = Loader::LoadAudio("SFX/Interface/Beep");
  ASSERT_TRUE(clip);
  const eng::PhysicsMaterial* ice = Loader::LoadPhysicMaterial("Ice");
  ASSERT_NE(ice, nullptr);
  EXPECT_FLOAT_EQ(ice->dynamicFriction, 0.05f);

  eng::LogCapture log;
  EXPECT_FALSE(Loader::LoadMaterial("Walls/Blue"));
  EXPECT_FALSE(Loader::LoadTexture("Nothing"));
  EXPECT_FALSE(Loader::LoadAudio("SFX/Interface/Nothing"));
  EXPECT_EQ(Loader::LoadPhysicMaterial("Nothing"), nullptr);
  EXPECT_EQ(Loader::LoadTemplate("Props/Nothing"), nullptr);
  // The folder is the kind's own: a texture is not found under its short path's folder alone.
  EXPECT_FALSE(Loader::LoadTexture("Textures/Dot"));
}

// Paths here begin with the kind's folder, which the typed loaders put in front themselves:
// "Materials/Walls/Red" here, "Walls/Red" there. Index 0 means nothing was found, both under a
// kind's folder such as Prefabs and under a plain one such as Notes. A file in a plain folder
// comes back as its text, index 6.
TEST_F(LoaderKindsTest, LoadObjectTellsTheKindByItsFolder) {
  struct Case {
    const char* path;
    size_t kind;  // index in LoadedObject
  };
  const Case cases[] = {
      {"Prefabs/Props/Crate_Prefab", 1}, {"Materials/Walls/Red", 2}, {"Textures/Dot", 3},
      {"Audio/SFX/Interface/Beep", 4},   {"PhysicMaterials/Ice", 5}, {"Notes/Readme", 6},
      {"Prefabs/Props/Nothing", 0},      {"Materials/Nothing", 0},   {"Notes/Nothing", 0},
  };
  eng::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LoadedObject found = Loader::LoadObject(c.path);
    EXPECT_EQ(found.index(), c.kind);
  }
  // std::get throws when the variant holds another type, so this line and the last one also pin
  // the types behind index 1 and index 6.
  auto* prototype = std::get<eng::GameObject*>(Loader::LoadObject("Prefabs/Props/Crate_Prefab"));
  EXPECT_TRUE(prototype->isTemplate()) << "the template itself, not an instance";
  EXPECT_EQ(std::get<std::string>(Loader::LoadObject("Notes/Readme")), "hello\n");
}

// A plain TEST, so no fixture starts an engine. Each loader must still return its empty result,
// and the log names the full path, with Materials/ already put before the short one.
TEST(LoaderWithoutEngineTest, GivesNothing) {
  eng::LogCapture log;
  EXPECT_FALSE(Loader::LoadMaterial("Walls/Red"));
  EXPECT_FALSE(Loader::LoadAudio("SFX/Interface/Beep"));
  EXPECT_EQ(Loader::LoadObject("Textures/Dot").index(), 0u);
  EXPECT_TRUE(log.Contains("[Loader] LoadMaterial. No engine is running to load: Materials/Walls/Red"));
}

}  // namespace
}  // namespace tolvar
