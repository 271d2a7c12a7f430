/*
 * Shows how a building's or terrain object's value changed: a name, a picture of the place and a
 * bar running from the old value to the new. The pop-ups draw into one shared cached picture, each
 * kind in its own panel, and the window displays the part starting at panelX_. The derived
 * constructors set the values, then OnInitDialog draws the panel and starts a timer. A changing
 * bar runs on the step timer first; once it reaches its end the show timer takes over and closes
 * the window.
 */
#include "game/windows/event_popup_window.h"

#include <algorithm>
#include <cstring>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kStepTimer = 2;
constexpr int kNameFont = 2;  // 16 pixels
constexpr int kCaptureRule = 5;
constexpr int kReinforceRule = 47;
constexpr int kFrameHeight = 160;
constexpr int kFrameCount = 21;
constexpr int kBridgeObject = 10;
constexpr int kBridgeTerrain = 53;
constexpr int kPillboxTerrain = 50;
// Left edges of the panels in the shared picture, 280 pixels apart.
constexpr int kCapturePanel = 0, kDamagePanel = 280, kRepairPanel = 560, kReinforcePanel = 840;

std::string LandName(const NRXCLandType* land) {
  return land ? std::string(land->name, strnlen(land->name, sizeof land->name)) : std::string();
}

}  // namespace

NRXCEventPopupWindow::NRXCEventPopupWindow(ktCWindow* parent, NRXCGame& game, int panelX)
    : ktCModalDialog(kTemplate, parent, nullptr), game_(game), owner_(parent), panelX_(panelX) {
  shared_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kOccupationBackground);
  // What earlier pop-ups drew into the shared picture is put back from here.
  if (shared_) clean_ = LoadPlayPicture(NRXCBitmapCache::FileName(NRXCBitmapCache::kOccupationBackground));
}

NRXCEventPopupWindow::~NRXCEventPopupWindow() {
  // Gives back the constructor's Acquire, and only if that one succeeded.
  if (shared_) NRXCBitmapCache::Release(NRXCBitmapCache::kOccupationBackground);
}

// The division drops the fraction: 1 of 3 gives 33. A maximum of 0, as set when the land type is
// missing, gives 0 instead of dividing by zero.
int NRXCEventPopupWindow::Percent(int value, int maximum) { return maximum > 0 ? value * 100 / maximum : 0; }

// Picks the frame of the place picture: types 32 to 51 map to frames 1 to 20, so type 50 gives 19.
// Types below 31 share frame 3; 31 itself and types above 51 get frame 0.
int NRXCEventPopupWindow::CaptureFrame(int terrainType) {
  if (terrainType < 31) return 3;
  if (terrainType >= 32 && terrainType <= 51) return terrainType - 31;
  return 0;
}

// Terrain kinds below 12 also get frame 3, whatever their type; the rest follow CaptureFrame.
int NRXCEventPopupWindow::DurabilityFrame(int terrainType, int terrainKind) {
  if (terrainKind < 12 || terrainType < 31) return 3;
  return CaptureFrame(terrainType);
}

// Prepares everything the drawing needs from the building after (`live`) and before the event. A
// non-empty hex label takes precedence over the land type's name. For a capture before_ and after_
// are raw points, otherwise percentages of the maximum; BarWidthOf depends on that difference.
void NRXCEventPopupWindow::SetBuilding(const NRXCBuilding& live, const NRXCBuilding& before, bool capture) {
  live_ = live;
  copy_ = before;
  capture_ = capture;
  const NRXCLandType* land = game_.Master().LandType(live.terrainType);
  labelCol_ = live.col;
  labelRow_ = live.row;
  const int label = game_.hexLabels.FindAt(live.col, live.row);
  const NRXCHexLabelTable::Entry* entry = label >= 0 ? game_.hexLabels.GetEntry(label) : nullptr;
  const std::string labelText =
      entry ? std::string(entry->Name(), strnlen(entry->Name(), NRXCHexLabelTable::kNameSize)) : std::string();
  name_ = labelText.empty() ? LandName(land) : labelText;
  if (capture) {
    maximum_ = land ? land->captureDurability : 0;
    // Unless the rule option is 1, a capture shows a full bar that does not move.
    fullBar_ = game_.RuleOption(kCaptureRule) != 1;
    before_ = before.captureDurability;
    after_ = live.captureDurability;
    frame_ = CaptureFrame(live.terrainType);
  } else {
    maximum_ = land ? (game_.RuleOption(kReinforceRule) == 1 ? land->maxDurability : land->destructionDurability) : 0;
    // With a maximum of 200, a fall from 150 to 100 is kept as 75 and 50, and the bar then steps
    // between these percentages.
    before_ = Percent(before.durability, maximum_);
    after_ = Percent(live.durability, maximum_);
    frame_ = DurabilityFrame(live.terrainType, land ? land->kind : 0);
  }
  shown_ = before_;
}

