/*
 * Runs a modal dialog that shifts units between two troop copies and redraws their icons and
 * gauges after a shift. The base constructor copies the first troop and loads the pictures, the
 * derived constructor fills the second troop and charges the route fuel, and OnInitDialog then
 * paints, creates the buttons and calls AfterInit. A button press passes through OnCommand to a
 * MoveUnit method, which calls Redistribute. That rebuilds both copies from the strengths saved at
 * opening, so moving back and forth loses nothing. The outcome is left in result, 1 for OK and 0
 * for cancel, and the game's troop records are only read.
 */
#include "game/windows/merge_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/sides/side_colors.h"
#include "game/windows/game_running_watch.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
constexpr int kHighSpeedRule = 19;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The strengths of the living units, without the gaps between them.
int Compact(const NRXCTroop& t, int* out) {
  int n = 0;
  for (uint8_t s : t.units)
    if (s != 0) out[n++] = s;
  // The tail is zeroed so callers can copy ten entries whatever n is: strengths 5, 0, 3 become 5,
  // 3, 0 and the answer is 2.
  for (int i = n; i < 10; ++i) out[i] = 0;
  return n;
}

}  // namespace

NRXCMergeBaseWindow::NRXCMergeBaseWindow(ktCWindow* parent, NRXCGame& game, int table, int firstIndex)
    : ktCModalDialog(kTemplate, parent, nullptr), game_(game), table_(table), owner_(parent) {
  // A table or index out of range leaves first_ zeroed instead of reading past the troop table.
  if (NRXCTroopTables::IsTroopTable(table) && firstIndex >= 0 && firstIndex < nrxc::kTroopSlots)
    first_ = *game.Troops().GetTroop(table, firstIndex);
  if (parent && parent->GetHandle()) {
    // The root window takes no input while the dialog lives; the destructor enables it again.
    mainWindow_ = GetAncestor(parent->GetHandle(), GA_ROOT);
    if (mainWindow_) EnableWindow(mainWindow_, FALSE);
  }
  // The same picture is loaded twice: canvas_ is drawn on, while clean_ stays untouched as the
  // source for wiping old icons and gauges.
  canvas_ = LoadPlayPicture("merge.bmp");
  clean_ = LoadPlayPicture("merge.bmp");
  badges_ = LoadPlayPicture("info_btn.bmp");
  // Remembered so that the destructor releases the category picture only if it was really
  // acquired.
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCMergeBaseWindow::~NRXCMergeBaseWindow() {
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  if (mainWindow_) EnableWindow(mainWindow_, TRUE);
}

HBITMAP NRXCMergeBaseWindow::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

void NRXCMergeBaseWindow::RouteCosts(int actCol, int actRow, int otherCol, int otherRow, int* f, int* g) {
  *f = std::max(0, game_.GetRouteCostTo(actCol, actRow));
  *g = std::max(0, game_.GetRouteCostTo(otherCol, otherRow));
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  // With 6 move points a cost of 5 stays 5, but a cost of 8 becomes 16. The pack is checked first
  // because it indexes w->packs.
  if (w && game_.RuleOption(kHighSpeedRule) == 1 && first_.pack < kWeaponPackCount) {
    const int move = w->packs[first_.pack].movePoints;
    if (*f > move) *f *= 2;
    if (*g > move) *g *= 2;
  }
  // Clamped before the cast, since a negative value would wrap to a huge unsigned fuel.
  first_.fuel = static_cast<uint16_t>(std::max(0, first_.fuel - *f));
}

void NRXCMergeBaseWindow::Enable(int id, bool on) {
  if (HWND b = GetDlgItem(handle, id)) EnableWindow(b, on ? TRUE : FALSE);
}

int NRXCMergeBaseWindow::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawAll(dc.dc());
  }
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCMergeButton(this, 2, kOkId, 244, 96));
  own(new NRXCMergeButton(this, 3, kCancelId, 342, 96));
  own(new NRXCMergeButton(this, 0, kToFirstId, 170, 70));
  own(new NRXCMergeButton(this, 1, kToSecondId, 244, 70));
  RestorePlacement(kPlacementName, 0, 1);
  game_running_watch::Start(handle);
  // Comes after the buttons are made: Enable looks them up by id and does nothing for one that
  // does not exist yet.
  AfterInit();
  return 1;
}

