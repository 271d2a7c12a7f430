// The game's sound on the layer's silent sink: which player is made and
// what it loads, the fall-back to the wave bank, the side music by number,
// and the fade-out's volume steps on the virtual clock.
#include "game/mainwin/game_sound_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "classlib/profile.h"
#include "game/mainwin/main_game_view.h"
#include "main_window_fixture.h"

namespace {

// The chime's effect slot.
constexpr int kChime = 16;

class GameSoundTest : public MainWindowFixture {
 protected:
  // The wave folder of the sandbox as a folder of its own, without `name`.
  void DropWaveFile(const char* name) {
    const auto dir = sandbox_->Dir() / "qpwave";
    const auto source = std::filesystem::read_symlink(dir);
    std::filesystem::remove(dir);
    std::filesystem::create_directory(dir);
    for (const auto& entry : std::filesystem::directory_iterator(source))
      if (entry.path().filename() != name) std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
  }
};

TEST_F(GameSoundTest, DirectMusicLoadsEveryEffectSlotAndNoFanfareYet) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->musicPlayer, nullptr);
  EXPECT_EQ(main->waveBank, nullptr);
  for (int slot = 2; slot <= 20; ++slot) EXPECT_TRUE(main->musicPlayer->HasSegment(slot)) << slot;
  EXPECT_FALSE(main->musicPlayer->HasSegment(1));
  // The title music is in slot 0; an effect plays beside it, from any thread.
  EXPECT_TRUE(main->musicPlayer->HasSegment(0));
  std::thread phase([&] { main->PlaySoundEffect(12); });
  phase.join();
  EXPECT_TRUE(main->IsSoundPlaying(12));
  main->StopSoundEffect(12);
  EXPECT_FALSE(main->IsSoundPlaying(12));
  // The game's own effects (the money alarm) come here too.
  ASSERT_NE(game_->playSoundEffect, nullptr);
  game_->playSoundEffect(18);
  EXPECT_TRUE(main->IsSoundPlaying(18));
}

TEST_F(GameSoundTest, WithoutTheFirstExplosionTheWholeGameUsesTheWaveBank) {
  DropWaveFile("exp0.wav");
  NRXCMainWindow* main = MakeMainWindow();
  EXPECT_EQ(main->musicPlayer, nullptr);
  ASSERT_NE(main->waveBank, nullptr);
  // The other effects still play; the missing one stays silent.
  main->PlaySoundEffect(13);
  EXPECT_TRUE(main->IsSoundPlaying(13));
  main->PlaySoundEffect(12);
  EXPECT_FALSE(main->IsSoundPlaying(12));
  // And the title music plays through the bank.
  EXPECT_TRUE(main->IsSoundPlaying(0));
}

TEST_F(GameSoundTest, TheSettingChoosesTheWaveBankAndMusicStillPlays) {
  ktCProfile("Environment", "CreateDirectMusic").WriteInt(1);
  NRXCMainWindow* main = MakeMainWindow();
  EXPECT_EQ(main->musicPlayer, nullptr);
  ASSERT_NE(main->waveBank, nullptr);
  EXPECT_TRUE(main->IsSoundPlaying(0));
  main->PlaySoundEffect(15);
  EXPECT_TRUE(main->IsSoundPlaying(15));
}

// The chime of a person's phase, as the phase thread asks the view for it,
// plays in either mode: through the DirectMusic player (the default, where
// there is no wave bank) and through the wave bank.
TEST_F(GameSoundTest, ThePhaseChimePlaysInBothModesFromThePhaseThread) {
  for (int waveBank : {0, 1}) {
    SCOPED_TRACE(waveBank);
    ktCProfile("Environment", "CreateDirectMusic").WriteInt(waveBank);
    NRXCMainWindow* main = MakeMainWindow();
    ASSERT_EQ(main->waveBank != nullptr, waveBank == 1);
    NRXCMainGameView view(*main);
    EXPECT_FALSE(view.IsSoundPlaying(kChime));
    std::thread phase([&] { view.PlayChime(); });
    phase.join();
    EXPECT_TRUE(view.IsSoundPlaying(kChime));
    EXPECT_TRUE(main->IsSoundPlaying(kChime));
    DestroyWindow(main_);
    theApp.mainWindow = nullptr;
    PumpFor(0);
  }
}

