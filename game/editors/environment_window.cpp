/*
 * Presents the game's settings as controls laid over a picture and copies them back on OK. The
 * constructor zeroes the map's input flag and loads the picture, OnInitDialog sizes, shapes and
 * fills the window, and ExchangeData moves values both ways using the same tables. Volume
 * trackbars also act at once through the host, while wave_ and se_ remember whether the saved
 * value comes from the thumb or from the loaded setting. OK must save before End destroys the
 * controls, and the destructor restores the input flag.
 */
#include "game/editors/environment_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/control.h"
#include "classlib/edit.h"
#include "classlib/error.h"
#include "classlib/tool_tip.h"
#include "game/editors/custom_color_dialog.h"
#include "game/controls/image_button.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr int kNumberFont = 4;     // 14 pixels
// Width of the right strip, height of the bottom strip, and the bottom strip's distance from the
// left edge.
constexpr int kShadow = 8;
// First row of the right strip; the corner above it stays outside the window region.
constexpr int kShadowTop = 16;
constexpr int kSupplyLineSwitch = 2;

// Where a byte setting lives: the settings block, or the game's supply-line
// switch that is read and written with it.
using ByteField = uint8_t NRXCEnvironment::*;

// A check box: checked exactly when its setting is 1.
struct CheckSetting {
  int id;
  ByteField field;  // null: the supply-line switch
};
constexpr CheckSetting kChecks[] = {
    {1007, &NRXCEnvironment::mapOnTroopNum},  {1008, &NRXCEnvironment::mapOnBombAnim},
    {1009, &NRXCEnvironment::mapOnLabel},     {1019, &NRXCEnvironment::mapOnWinLabel},
    {1045, nullptr},                          {1027, &NRXCEnvironment::stageNight},
    {1042, &NRXCEnvironment::movingFight},    {1046, &NRXCEnvironment::levelEffect},
    {1015, &NRXCEnvironment::showIncome},     {1040, &NRXCEnvironment::showBuildDialog},
    {1041, &NRXCEnvironment::showSwerve},     {1016, &NRXCEnvironment::showTurnEnd},
    {1055, &NRXCEnvironment::askSupply},      {1002, &NRXCEnvironment::showFight},
    {1030, &NRXCEnvironment::selArms},        {1044, &NRXCEnvironment::askIntercept},
    {1012, &NRXCEnvironment::playBgm},        {1013, &NRXCEnvironment::playSe},
    {1014, &NRXCEnvironment::playChime},      {1035, &NRXCEnvironment::playMoneyAlarm},
    {1039, &NRXCEnvironment::hel},            {1028, &NRXCEnvironment::autoSave},
    {1029, &NRXCEnvironment::autoSaveCountry}, {1034, &NRXCEnvironment::writeHistory},
    {1051, &NRXCEnvironment::showQuickTroop}, {1052, &NRXCEnvironment::showQuickLand},
    {1053, &NRXCEnvironment::showQuickLabelBitmap},
};

// A radio pair: the button of value 1 and the one of value 0. With
// `zeroExactly` the second is checked only for a setting of 0, else for
// every setting but 1.
struct PairSetting {
  // Saving looks at this button alone: checked writes 1, otherwise 0. A value of 2 in a
  // `zeroExactly` pair therefore shows both buttons clear and is saved as 0.
  int idOne;
  int idZero;
  ByteField field;
  bool zeroExactly;
};
constexpr PairSetting kPairs[] = {
    {1037, 1038, &NRXCEnvironment::showUnitIcon, false},    {1011, 1010, &NRXCEnvironment::mapOnLabelSize, false},
    {1021, 1020, &NRXCEnvironment::mapOnWinLabelSize, false}, {1003, 1004, &NRXCEnvironment::fightOnReal, false},
    {1006, 1005, &NRXCEnvironment::fightOfAll, false},      {1018, 1017, &NRXCEnvironment::troopCommandFix, false},
    {1047, 1048, &NRXCEnvironment::fixedInfoPanel, true},   {1049, 1050, &NRXCEnvironment::leftInfoPanel, true},
};
constexpr int kMoveAnimIds[] = {1022, 1023, 1024};