void NRXCEventPopupWindow::SetTerrainObject(int kind, int after, int before) {
  // Any kind other than the bridge is treated as a pillbox, here and in the choice of frame below.
  const int terrain = kind == kBridgeObject ? kBridgeTerrain : kPillboxTerrain;
  const NRXCLandType* land = game_.Master().LandType(terrain);
  name_ = LandName(land);
  maximum_ = land ? (game_.RuleOption(kReinforceRule) == 1 ? land->maxDurability : land->destructionDurability) : 0;
  before_ = Percent(before, maximum_);
  after_ = Percent(after, maximum_);
  shown_ = before_;
  frame_ = kind == kBridgeObject ? 18 : 19;
}

// The bar is 100 pixels wide, so a percentage is also its width in pixels. Capture values are
// still raw points and are converted here: 30 of 120 gives 25 pixels. The clamp keeps values
// beyond the maximum inside the bar.
int NRXCEventPopupWindow::BarWidthOf(int value) const {
  if (!capture_) return std::clamp(value, 0, 100);
  if (fullBar_) return 100;
  return std::clamp(Percent(value, maximum_), 0, 100);
}

void NRXCEventPopupWindow::DrawBar() {
  if (!shared_) return;
  NRXCPictureDC dc(shared_->Handle());
  if (!dc) return;
  const int x = panelX_ + 172, y = 210;
  // The empty bar of this panel from the clean picture.
  DrawPicturePiece(dc.dc(), x, y, clean_ ? clean_->Handle() : nullptr, x, y, 100, 16);
  // The filled strip lies at y 236 of the same picture, at x 0 for captures and x 100 for the
  // others. It goes over the empty bar just drawn; without that, a shrinking bar would keep its
  // old end.
  DrawPicturePiece(dc.dc(), x, y, clean_ ? clean_->Handle() : shared_->Handle(), capture_ ? 0 : 100, 236, BarWidth(), 16);
}

// Prefers the picture attached to the hex label, scaled into the 264 by 160 box, and falls back on
// the stock picture for frame_ if there is none or it cannot be used.
void NRXCEventPopupWindow::DrawPlace(HDC dc) {
  const int x = panelX_ + 8, y = 40;
  if (labelCol_ >= 0) {
    if (const std::vector<uint8_t>* image = game_.hexLabels.PictureAt(labelCol_, labelRow_)) {
      ktCBitmap picture;
      try {
        picture.CreateFromImage(image->data(), CLR_INVALID, CLR_INVALID);
      } catch (ktCError* e) {
        // An image that cannot be loaded is not fatal: the bitmap stays without a usable handle
        // and the stock picture is drawn instead.
        ktCError::Take(e);
      }
      int size[2] = {};
      if (picture.Handle() && picture.GetSize(size) && size[0] > 0 && size[1] > 0) {
        // Fitted into the box with its proportions kept.
        const int w = std::min(264, size[0] * 160 / size[1]);
        // An 800 by 600 picture gets w = min(264, 213) = 213 and h = min(160, 198) = 160, and is
        // centred with 25 pixels free at the left.
        const int h = std::min(160, size[1] * 264 / size[0]);
        NRXCPictureDC from(picture.Handle());
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x + (264 - w) / 2, y + (160 - h) / 2, w, h, from.dc(), 0, 0, size[0], size[1], SRCCOPY);
        frame_ = -1;
        return;
      }
    }
  }
  ktCBitmap* places = NRXCBitmapCache::Acquire(NRXCBitmapCache::kOccupation);
  if (!places) return;
  // The frames are stacked vertically, 160 pixels each, so frame 3 starts at y 480. The clamp
  // keeps the source inside the 21 frames.
  const int frame = std::clamp(frame_, 0, kFrameCount - 1);
  DrawPicturePiece(dc, x, y, places->Handle(), 0, kFrameHeight * frame, 264, kFrameHeight);
  NRXCBitmapCache::Release(NRXCBitmapCache::kOccupation);
}

void NRXCEventPopupWindow::DrawContent() {
  if (!shared_) return;
  {
    // The inner block ends this DC before DrawBar opens its own on the same bitmap, since GDI lets
    // a bitmap be selected into only one DC at a time.
    NRXCPictureDC dc(shared_->Handle());
    if (!dc) return;
    if (clean_) DrawPicturePiece(dc.dc(), panelX_, 0, clean_->Handle(), panelX_, 0, kWidth, kHeight);
    DrawPlayText(dc.dc(), RECT{panelX_ + 12, 12, panelX_ + 268, 28}, name_.c_str(), RGB(255, 255, 255),
                 game_.GetFont(kNameFont), DT_CENTER);
    DrawPlace(dc.dc());
  }
  DrawBar();
}

// Starts the step timer if the bar has a way to go, otherwise the show timer at once. The flags
// timer1_ and timer2_ record which one runs; the click handling and the clean-up on WM_DESTROY go
// by them.
void NRXCEventPopupWindow::StartTimers() {
  const bool moves = capture_ ? (!fullBar_ && before_ != after_) : before_ != after_;
  if (moves) {
    SetTimer(handle, kStepTimer, kStepMs, nullptr);
    timer2_ = true;
  } else {
    SetTimer(handle, kShowTimer, kShowMs, nullptr);
    timer1_ = true;
  }
}