TEST_F(GameSoundTest, SideMusicByAnthemOrMusicListNumber) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_GE(game_->Master().bgmPaths.size(), 3u);
  struct Case {
    int number;
    std::string expected;  // empty: nothing plays
  };
  const Case kCases[] = {
      {2, game_->Master().AnthemWave(2)},
      {52, game_->Master().bgmPaths[2]},
      {50, game_->Master().bgmPaths[0]},
      {50 + int(game_->Master().bgmPaths.size()), ""},  // past the music list
  };
  for (const Case& c : kCases) {
    game_->GetSide(0)->anthem = static_cast<uint8_t>(c.number);
    main->PlayBgm(1, 1);
    if (c.expected.empty()) {
      EXPECT_FALSE(main->IsSoundPlaying(0)) << c.number;
      continue;
    }
    std::string name = c.expected;
    for (char& ch : name)
      if (ch == '\\') ch = '/';
    std::string path = main->bgmPath;
    for (char& ch : path)
      if (ch == '\\') ch = '/';
    EXPECT_NE(path.find(name), std::string::npos) << c.number << ": " << main->bgmPath;
    EXPECT_EQ(main->CurrentBgmTrack(), 1);
    EXPECT_TRUE(main->IsSoundPlaying(0)) << c.number;
  }
  // With the music off a request stops the music and starts nothing.
  game_->environment.playBgm = 0;
  main->PlayBgm(12, 1);
  EXPECT_FALSE(main->IsSoundPlaying(0));
}

TEST_F(GameSoundTest, ABrokenMidiFileSkipsTheMusicWithOneNotice) {
  ktCProfile("Environment", "CreateDirectMusic").WriteInt(1);
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->waveBank, nullptr);
  {
    std::ofstream bad(sandbox_->Dir() / "broken.mid", std::ios::binary);
    bad << "MThd but nothing a sequencer can play";
  }
  game_->Master().bgmPaths = {"broken.mid"};
  game_->GetSide(0)->anthem = 50;
  plat::testing::ClearMessageBoxCalls();
  main->PlayBgm(1, 1);
  main->PlayBgm(1, 1);
  EXPECT_TRUE(IsWindow(main_));
  EXPECT_EQ(main->midiPlayer, nullptr);
  EXPECT_LE(plat::testing::MessageBoxCalls().size(), 1u);
  // The next music plays as ever.
  main->PlayBgm(12, 1);
  EXPECT_TRUE(main->IsSoundPlaying(0));
}

TEST_F(GameSoundTest, FadeOutStepsOnTheLayersClock) {
  NRXCMainWindow* main = MakeMainWindow();
  ASSERT_NE(main->musicPlayer, nullptr);
  plat::clock::SetVirtual(true, 0);
  struct RealTimeAgain {
    ~RealTimeAgain() { plat::clock::SetVirtual(false); }
  } realTimeAgain;
  for (const int start : {-3800, -4100}) {
    game_->environment.waveVolume = start;
    std::vector<long> log;
    main->musicPlayer->volumeLog = &log;
    const uint64_t began = plat::clock::NowMs();
    std::atomic<bool> done{false};
    std::thread fade([&] {
      main->FadeOutBgm();
      done = true;
    });
    while (!done) {
      if (plat::clock::AwaitVirtualWaiters(1, 200)) plat::clock::Advance(50);
    }
    fade.join();
    main->musicPlayer->volumeLog = nullptr;
    if (start == -4100) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    EXPECT_EQ(log, (std::vector<long>{-3800, -3900, -4000}));
    // Each step waited its 50 ms on the layer's clock.
    EXPECT_GE(plat::clock::NowMs() - began, 150u);
  }
}

}  // namespace