// Which controls a check box enables.
struct Gating {
  // The range runs from `first` to `last` inclusive, so {1002, 1003, 1006} switches four controls.
  int master, first, last;
};
constexpr Gating kGates[] = {{1002, 1003, 1006}, {1009, 1010, 1011}, {1019, 1020, 1021}, {1028, 1029, 1029},
                             {1035, 1036, 1036}};

enum class Kind { kCheck, kRadio, kRadioFirst, kTrack, kNumber };
struct Place {
  int id;
  int x, y, w, h;
  Kind kind;
};
// Row order is creation order, which Windows uses for tab order and radio groups. A kRadioFirst
// row opens a group with WS_GROUP, so its kRadio rows must follow it directly.
constexpr Place kPlaces[] = {
    {1037, 52, 49, 59, 14, Kind::kRadioFirst},  {1038, 124, 49, 73, 14, Kind::kRadio},
    {1007, 24, 67, 109, 14, Kind::kCheck},      {1008, 24, 85, 146, 14, Kind::kCheck},
    {1009, 24, 103, 145, 14, Kind::kCheck},     {1010, 124, 119, 29, 14, Kind::kRadioFirst},
    {1011, 172, 119, 27, 14, Kind::kRadio},     {1019, 24, 137, 174, 14, Kind::kCheck},
    {1020, 124, 153, 29, 14, Kind::kRadioFirst}, {1021, 172, 153, 27, 14, Kind::kRadio},
    {1045, 24, 171, 109, 14, Kind::kCheck},     {1027, 24, 189, 109, 14, Kind::kCheck},
    {1042, 24, 207, 167, 14, Kind::kCheck},     {1046, 24, 225, 118, 14, Kind::kCheck},
    {1015, 24, 278, 138, 14, Kind::kCheck},     {1040, 24, 296, 138, 14, Kind::kCheck},
    {1041, 24, 314, 138, 14, Kind::kCheck},     {1016, 24, 332, 138, 14, Kind::kCheck},
    {1055, 24, 350, 110, 14, Kind::kCheck},     {1002, 14, 382, 163, 14, Kind::kCheck},
    {1003, 52, 415, 92, 14, Kind::kRadioFirst}, {1004, 52, 433, 74, 14, Kind::kRadio},
    {1005, 52, 469, 100, 14, Kind::kRadioFirst}, {1006, 52, 487, 97, 14, Kind::kRadio},
    {1030, 14, 508, 184, 14, Kind::kCheck},     {1044, 14, 532, 154, 14, Kind::kCheck},
    {1012, 232, 31, 125, 14, Kind::kCheck},     {1013, 232, 49, 125, 14, Kind::kCheck},
    {1014, 232, 67, 125, 14, Kind::kCheck},     {1035, 232, 87, 166, 14, Kind::kCheck},
    {1036, 312, 106, 72, 20, Kind::kNumber},    {1025, 288, 152, 138, 14, Kind::kTrack},
    {1026, 288, 170, 138, 14, Kind::kTrack},    {1017, 248, 224, 40, 14, Kind::kRadioFirst},
    {1018, 312, 224, 40, 14, Kind::kRadio},     {1022, 248, 264, 53, 14, Kind::kRadioFirst},
    {1023, 312, 264, 52, 14, Kind::kRadio},     {1024, 376, 264, 62, 14, Kind::kRadio},
    {1039, 222, 286, 128, 14, Kind::kCheck},    {1028, 232, 339, 90, 14, Kind::kCheck},
    {1029, 338, 339, 72, 14, Kind::kCheck},     {1034, 232, 359, 110, 14, Kind::kCheck},
    {1047, 320, 398, 44, 14, Kind::kRadioFirst}, {1048, 384, 398, 44, 14, Kind::kRadio},
    {1049, 320, 418, 44, 14, Kind::kRadioFirst}, {1050, 384, 418, 44, 14, Kind::kRadio},
    {1051, 232, 440, 150, 14, Kind::kCheck},    {1052, 232, 460, 150, 14, Kind::kCheck},
    {1053, 232, 480, 150, 14, Kind::kCheck},    {1054, 288, 500, 138, 14, Kind::kTrack},
};

constexpr const char* kDisplayMethodTip = "環境によって表示速度が速くなる";
constexpr const char* kRestartNotice =
    "「表示方法の変更」の設定を有効にするためには、【OK】ボタンをクリックした後、\n"
    "お客様の操作により【ファイル】＞【終了】メニューを実行して本ゲームを終了し、 \n"
    "再度、ゲームを起動し直す必要があります。";