// Each tick moves the value one unit from before_ towards after_: from 75 to 50 the first tick
// shows 74 and the 25th shows 50. `jump` goes straight to the end.
void NRXCEventPopupWindow::StepBar(bool jump) {
  if (jump) {
    shown_ = after_;
  } else {
    ++tick_;
    shown_ = after_ >= before_ ? std::min(after_, before_ + tick_) : std::max(after_, before_ - tick_);
  }
  DrawBar();
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  // Once the end is reached the step timer gives way to the show timer, so the final value stays
  // visible for the full show time.
  if (shown_ == after_ && timer2_) {
    KillTimer(handle, kStepTimer);
    timer2_ = false;
    SetTimer(handle, kShowTimer, kShowMs, nullptr);
    timer1_ = true;
  }
}

int NRXCEventPopupWindow::OnInitDialog() {
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, kWidth, kHeight);
  DrawContent();
  StartTimers();
  return 1;
}

void NRXCEventPopupWindow::Close(int value) {
  result = value;
  Destroy();
}

int NRXCEventPopupWindow::OnMessage(ktCMessage* msg) {
  const HBITMAP picture = shared_ ? shared_->Handle() : nullptr;
  // panelX_ is passed along so that the window shows this pop-up's panel of the shared picture.
  if (const int answered = AnswerPictureWindowMessage(handle, msg, picture, panelX_); answered >= 0) return answered;
  switch (msg->message) {
    case WM_TIMER:
      if (msg->wParam == kShowTimer) {
        KillTimer(handle, kShowTimer);
        timer1_ = false;
        Close(1);
      } else if (msg->wParam == kStepTimer) {
        StepBar(false);
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // A quick second click arrives as a double click.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // A click while the bar moves only completes it; the next click, with the show timer
      // running, closes the pop-up.
      if (timer1_)
        Close(1);
      else if (timer2_)
        StepBar(true);
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_DESTROY:
      // A close in the middle of the movement leaves a timer running, so whichever is active is
      // stopped here.
      if (timer1_) KillTimer(handle, kShowTimer);
      if (timer2_) KillTimer(handle, kStepTimer);
      timer1_ = timer2_ = false;
      return 0;
    default:
      return 0;
  }
}

int NRXCEventPopupWindow::OnCommand(ktCMessage*, int id, int) {
  if (id == IDCANCEL || id == IDOK) {
    Close(0);
    return 1;
  }
  return 0;
}

NRXCCapturePopupWindow::NRXCCapturePopupWindow(ktCWindow* parent, NRXCGame& game, const NRXCBuilding& live,
                                               const NRXCBuilding& before)
    : NRXCEventPopupWindow(parent, game, kCapturePanel) {
  // The only kind that passes true: its bar shows capture points, while the other building pop-ups
  // show durability.
  SetBuilding(live, before, true);
}

NRXCBuildingDamagePopupWindow::NRXCBuildingDamagePopupWindow(ktCWindow* parent, NRXCGame& game,
                                                             const NRXCBuilding& live, const NRXCBuilding& before)
    : NRXCEventPopupWindow(parent, game, kDamagePanel) {
  SetBuilding(live, before, false);
}

NRXCBuildingRepairPopupWindow::NRXCBuildingRepairPopupWindow(ktCWindow* parent, NRXCGame& game,
                                                             const NRXCBuilding& live, const NRXCBuilding& before)
    : NRXCEventPopupWindow(parent, game, kRepairPanel) {
  SetBuilding(live, before, false);
}

NRXCBuildingReinforcePopupWindow::NRXCBuildingReinforcePopupWindow(ktCWindow* parent, NRXCGame& game,
                                                                   const NRXCBuilding& live,
                                                                   const NRXCBuilding& before)
    : NRXCEventPopupWindow(parent, game, kReinforcePanel) {
  SetBuilding(live, before, false);
}

NRXCTerrainDamagePopupWindow::NRXCTerrainDamagePopupWindow(ktCWindow* parent, NRXCGame& game, int kind, int after,
                                                           int before)
    : NRXCEventPopupWindow(parent, game, kDamagePanel) {
  // The damage, repair and reinforce pop-ups for terrain objects use the same panels as those for
  // buildings. The value after the event comes before the earlier one in the arguments; swapping
  // them would run the bar backwards.
  SetTerrainObject(kind, after, before);
}

NRXCTerrainRepairPopupWindow::NRXCTerrainRepairPopupWindow(ktCWindow* parent, NRXCGame& game, int kind, int after,
                                                           int before)
    : NRXCEventPopupWindow(parent, game, kRepairPanel) {
  SetTerrainObject(kind, after, before);
}

NRXCTerrainReinforcePopupWindow::NRXCTerrainReinforcePopupWindow(ktCWindow* parent, NRXCGame& game, int kind,
                                                                 int after, int before)
    : NRXCEventPopupWindow(parent, game, kReinforcePanel) {
  SetTerrainObject(kind, after, before);
}
