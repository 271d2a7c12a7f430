// Construction, initialisation, teardown, the stop request and the play
// queries of the game object.
#include "game/state/game.h"

#include <algorithm>
#include <utility>

#include "classlib/bitmap.h"
#include "classlib/event.h"
#include "classlib/font.h"
#include "classlib/profile.h"
#include "classlib/thread.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/mainwin/select_arrow.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/pictures/game_pictures.h"
#include "game/think/think_area_map.h"

using namespace nrxc;

namespace {

// Set by RequestRestart; the program's run function starts a new instance
// after its loop.
std::atomic<bool> g_restartRequested{false};

struct FontSpec {
  int height;
  int weight;
};
constexpr FontSpec kFontSpecs[NRXCGame::kFontCount] = {
    {22, 400}, {18, 400}, {16, 400}, {16, 700}, {14, 400},
    {14, 700}, {12, 400}, {12, 700}, {10, 400},
};

void ReleaseWait(const std::atomic<ktCEvent*>& slot, int result) {
  if (ktCEvent* ev = slot.load()) ev->Signal(result);
}

}  // namespace

NRXCGame::NRXCGame()
    : pictures_(std::make_unique<NRXCGamePictures>(*this)),
      carryOverPlacement_(std::make_unique<NRXCCarryOverPlacement>(*this)) {}

NRXCGame::~NRXCGame() {
  // The phase thread reads and writes everything below: it is stopped and
  // joined before anything is freed. Each wait it may enter is released
  // again until it has seen its stop flag.
  StopAndJoinPhaseThread();

  unitData_.reset();
  areaMap_.reset();
  map_.cellBits.reset();
  for (auto* slot : {&actionPhaseEvent, &productionPhaseEvent, &thinkPauseEvent, &answerEvent})
    delete slot->exchange(nullptr);
  pictures_.reset();
  FreeSelectArrowBitmap();

  if (settingsRead_) {
    environment.Write(master_.simpleMode != 0, mapDisplaySwitches[2]);
    if (g_restartRequested.load())
      ktCProfile(kEnvironmentSection, "SimpleMode").WriteBool(master_.simpleMode == 0);
  }
}

void NRXCGame::InitTables() {
  map_.ClearBuffers();
  troops_.Clear();
  DestroyedTroopOrder().ResetDestroyedOrder();
}

const NRXCKnownHexes* NRXCGame::GetKnownHexes() const { return areaMap_.get(); }

void NRXCGame::MakeAreaMap() { areaMap_ = std::make_unique<NRXCThinkAreaMap>(); }

void NRXCGame::Init() {
  master_.simpleMode = ktCProfile(kEnvironmentSection, "SimpleMode").ReadBool(false) ? 1 : 0;
  g_restartRequested.store(false);

  InitTables();
  MakeAreaMap();
  progress_.Clear();
  civilianBlock_.fill(0);
  std::fill(std::begin(ruleBlock), std::end(ruleBlock), 0);

  CreateFonts();

  // A missing terrain, armament or weapon file shows its message and throws:
  // nothing after it runs and the settings stay unread (so unwritten).
  master_.LoadLand();
  master_.LoadArmaments(0);
  if (!master_.simpleMode) master_.LoadArmaments(1);
  master_.LoadWeapons(0);
  if (!master_.simpleMode) master_.LoadWeapons(1);
  master_.LoadProductTypes();
  master_.LoadUserProductTypes();
  master_.LoadRuleSets();
  master_.LoadProductDefs();
  master_.LoadAnthems();
  master_.LoadMyTroops();

  unitData_ = std::make_unique<NRXCLiveClashUnitData>();
  master_.LoadCustomColors();
  // The pictures and the side-coloured sheets are read at their first use,
  // an unreadable one shows its message then; the selection arrow now.
  pictures_->Open();
  LoadSelectArrowBitmap();

  environment.Read(master_.simpleMode != 0, &mapDisplaySwitches[2]);
  settingsRead_ = true;

  zoomLevel = 1;
  infoPanelChoices[0] = infoPanelChoices[1] = 255;
  infoPanelChoices[2] = infoPanelChoices[3] = 7;
  mapInputFlag = 1;
  mapDisplaySwitches[0] = 0;
  mapDisplaySwitches[1] = 0;
  mapDisplaySwitches[3] = 1;
  mapDisplaySwitches[4] = 1;

  master_.EnumBgmFiles();
}

void NRXCGame::CreateFonts() {
  for (int i = 0; i < kFontCount; ++i) {
    fonts_[i] = std::make_unique<ktCFont>();
    fonts_[i]->Create(kFontSpecs[i].height, kFontSpecs[i].weight, "ＭＳ ゴシック");
  }
}

HFONT NRXCGame::GetFont(int i) const {
  return i >= 0 && i < kFontCount && fonts_[i] ? fonts_[i]->Handle() : nullptr;
}

void NRXCGame::RequestRestart() { g_restartRequested.store(true); }

bool NRXCGame::IsRestartRequested() { return g_restartRequested.load(); }

void NRXCGame::SetPhaseThread(ktCThread* thread) { phaseThread_ = thread; }

bool NRXCGame::AbortPhaseThread() {
  if (phaseThread_) phaseThread_->RequestStop();
  StopPhaseWaits();
  ReleaseWait(actionPhaseEvent, 0);
  ReleaseWait(productionPhaseEvent, 0);
  ReleaseWait(thinkPauseEvent, 1);
  ReleaseWait(answerEvent, 0);
  gameRunning = 0;
  phaseRequest = 0;
  humanWaiting = 0;
  thinkPauseRequest = 0;
  return phaseThread_ == nullptr || phaseThread_->IsFinished();
}

bool NRXCGame::IsPhaseThreadFinished() const {
  return phaseThread_ == nullptr || phaseThread_->IsFinished();
}

void NRXCGame::StopAndJoinPhaseThread() {
  ktCThread* thread = phaseThread_;
  if (!thread) return;
  // A wait entered after a release is released on the next round; the done
  // event is consumed by the one successful Wait.
  for (;;) {
    AbortPhaseThread();
    if (thread->Wait(100)) break;
  }
  phaseThread_ = nullptr;
  delete thread;
}

bool NRXCGame::IsUserInputFree() const {
  if (!gameRunning) return true;
  if (humanWaiting) return !(actionBusy || attackBusy);
  return false;
}

bool NRXCGame::CanUserOperate() const {
  if (!gameRunning || computerThinking == 1) return false;
  return IsUserInputFree();
}

bool NRXCGame::IsHumanSide(int side) const {
  return side >= 0 && side < kSideCount && sides_[side].controller == kControllerUser;
}

bool NRXCGame::IsNightTurnOf(int turn, int period, int nightFirst) {
  if (period == kNoDayNightCycle) return nightFirst == 1;
  const int p = period == 0 ? 1 : period;
  int t = turn > 0 ? turn - 1 : 0;
  if (nightFirst == 1) t += p;
  return (t / p) % 2 == 1;
}

int NRXCGame::GetQuickInfoMask() const {
  return (environment.showQuickTroop == 1 ? 1 : 0) | (environment.showQuickLand == 1 ? 2 : 0) |
         (environment.showQuickLabelBitmap == 1 ? 4 : 0);
}