// Returns a reference so that loading and saving share one lookup. A null member pointer selects
// the supply-line switch, which lies outside the settings block.
uint8_t& ByteOf(NRXCGame& game, ByteField field) {
  return field ? game.environment.*field : game.mapDisplaySwitches[kSupplyLineSwitch];
}

bool IsTrackBar(int id) {
  return id == NRXCEnvironmentWindow::kWaveVolumeId || id == NRXCEnvironmentWindow::kSeVolumeId ||
         id == NRXCEnvironmentWindow::kHoverDelayId;
}

}  // namespace

// Maps -3000..0 to 0..3000, so -500 gives 2500. Anything below the range clamps to 0 and anything
// above 0 clamps to 3000.
int NRXCEnvironmentWindow::VolumeToPosition(int volume) {
  if (volume == kSilence) return 0;
  const int p = volume + kVolumeRange;
  return p < 0 ? 0 : (p > kVolumeRange ? kVolumeRange : p);
}

// Position 0 means silence, not -3000; position 1 gives -2999 and 3000 gives 0. The two
// conversions are therefore not exact inverses: -5000 becomes position 0, which converts back to
// -10000.
int NRXCEnvironmentWindow::PositionToVolume(int position) { return position == 0 ? kSilence : position - kVolumeRange; }

// game_ is null when the application's data object is not an NRXCGame, so the methods test it
// before use.
NRXCEnvironmentWindow::NRXCEnvironmentWindow(ktCWindow* parentWindow, NRXCEnvironmentHost& host)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      host_(host),
      owner_(parentWindow) {
  if (game_) {
    savedHover_ = game_->mapInputFlag;
    game_->mapInputFlag = 0;
  }
  std::string path;
  BuildDataPath(path, "env.bmp", kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFile(path.c_str(), 0);
    // picture_ is set only once a bitmap handle exists. After a failed load it stays null, and the
    // background brush and painting code fall back accordingly.
    if (picture->Handle()) picture_ = std::move(picture);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, owner_ ? owner_->GetHandle() : nullptr);
  }
}

NRXCEnvironmentWindow::~NRXCEnvironmentWindow() {
  if (picture_) picture_->Delete();
  // Holds only a brush created in OnInitDialog; the stock brush used as a fallback is never stored
  // here.
  if (background_) DeleteObject(background_);
  if (game_) game_->mapInputFlag = savedHover_;
}

