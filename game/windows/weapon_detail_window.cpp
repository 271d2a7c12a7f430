#include "game/windows/weapon_detail_window.h"

#include <algorithm>

#include "classlib/app.h"
#include "classlib/control_messages.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/weapon.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr const char* kPlacementName = "WeaponInfo";
constexpr RECT kTextArea{440, 32, 720, 240};

struct PageDC {
  HDC dc;
  HGDIOBJ old;
  explicit PageDC(HBITMAP page) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, page)) {}
  ~PageDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

// ---- The window ----

NRXCWeaponInfoWindow::NRXCWeaponInfoWindow(ktCWindow* parentWindow, int weaponId, int number, int opener)
    : NRXCDialog(kTemplate, parentWindow, 1),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      number_(number),
      weapon_(weaponId),
      listWeapon_(weaponId),
      opener_(opener) {
  page_ = info_page::LoadPicturePart("info_heiki.bmp", RECT{0, 0, kPageWidth, kPageHeight});
  noText_ = info_page::LoadPicturePart("info_no.bmp", RECT{0, 0, 280, 208});
  cleanText_ = info_page::LoadPicturePart("info_heiki.bmp", kTextArea);
}

NRXCWeaponInfoWindow::~NRXCWeaponInfoWindow() {
  for (HBITMAP b : {page_, noText_, cleanText_})
    if (b) DeleteObject(b);
}

int NRXCWeaponInfoWindow::CountLines(const std::string& text) { return CountWeaponTextLines(text); }

std::string NRXCWeaponInfoWindow::Line(const std::string& text, int n) { return WeaponTextLine(text, n); }

int NRXCWeaponInfoWindow::OnInitDialog() {
  HWND owner = parent ? parent->GetHandle() : nullptr;
  info_page::CentreOnOwner(handle, owner, kPageWidth, kPageHeight);
  const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
  pack_ = w ? std::clamp<int>(w->defaultPack, 0, kWeaponPackCount - 1) : 0;
  DrawPage();
  buttons_.Create(this,
                  {{kPrevious, 80, 2, 456, 8},
                   {kNext, 80, 3, 544, 8},
                   {kClose, 80, 4, 632, 8},
                   {kOtherForm, 56, 0, 377, 52},
                   {kBadgesPage, 72, 0, 152, 322},
                   {kMovePage, 72, 1, 224, 322}},
                  kPack0);
  Hold(kBadgesPage, kMovePage);
  scroll_ = new NRXCWeaponTextScroller(this, kScrollBar, 686, 50, 20, 172);
  scroll_->SetBackground(page_, 686, 50, 20, 172);
  UpdateNavigation();
  LoadDescription();
  info_page::PlaceInWorkArea(*this, kPlacementName);
  return 1;
}

void NRXCWeaponInfoWindow::DrawPage() {
  if (!page_ || !game_) return;
  const NRXCWeapon* w = game_->Master().WeaponById(weapon_);
  PageDC pdc(page_);
  info_page::BitmapFilePart(pdc.dc, "info_heiki.bmp", 0, 0, RECT{0, 0, kPageWidth, kPageHeight}, false);
  HGDIOBJ oldFont = SelectObject(pdc.dc, game_->GetFont(kPageFont14));
  SetTextColor(pdc.dc, kPageWhite);
  SetBkMode(pdc.dc, TRANSPARENT);
  if (w) {
    DrawWeaponSummary(pdc.dc, *game_, *w, -1, 0);
    if (firstPage_ == 1)
      DrawWeaponMoveCosts(pdc.dc, *game_, pack_, *w);
    else
      DrawWeaponAbilityBadges(pdc.dc, *game_, *w);
    DrawWeaponPackPanel(pdc.dc, *game_, pack_, *w, nullptr);
    DrawWeaponArmamentTable(pdc.dc, *game_, pack_, *w);
    ++packDraws;
  }
  SelectObject(pdc.dc, oldFont);
}

void NRXCWeaponInfoWindow::SelectPack(int pack) {
  if (pack == pack_ || pack < 0 || pack >= kWeaponPackCount) return;
  pack_ = pack;
  const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
  if (page_ && w) {
    PageDC pdc(page_);
    info_page::BitmapFilePart(pdc.dc, "info_heiki.bmp", 456, 264, RECT{456, 264, 698, 430}, false);
    info_page::BitmapFilePart(pdc.dc, "info_heiki.bmp", 8, 497, RECT{8, 497, 712, 600}, false);
    HGDIOBJ oldFont = SelectObject(pdc.dc, game_->GetFont(kPageFont14));
    if (firstPage_ == 1) DrawWeaponMoveCosts(pdc.dc, *game_, pack_, *w);
    DrawWeaponPackPanel(pdc.dc, *game_, pack_, *w, nullptr);
    DrawWeaponArmamentTable(pdc.dc, *game_, pack_, *w);
    ++packDraws;
    SelectObject(pdc.dc, oldFont);
  }
  if (handle) {
    for (const RECT& r : {RECT{12, 348, 436, 452}, RECT{456, 264, 698, 430}, RECT{8, 497, 712, 600}})
      InvalidateRect(handle, &r, FALSE);
    UpdateWindow(handle);
  }
}