void NRXCMergeBaseWindow::DrawAll(HDC dc) {
  HFONT font = game_.GetFont(kTextFont);
  DrawUnitIconOver(game_, dc, 8, 8, table_, first_.weaponId);
  DrawUnitIconOver(game_, dc, 398, 8, table_, first_.weaponId);
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  // strnlen stops at the field's end, so a name that fills its array without a terminator is still
  // read correctly.
  const std::string n1(first_.name, strnlen(first_.name, sizeof first_.name));
  const std::string n2(second_.name, strnlen(second_.name, sizeof second_.name));
  DrawPlayText(dc, RECT{8, 42, 200, 54}, n1.c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, RECT{238, 42, 430, 54}, n2.c_str(), kWhite, font, DT_LEFT);
  if (w) {
    const std::string wn(w->name, strnlen(w->name, sizeof w->name));
    DrawPlayText(dc, RECT{8, 56, 200, 68}, wn.c_str(), kWhite, font, DT_LEFT);
    DrawPlayText(dc, RECT{238, 56, 430, 68}, wn.c_str(), kWhite, font, DT_LEFT);
  }
  DrawUnits(dc);
  DrawGauges(dc);
}

void NRXCMergeBaseWindow::DrawUnits(HDC dc) {
  const HBITMAP clean = clean_ ? clean_->Handle() : nullptr;
  // The clean background goes down first, otherwise the icon of a unit that has left would stay
  // visible.
  DrawPicturePiece(dc, 8, 72, clean, 8, 72, 160, 16);
  DrawPicturePiece(dc, 270, 72, clean, 270, 72, 160, 16);
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  if (w && category) {
    const int column = w->IconIndex(game_, 1), row = table_ >= nrxc::kSideCount ? 0 : table_ + 1;
    const int n1 = first_.LivingUnits(), n2 = second_.LivingUnits();
    for (int i = 0; i < n1; ++i)
      DrawPicturePiece(dc, 8 + 16 * i, 72, category->Handle(), 16 * column, 16 * row, 16, 16, true);
    // The second troop is aligned to the right edge at 430: three units stand at 382, 398 and 414.
    // The first troop grows from the left edge at 8.
    for (int i = 0; i < n2; ++i)
      DrawPicturePiece(dc, 430 - 16 * (n2 - i), 72, category->Handle(), 16 * column, 16 * row, 16, 16, true);
  }
  if (handle) {
    RECT a{8, 72, 168, 88}, b{270, 72, 430, 88};
    InvalidateRect(handle, &a, FALSE);
    InvalidateRect(handle, &b, FALSE);
  }
}

void NRXCMergeBaseWindow::DrawGauges(HDC dc) {
  DrawPicturePiece(dc, 72, 8, clean_ ? clean_->Handle() : nullptr, 72, 8, 318, 31);
  HFONT font = game_.GetFont(kTextFont);
  const COLORREF* color = SideColor(table_ >= nrxc::kSideCount ? 0 : table_ + 1);
  HBRUSH brush = CreateSolidBrush(color ? *color : RGB(200, 200, 200));
  for (int k = 0; k < 2; ++k) {
    const NRXCTroop& t = k == 0 ? first_ : second_;
    DrawTroopGauges(dc, k == 0 ? 72 : 286, badges_ ? badges_->Handle() : nullptr, t.experience, t.fuel, t.fatigue,
                    brush, font);
  }
  DeleteObject(brush);
  if (handle) {
    RECT r{72, 8, 390, 39};
    InvalidateRect(handle, &r, FALSE);
  }
}

void NRXCMergeBaseWindow::Redraw() {
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) {
      DrawUnits(dc.dc());
      DrawGauges(dc.dc());
    }
  }
  // Paints the areas invalidated by the two drawing calls at once instead of waiting for the next
  // paint message.
  UpdateWindow(handle);
}