int NRXCEnvironmentWindow::OnInitDialog() {
  SetWindowTextA(handle, "環境設定");
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  RECT main{};
  HWND ownerWindow = owner_ ? owner_->GetHandle() : nullptr;
  if (ownerWindow) GetClientRect(ownerWindow, &main);
  // Centres in the owner's client coordinates, then converts to screen coordinates. An outer size
  // of 456 by 600 in a 1024 by 768 client area gives 284, 84 before the conversion.
  POINT at{(main.right - outer.cx) / 2, (main.bottom - outer.cy) / 2};
  if (ownerWindow) ClientToScreen(ownerWindow, &at);
  SetWindowPos(handle, nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (picture_) {
    NRXCPictureDC dc(picture_->Handle());
    // The picture's top left pixel supplies the colour painted behind the trackbars.
    if (dc) background_ = CreateSolidBrush(GetPixel(dc.dc(), 0, 0));
  }
  MakeControls();
  SetShape();
  return 1;
}

// Creates the controls from kPlaces, then sets ranges, tooltip and buttons. Apart from the tooltip
// no pointer is kept: heapOwned is set on each, and later code finds the controls by id.
void NRXCEnvironmentWindow::MakeControls() {
  HFONT font = game_ ? game_->GetFont(kInterfaceFont) : nullptr;
  auto own = [font](ktCWindow* w) {
    w->heapOwned = 1;
    if (font && w->GetHandle()) SendMessageA(w->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  };
  for (const Place& p : kPlaces) {
    const ktCWindowRect r{p.x, p.y, p.w, p.h};
    ktCControl* c = nullptr;
    switch (p.kind) {
      case Kind::kCheck: c = new ktCCheckBox(this, p.id, WS_CHILD | WS_VISIBLE); break;
      case Kind::kRadioFirst: c = new ktCRadioButton(this, p.id, WS_CHILD | WS_VISIBLE | WS_GROUP); break;
      case Kind::kRadio: c = new ktCRadioButton(this, p.id, WS_CHILD | WS_VISIBLE); break;
      case Kind::kTrack: c = new ktCTrackBar(this, p.id, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS); break;
      case Kind::kNumber: {
        auto* edit = new ktCNumberEdit(this, p.id, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL |
                                                       WS_TABSTOP);
        edit->SetAcceptChars("0123456789");
        c = edit;
        break;
      }
    }
    // The window must exist before `own` runs, because the font is sent to its handle.
    c->CreateAt(r);
    own(c);
    // The number font replaces the one `own` has just set. Eight digits allow at most 99999999,
    // which fits the 32-bit setting.
    if (p.kind == Kind::kNumber) {
      if (game_ && game_->GetFont(kNumberFont))
        SendMessageA(c->GetHandle(), WM_SETFONT, WPARAM(game_->GetFont(kNumberFont)), 0);
      SendMessageA(c->GetHandle(), EM_LIMITTEXT, kMoneyDigits, 0);
    }
  }
  // Starting values only; ExchangeData(0) replaces them with the settings. The maximum of 3000
  // fits the 16-bit half that MAKELPARAM gives it.
  for (int id : {kWaveVolumeId, kSeVolumeId}) {
    HWND bar = GetDlgItem(handle, id);
    SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, kVolumeRange));
    SendMessageA(bar, TBM_SETPOS, TRUE, kVolumeRange);
  }
  HWND delay = GetDlgItem(handle, kHoverDelayId);
  SendMessageA(delay, TBM_SETRANGE, FALSE, MAKELPARAM(0, kHoverDelayRange));
  SendMessageA(delay, TBM_SETPOS, TRUE, 0);
  // None of these three ids lies in a kGates range, so ApplyGating does not enable them again.
  // Their values are still loaded and saved.
  if (game_ && game_->Master().simpleMode)
    for (int id : {1037, 1038, 1045}) EnableWindow(GetDlgItem(handle, id), FALSE);

  tooltip_ = new ktCToolTip(this);
  tooltip_->heapOwned = 1;
  if (tooltip_->Create()) {
    tooltip_->AddTool(GetDlgItem(handle, kDisplayMethodId), kDisplayMethodTip);
  } else {
    // A null tooltip_ turns off the mouse relay in OnMessage.
    tooltip_ = nullptr;
  }

  auto button = [](ktCWindow* b) { b->heapOwned = 1; };
  button(new NRXCEnvButton160(this, 0, kColorsId, 24, 560));
  button(new NRXCEnvButton80(this, 0, kOkId, 252, 560));
  button(new NRXCEnvButton80(this, 1, kCancelId, 344, 560));
}

// The picture's right and bottom strips are its shadow: they show through
// as every other pixel, and the corners beyond the shadow are cut away.
void NRXCEnvironmentWindow::SetShape() {
  // Collects one body rectangle of 448 by 592 and a 1 by 1 rectangle for each shadow pixel that is
  // kept, then builds the region in a single call.
  std::vector<RECT> rects;
  rects.push_back(RECT{0, 0, kWidth - kShadow, kHeight - kShadow});
  // Starts each row so that x + y is even: row 16 begins at x = 448, row 17 at 449. The bottom
  // strip follows the same parity, so the chequered pattern continues through the corner where
  // they meet.
  for (int y = kShadowTop; y < kHeight - kShadow; ++y)
    for (int x = kWidth - kShadow + ((kWidth - kShadow + y) & 1); x < kWidth; x += 2) rects.push_back(RECT{x, y, x + 1, y + 1});
  for (int y = kHeight - kShadow; y < kHeight; ++y)
    for (int x = kShadow + ((kShadow + y) & 1); x < kWidth; x += 2) rects.push_back(RECT{x, y, x + 1, y + 1});
  // ExtCreateRegion expects the header and the rectangles in one contiguous block.
  std::vector<uint8_t> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(rects.size());
  data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  data->rdh.rcBound = RECT{0, 0, kWidth, kHeight};
  std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  // After SetWindowRgn succeeds the system owns the region, so it must not be deleted here.
  if (HRGN shape = ExtCreateRegion(nullptr, DWORD(block.size()), data)) SetWindowRgn(handle, shape, TRUE);
}

