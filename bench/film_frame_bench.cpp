// The battle film's worst frame (the wide window with ten figures under the
// whiteout, beside ten aircraft) against copying the two back buffers it
// draws into. The goal: a frame under a tenth of the 33 ms frame time. The
// draw thread sleeps between frames, so its share of a core over a show is
// a show's frames times this frame's cost over the show's length.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/master/data_path.h"

namespace {

NRXCLiveClashUnitRecord Record(int figureKind, int animationKind, int picture) {
  NRXCLiveClashUnitRecord r{};
  r.figureKind = static_cast<uint8_t>(figureKind);
  r.arms[0].kind = static_cast<uint16_t>(animationKind);
  r.arms[0].muzzleX = 8;
  r.arms[0].muzzleY = 30;
  r.pictureNumber = picture;
  return r;
}

LiveClashCombatantDesc Combatant(int side, const NRXCLiveClashUnitRecord* r, int layer) {
  LiveClashCombatantDesc d;
  d.side = side;
  d.layer = layer;
  d.terrain = 1;
  d.weaponName = side == 0 ? "MT-7" : "IF-8";
  d.troopName = side == 0 ? "第1戦車中隊" : "第2飛行隊";
  d.armamentSlot = 0;
  d.unitsBefore = 10;
  d.unitsAfter = 6;
  d.hits = 6;
  d.unitRecord = r;
  return d;
}

// The module's buffers and pictures as a show has them, without windows or
// the thread.
struct FilmStage {
  HFONT font = nullptr;
  NRXCLiveClashUnitRecord tanks = Record(0, 33, 9020), jets = Record(10, 44, 9001);
  FilmStage() {
    SetProgramFolder(WG_PROGRAM_DIR);
    LiveClashModule& m = LiveClash();
    font = CreateFontA(18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    m.cache = std::make_unique<LiveClashSpriteCache>();
    m.buffers[0].Create(liveclash::kWindowWidth, liveclash::kWindowHeight, font);
    m.buffers[1].Create(liveclash::kWindowWidth, liveclash::kWindowHeight, font);
    m.wideBuffer.Create(liveclash::kWideWidth, liveclash::kWindowHeight, font);
    m.random.Seed(5);
    const LiveClashCombatantDesc d[2] = {Combatant(0, &tanks, 3), Combatant(1, &jets, 1)};
    const int types[2] = {-1, -1};
    LiveClashPrepareShow(d, types, false, 0);
  }
  ~FilmStage() {
    LiveClashModule& m = LiveClash();
    for (auto& b : m.buffers) b.Free();
    m.wideBuffer.Free();
    m.cache.reset();
    DeleteObject(font);
    SetProgramFolder("");
  }
};

void BM_FilmWorstFrame(benchmark::State& state) {
  FilmStage stage;
  LiveClashModule& m = LiveClash();
  if (!m.wide[0] || !m.Sprite(m.states[0].unitSprite)) {
    state.SkipWithError("the wide show did not load");
    return;
  }
  int frame = 40;  // whitening, both windows drawing
  for (auto _ : state) {
    LiveClashDrawFrame(frame);
    frame = frame < 74 ? frame + 1 : 40;
  }
  // 30 frames a second, each costing this: the share of one core.
  state.counters["core_share"] =
      benchmark::Counter(1.0 / 30, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilmWorstFrame)->Unit(benchmark::kMillisecond);

// The floor: the bytes of the two buffers a frame fills, copied.
void BM_FilmBufferCopy(benchmark::State& state) {
  std::vector<uint16_t> from((liveclash::kWideWidth + liveclash::kWindowWidth) * liveclash::kWindowHeight, 0x1234);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_FilmBufferCopy)->Unit(benchmark::kMillisecond);

}  // namespace