void NRXCMergeBaseWindow::End(int value) {
  result = value;
  Destroy();
}

int NRXCMergeBaseWindow::OnMessage(ktCMessage* msg) {
  const int answered =
      game_running_watch::AnswerPictureDialog(*this, msg, Canvas(), &game_, kPlacementName, [this](int value) { End(value); });
  // A negative answer means the message was not dealt with and is passed on as 0.
  return answered < 0 ? 0 : answered;
}

int NRXCMergeBaseWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOkId:
      End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    case kToFirstId:
      if (MoveUnitToFirst()) Redraw();
      return 1;
    case kToSecondId:
      if (MoveUnitToSecond()) Redraw();
      return 1;
    default:
      return 0;
  }
}

NRXCMergeWindow::NRXCMergeWindow(ktCWindow* parent, NRXCGame& game, int table, int firstIndex, int secondIndex,
                                 int actCol, int actRow)
    : NRXCMergeBaseWindow(parent, game, table, firstIndex) {
  if (NRXCTroopTables::IsTroopTable(table) && secondIndex >= 0 && secondIndex < nrxc::kTroopSlots)
    second_ = *game.Troops().GetTroop(table, secondIndex);
  int f = 0, g = 0;
  // Needs second_ loaded, as its hex is the other end of the route, and must precede the saving of
  // fuel1_, because it lowers first_.fuel.
  RouteCosts(actCol, actRow, second_.col, second_.row, &f, &g);
  // What a moving unit spends beyond the cost already taken from the first troop: costs of 4 and 7
  // give 3. It is negative when the other hex is cheaper to reach.
  extraFuel_ = g - f;
  living1_ = Compact(first_, strengths1_);
  living2_ = Compact(second_, strengths2_);
  fuel1_ = first_.fuel;
  fuel2_ = second_.fuel;
  experience1_ = first_.experience;
  experience2_ = second_.experience;
  fatigue1_ = first_.fatigue;
  fatigue2_ = second_.fatigue;
  // The copies hold their units without gaps from here on.
  for (int i = 0; i < 10; ++i) {
    first_.units[i] = static_cast<uint8_t>(strengths1_[i]);
    second_.units[i] = static_cast<uint8_t>(strengths2_[i]);
  }
}

void NRXCMergeWindow::AfterInit() {
  SetWindowTextA(handle, "合流");
  // Nothing has moved yet, so there is nothing to confirm or to take back.
  Enable(kOkId, false);
  Enable(kToFirstId, false);
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  if (!w || living2_ >= w->unitsPerTroop || living1_ == 0) Enable(kToSecondId, false);
}

void NRXCMergeWindow::Redistribute(int count) {
  std::fill(std::begin(first_.units), std::end(first_.units), uint8_t{0});
  for (int i = 0; i < 10; ++i) second_.units[i] = static_cast<uint8_t>(strengths2_[i]);
  // count is the number of units wanted in the second troop, and k how many must come from the
  // first. With strengths 9, 8, 7, 6 in the first troop, three units in the second and count 5, k
  // is 2: 9 and 8 go over, 7 and 6 stay.
  const int k = std::clamp(count - living2_, 0, living1_);
  for (int i = 0; i < k && living2_ + i < 10; ++i) second_.units[living2_ + i] = static_cast<uint8_t>(strengths1_[i]);
  for (int i = k; i < 10; ++i) first_.units[i - k] = static_cast<uint8_t>(strengths1_[i]);
  const int n = second_.LivingUnits(), d = n - living2_;
  // Guards the divisions below against an empty second troop.
  if (n <= 0) return;
  // Averages by number of units. Two arrivals with fuel 40 and extra cost 3 joining three units
  // with fuel 20 give (37 * 2 + 20 * 3) / 5 = 26, rounded down. With d at 0 the result is fuel2_
  // again.
  second_.fuel = static_cast<uint16_t>((std::max(0, (fuel1_ - extraFuel_) * d) + living2_ * fuel2_) / n);
  second_.SetExperience((experience2_ * living2_ + experience1_ * d) / n, 1);
  second_.fatigue = static_cast<uint16_t>((fatigue2_ * living2_ + fatigue1_ * d) / n);
}