bool NRXCEnvironmentWindow::Checked(int id) const {
  return SendMessageA(GetDlgItem(handle, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void NRXCEnvironmentWindow::SetChecked(int id, bool on) {
  SendMessageA(GetDlgItem(handle, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int NRXCEnvironmentWindow::Position(int id) const { return int(SendMessageA(GetDlgItem(handle, id), TBM_GETPOS, 0, 0)); }

// Changes only the enabled state. Disabled controls keep their values, and saving reads them as
// usual.
void NRXCEnvironmentWindow::Gate(int master, int first, int last) {
  const BOOL on = Checked(master) ? TRUE : FALSE;
  for (int id = first; id <= last; ++id) EnableWindow(GetDlgItem(handle, id), on);
}

void NRXCEnvironmentWindow::ApplyGating() {
  for (const Gating& g : kGates) Gate(g.master, g.first, g.last);
}

// Zero loads the settings into the controls; any other value writes the controls into the
// settings. Without a game or a window handle neither happens, and the result is still 1.
int NRXCEnvironmentWindow::ExchangeData(int save) {
  ktCDialog::ExchangeData(save);
  if (!game_ || !handle) return 1;
  NRXCEnvironment& e = game_->environment;
  if (!save) {
    for (const CheckSetting& c : kChecks) SetChecked(c.id, ByteOf(*game_, c.field) == 1);
    for (const PairSetting& p : kPairs) {
      const uint8_t v = e.*p.field;
      SetChecked(p.idOne, v == 1);
      SetChecked(p.idZero, p.zeroExactly ? v == 0 : v != 1);
    }
    for (int i = 0; i < 3; ++i) SetChecked(kMoveAnimIds[i], e.troopMoveAnim == i);
    // Remembers the exact settings before the trackbars round them. A volume of -5000 shows as
    // position 0, and reading that back would turn it into silence. TBM_SETPOS sends no scroll
    // message, so `moved` stays false while loading.
    wave_ = VolumeControl{e.waveVolume, false};
    se_ = VolumeControl{e.seVolume, false};
    SendMessageA(GetDlgItem(handle, kWaveVolumeId), TBM_SETPOS, TRUE, VolumeToPosition(e.waveVolume));
    SendMessageA(GetDlgItem(handle, kSeVolumeId), TBM_SETPOS, TRUE, VolumeToPosition(e.seVolume));
    // The trackbar limits this to 0..999. It has no `moved` record, so a larger setting comes back
    // as 999 on saving.
    SendMessageA(GetDlgItem(handle, kHoverDelayId), TBM_SETPOS, TRUE, e.showTimeQuickInfo);
    SetDlgItemInt(handle, kMoneyAlarmId, UINT(e.moneyAlarm), TRUE);
    // Must follow the check marks, since gating reads them from the controls.
    ApplyGating();
    return 1;
  }
  // Taken before the loop below overwrites it, so the restart notice appears only when this
  // setting changes.
  const uint8_t helBefore = e.hel;
  for (const CheckSetting& c : kChecks) ByteOf(*game_, c.field) = Checked(c.id) ? 1 : 0;
  for (const PairSetting& p : kPairs) e.*p.field = Checked(p.idOne) ? 1 : 0;
  // The third choice is the fallback: if no button is checked, as after loading a value outside
  // 0..2, 2 is written.
  e.troopMoveAnim = Checked(kMoveAnimIds[0]) ? 0 : (Checked(kMoveAnimIds[1]) ? 1 : 2);
  // A volume the trackbar cannot show (quiet but audible) stays as it was
  // unless the player moved its thumb.
  e.waveVolume = wave_.moved ? PositionToVolume(Position(kWaveVolumeId)) : wave_.loaded;
  e.seVolume = se_.moved ? PositionToVolume(Position(kSeVolumeId)) : se_.loaded;
  e.showTimeQuickInfo = Position(kHoverDelayId);
  char text[16] = {};
  // Sixteen bytes hold even a loaded number of eleven characters with its sign. An empty edit
  // yields 0.
  GetDlgItemTextA(handle, kMoneyAlarmId, text, sizeof text);
  e.moneyAlarm = int32_t(std::strtol(text, nullptr, 10));
  if (e.hel != helBefore) MessageBoxA(handle, kRestartNotice, "注意", MB_OK | MB_ICONWARNING);
  return 1;
}

// Marks the volume as moved for each scroll code, but passes only page steps and thumb dragging to
// the host. Positions reached by other codes are still read when OK saves.
void NRXCEnvironmentWindow::OnVolumeScroll(HWND bar, int code) {
  const bool wave = bar == GetDlgItem(handle, kWaveVolumeId);
  // The hover delay bar stops here; its position is only read on saving.
  if (!wave && bar != GetDlgItem(handle, kSeVolumeId)) return;
  (wave ? wave_ : se_).moved = true;
  if (code != TB_PAGEUP && code != TB_PAGEDOWN && code != TB_THUMBTRACK) return;
  // Asks the bar itself, because page codes carry no position in the message.
  const int volume = PositionToVolume(int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
  if (wave)
    host_.ApplyMusicVolume(volume);
  else
    host_.PreviewEffectVolume(volume);
}

void NRXCEnvironmentWindow::RunColorDialog() {
  NRXCCustomColorDialog dialog(this);
  dialog.DoModal();
  // Only ever set, never cleared: reopening the colour dialog and cancelling it, or cancelling
  // this window, does not hide colours that were already applied.
  if (dialog.result == 1) colorsApplied_ = 1;
}

void NRXCEnvironmentWindow::End(int value) {
  // Stored before the window goes, so the caller finds it once the modal loop has ended.
  result = value;
  Destroy();
}

int NRXCEnvironmentWindow::OnCommand(ktCMessage* msg, int commandId, int code) {
  switch (commandId) {
    case kOkId:
      ExchangeData(1);
      End(1);
      return 1;
    case kCancelId:
      // Leaves the settings uncopied, but volumes already passed to the host are not reverted
      // here.
      End(0);
      return 1;
    case kColorsId:
      RunColorDialog();
      return 1;
    default:
      break;
  }
  for (const Gating& g : kGates)
    if (commandId == g.master) {
      Gate(g.master, g.first, g.last);
      return 1;
    }
  return ktCModalDialog::OnCommand(msg, commandId, code);
}

// Gives the shared picture dialog handling the first chance; a negative answer means the message
// is still open and the cases below apply.
int NRXCEnvironmentWindow::OnMessage(ktCMessage* msg) {
  // The whole surface answers as caption, so its right clicks arrive as
  // non-client ones and end it.
  if (const int answered = AnswerPictureDialogMessage(*this, msg, picture_ ? picture_->Handle() : nullptr,
                                                      [this](int value) { End(value); },
                                                      {.endOnChildRightClick = false, .transparentButtons = false});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_HSCROLL:
      OnVolumeScroll(reinterpret_cast<HWND>(msg->lParam), LOWORD(msg->wParam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(msg->lParam));
      // A disabled edit asks for its colours with this message instead of WM_CTLCOLOREDIT, which
      // happens when box 1035 is clear. Returning 0 leaves its colours to the default handling.
      if (id == kMoneyAlarmId) return 0;
      if (IsTrackBar(id)) {
        SetBkMode(reinterpret_cast<HDC>(msg->wParam), TRANSPARENT);
        // Trackbars get the solid brush taken from the picture, or paint no background if no
        // picture was loaded.
        msg->result = reinterpret_cast<LRESULT>(background_ ? background_ : GetStockObject(NULL_BRUSH));
        return 1;
      }
      // Check boxes and radio buttons paint no background, so the picture remains visible behind
      // them.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    }
    default:
      break;
  }
  // Covers mouse moves and the press and release of three buttons, without double clicks. The
  // tooltip needs these relayed to time its display.
  if (tooltip_ && msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONUP &&
      msg->message != WM_LBUTTONDBLCLK && msg->message != WM_RBUTTONDBLCLK) {
    MSG relay{handle, msg->message, msg->wParam, msg->lParam, DWORD(GetMessageTime()), {}};
    const DWORD at = GetMessagePos();
    // The casts to short keep the sign for monitors left of or above the primary one: 0xFFF6
    // becomes -10, not 65526.
    relay.pt = POINT{short(LOWORD(at)), short(HIWORD(at))};
    SendMessageA(tooltip_->GetHandle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  }
  return 0;
}