void NRXCWeaponInfoWindow::LoadDescription() {
  text_.clear();
  if (const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr) w->LoadText(&text_);
  lines_ = CountLines(text_);
  if (scroll_ && scroll_->handle) {
    if (lines_ > 0) {
      scroll_->SetRange(0, lines_ - 1, kVisibleLines);
      scroll_->SetPos(0, false);
      ShowWindow(scroll_->handle, SW_SHOW);
    } else {
      ShowWindow(scroll_->handle, SW_HIDE);
    }
  }
  DrawDescription();
}

void NRXCWeaponInfoWindow::DrawDescription() {
  if (!page_ || !game_) return;
  {
    PageDC pdc(page_);
    if (lines_ == 0) {
      info_page::DrawPicture(pdc.dc, noText_, kTextArea.left, kTextArea.top, RECT{0, 0, 280, 208});
    } else {
      const int top = scroll_ ? std::max(0, scroll_->position) : 0;
      info_page::DrawPicture(pdc.dc, cleanText_, kTextArea.left, kTextArea.top,
                             RECT{0, 0, kTextArea.right - kTextArea.left, kTextArea.bottom - kTextArea.top});
      HGDIOBJ oldFont = SelectObject(pdc.dc, game_->GetFont(kPageFont14));
      for (int line = top; line < std::min(lines_, top + kVisibleLines); ++line) {
        const int y = 56 + 16 * (line - top);
        info_page::Text(pdc.dc, RECT{458, y, 682, y + 14}, Line(text_, line).c_str(), kPageWhite);
      }
      SelectObject(pdc.dc, oldFont);
    }
  }
  if (handle) {
    const RECT r{440, 32, 686, 240};
    InvalidateRect(handle, &r, FALSE);
  }
}

void NRXCWeaponInfoWindow::FindNeighbours(int* p, int* n) const {
  *p = *n = -1;
  if (!game_) return;
  const std::vector<uint16_t>& list = game_->ProductionList();
  const NRXCWeapon* w = game_->Master().WeaponById(listWeapon_);
  const int other = w ? w->baseWeapon : 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == listWeapon_ || (other != 0 && list[i] + 1 == other)) {
      if (i > 0) *p = list[i - 1];
      if (i + 1 < list.size()) *n = list[i + 1];
      return;
    }
  }
}

void NRXCWeaponInfoWindow::Hold(int pressed, int released) { buttons_.Hold(pressed, released); }

void NRXCWeaponInfoWindow::UpdateNavigation() {
  int p = -1, n = -1;
  FindNeighbours(&p, &n);
  const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
  buttons_.Show(kPrevious, p != -1);
  buttons_.Show(kNext, n != -1);
  buttons_.Show(kOtherForm, w && w->baseWeapon != 0);
  buttons_.ShowPacks(pack_, w, false);
}

void NRXCWeaponInfoWindow::PostClose() {
  if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, WPARAM(number_), 0);
}

int NRXCWeaponInfoWindow::OnCommand(ktCMessage*, int id, int) {
  auto repaint = [&]() {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  };
  switch (id) {
    case kPack0:
    case kPack0 + 1:
    case kPack0 + 2:
    case kPack0 + 3:
      buttons_.HoldPack(id);
      SelectPack(id - kPack0);
      return 1;
    case kClose:
    case IDCANCEL:
      PostClose();
      return 1;
    case kOtherForm: {
      const NRXCWeapon* w = game_ ? game_->Master().WeaponById(weapon_) : nullptr;
      if (!w) return 1;
      if (w->baseWeapon) weapon_ = w->baseWeapon - 1;
      DrawPage();
      LoadDescription();
      repaint();
      return 1;
    }
    case kPrevious:
    case kNext: {
      int p = -1, n = -1;
      FindNeighbours(&p, &n);
      const int to = id == kPrevious ? p : n;
      if (to == -1) return 1;
      weapon_ = listWeapon_ = to;
      const NRXCWeapon* w = game_->Master().WeaponById(to);
      pack_ = w ? std::clamp<int>(w->defaultPack, 0, kWeaponPackCount - 1) : 0;
      DrawPage();
      UpdateNavigation();
      LoadDescription();
      repaint();
      // Tells the main window which weapon this window now shows.
      if (onWeaponChanged) onWeaponChanged(number_, to);
      return 1;
    }
    case kBadgesPage:
    case kMovePage:
      Hold(id, id == kBadgesPage ? kMovePage : kBadgesPage);
      firstPage_ = id == kBadgesPage ? 0 : 1;
      DrawPage();
      DrawDescription();
      repaint();
      return 1;
    default:
      return 0;
  }
}

int NRXCWeaponInfoWindow::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_DESTROY) {
    if (scroll_ && scroll_->handle) DestroyWindow(scroll_->handle);
    scroll_ = nullptr;
  }
  if (const int answered = AnswerDetailWindowMessage(*this, msg, page_, RECT{0, 0, kPageWidth, kPageHeight},
                                                     kPlacementName, buttons_, [this] { PostClose(); });
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case kMsgScrollPosition:
      if (msg->wParam != kScrollBar) return 0;
      DrawDescription();
      UpdateWindow(handle);
      return 1;
    case kMsgGameStarted:
    case kMsgGameEnded:
      if (weapon_ >= kWeaponSavedIdBase && weapon_ < kWeaponUserIdBase) {
        PostClose();
      } else {
        DrawPage();
        DrawDescription();
        InvalidateRect(handle, nullptr, FALSE);
        UpdateWindow(handle);
      }
      return 1;
    default:
      return 0;
  }
}