bool NRXCMergeWindow::MoveUnitToSecond() {
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  if (!w || second_.LivingUnits() >= w->unitsPerTroop || first_.LivingUnits() < 1) return false;
  Redistribute(second_.LivingUnits() + 1);
  Enable(kOkId, true);
  Enable(kToFirstId, true);
  if (second_.LivingUnits() >= w->unitsPerTroop || first_.LivingUnits() == 0) Enable(kToSecondId, false);
  return true;
}

bool NRXCMergeWindow::MoveUnitToFirst() {
  const NRXCWeapon* w = game_.Master().WeaponById(first_.weaponId);
  // Only units that came across can go back; the second troop never drops below the number it had
  // at opening.
  if (!w || first_.LivingUnits() >= w->unitsPerTroop || second_.LivingUnits() <= living2_) return false;
  Redistribute(second_.LivingUnits() - 1);
  // Once the last moved unit is back, there is no merge left to confirm.
  Enable(kOkId, first_.LivingUnits() != living1_);
  if (second_.LivingUnits() == living2_) Enable(kToFirstId, false);
  Enable(kToSecondId, true);
  return true;
}

NRXCSplitWindow::NRXCSplitWindow(ktCWindow* parent, NRXCGame& game, int table, int index, int actCol, int actRow,
                                 int targetCol, int targetRow)
    : NRXCMergeBaseWindow(parent, game, table, index) {
  int f = 0, g = 0;
  RouteCosts(actCol, actRow, targetCol, targetRow, &f, &g);
  // The new troop starts as a full copy taken after RouteCosts, so its fuel is already reduced by
  // f. The next line gives f back and takes g: from 50 with costs 4 and 7, the first troop keeps
  // 46 and the second gets 43.
  second_ = first_;
  second_.fuel = static_cast<uint16_t>(std::max(0, first_.fuel + f - g));
  living_ = Compact(first_, strengths_);
  // Opens with an even split, the odd unit going to the second troop: five units become two and
  // three.
  Redistribute((living_ + 1) / 2);
}

void NRXCSplitWindow::Redistribute(int count) {
  std::fill(std::begin(first_.units), std::end(first_.units), uint8_t{0});
  std::fill(std::begin(second_.units), std::end(second_.units), uint8_t{0});
  const int c = std::clamp(count, 0, 10);
  // The first c strengths go to the second troop and the rest close up in the first: 9, 8, 7 with
  // c = 2 gives 9, 8 and 7.
  for (int i = 0; i < c; ++i) second_.units[i] = static_cast<uint8_t>(strengths_[i]);
  for (int i = c; i < 10; ++i) first_.units[i - c] = static_cast<uint8_t>(strengths_[i]);
}

void NRXCSplitWindow::AfterInit() {
  SetWindowTextA(handle, "分散");
  if (first_.LivingUnits() <= 1) Enable(kToSecondId, false);
  if (second_.LivingUnits() <= 1) Enable(kToFirstId, false);
  // A troop of one unit has nothing to split off.
  if (living_ < 2) Enable(kOkId, false);
}

bool NRXCSplitWindow::MoveUnitToFirst() {
  const int c = second_.LivingUnits();
  // Unlike a merge, a split must leave at least one unit on either side.
  if (c < 2) return false;
  Redistribute(c - 1);
  // c was counted before the move, so 2 means one unit is now left.
  if (c == 2) Enable(kToFirstId, false);
  Enable(kToSecondId, true);
  return true;
}

bool NRXCSplitWindow::MoveUnitToSecond() {
  if (first_.LivingUnits() < 2) return false;
  Redistribute(second_.LivingUnits() + 1);
  if (first_.LivingUnits() == 1) Enable(kToSecondId, false);
  Enable(kToFirstId, true);
  return true;
}
