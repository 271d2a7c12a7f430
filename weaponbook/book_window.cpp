/*
 * Shows one weapon-book record as a page with buttons, a text scroller, a zoom bar and a model
 * window. Drawing goes into the bitmap page_, and WM_PAINT just copies it to the screen, so a
 * change has to draw first and invalidate afterwards. Buttons arrive in OnCommand, which changes
 * the record, the lower page or the pack and redraws what depends on it; scroll and zoom messages
 * arrive in OnMessage. DrawFullPage lays a clean background over the bitmap, description included,
 * so the text must be drawn again after it.
 */
#include "weaponbook/book_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "game/state/game.h"
#include "game/state/master/text_file.h"
#include "game/state/master/weapon.h"
#include "game/windows/weapon_capability_pages.h"
#include "game/windows/weapon_text_scroller.h"
#include "weaponbook/book_data.h"
#include "weaponbook/mesh_window.h"
#include "weaponbook/track_bar.h"
#include "weaponbook/viewer_constants.h"

using namespace nrxwb;

namespace {

constexpr const char* kPageFile = "info_weapon.bmp";
constexpr COLORREF kKey = RGB(255, 0, 255);
// Where the game's page painters draw the pack's armament table (its
// highlight bars reach above and below the figures).
constexpr RECT kArmamentTable{8, 497, 712, 600};

// A memory context on a picture with the page's text settings.
class PageContext {
 public:
  // A bitmap can be selected into one device context at a time, so a PageContext must end before
  // page_ is painted or drawn elsewhere; its users give it a block of its own for this.
  PageContext(HBITMAP picture, HFONT font)
      : dc_(CreateCompatibleDC(nullptr)), oldBitmap_(SelectObject(dc_, picture)), oldFont_(SelectObject(dc_, font)) {
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, kPageWhite);
  }
  ~PageContext() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;
  HDC dc() const { return dc_; }

 private:
  // Must stay the first member: members are initialised in this order, and the other two select
  // into it.
  HDC dc_;
  HGDIOBJ oldBitmap_;
  HGDIOBJ oldFont_;
};

std::string PagePath() {
  std::string path;
  NRXWBCBookData::MakePath(path, kPageFile, kPathBitmap);
  return path;
}

// Copies the rectangle of the picture to the same place of the context.
void CopyArea(HDC dc, const ktCBitmap& picture, const RECT& r) {
  if (picture.Handle()) ktCDC(dc).DrawBitmap(r.left, r.top, picture.Handle(), &r);
}

DWORD SystemMilliseconds() {
  MMTIME now{};
  timeGetSystemTime(&now, sizeof now);
  return now.u.ms;
}

}  // namespace

NRXWBCBookWindow::NRXWBCBookWindow(ktCWindow* parentWindow)
    : ktCWindow(kBookWindowClass, parentWindow, 0), data_(ViewerData()) {
  const DWORD start = SystemMilliseconds();
  const std::string path = PagePath();
  try {
    page_.LoadFile(path.c_str(), 0);
    // A clean copy of the text area, with which DrawDescription wipes old lines without reading
    // the file again.
    textPanel_.LoadFilePart(path.c_str(), kTextPanel, 0);
  } catch (ktCError* e) {
    // Without its picture the page draws nothing; the controls still work.
    ktCError::Take(e);
    page_.Delete();
    textPanel_.Delete();
  }
  char timing[32];
  // The unsigned difference stays right even when the millisecond counter wraps to 0 in between.
  std::snprintf(timing, sizeof timing, "time = %d\n", static_cast<int>(SystemMilliseconds() - start));
  OutputDebugStringA(timing);

  int size[2] = {kClientWidth, kClientHeight};
  if (page_.Handle()) page_.GetSize(size);
  x = 0;
  y = 0;
  width = size[0];
  height = size[1];
  style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!Create()) throw new ktCError(0, nullptr);
  // Made before the first ShowTrackBar and DrawFullPage, as both ask ShowsModel whether a model is
  // there.
  meshWindow_ = new NRXWBCMeshWindow(this, record_, kModelX, kModelY);
  if (!meshWindow_->GetHandle()) {
    delete meshWindow_;
    meshWindow_ = nullptr;
  }

  buttons_.Create(this,
                  {{kPrevious, 80, 2, 456, 8},
                   {kNext, 80, 3, 544, 8},
                   {kClose, 80, 4, 632, 8},
                   {kAbilityPage, 72, 0, 152, 322},
                   {kMovePage, 72, 1, 224, 322}},
                  kPack0);
  UpdateButtons();
  buttons_.Hold(kAbilityPage, kMovePage);
  SetPackButtons();
  trackBar_ = new NRXWBCTrackBar(this, kTrackBar, kTrackBarRect.left, kTrackBarRect.top,
                                 kTrackBarRect.right - kTrackBarRect.left, kTrackBarRect.bottom - kTrackBarRect.top,
                                 &page_);
  if (trackBar_->GetHandle()) {
    trackBar_->SetThumbArea(kThumbArea.left, kThumbArea.top, kThumbArea.right, kThumbArea.bottom);
    ShowWindow(trackBar_->GetHandle(), SW_SHOW);
    UpdateWindow(trackBar_->GetHandle());
    trackBar_->SetRange(kZoomMinimum, kZoomMaximum);
    trackBar_->SetPos(zoom_, false);
    ShowTrackBar();
  } else {
    trackBar_ = nullptr;
  }
  scroller_ = new NRXCWeaponTextScroller(this, kTextScroller, kScrollerRect.left, kScrollerRect.top,
                                         kScrollerRect.right - kScrollerRect.left,
                                         kScrollerRect.bottom - kScrollerRect.top);
  scroller_->SetBackground(page_.Handle(), kScrollerRect.left, kScrollerRect.top,
                           kScrollerRect.right - kScrollerRect.left, kScrollerRect.bottom - kScrollerRect.top);
  DrawFullPage();
  LoadText();
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
}

NRXWBCBookWindow::~NRXWBCBookWindow() {
  page_.Delete();
  textPanel_.Delete();
}

const NRXCWeapon* NRXWBCBookWindow::Weapon() const { return data_ ? data_->RecordWeapon(record_) : nullptr; }

void NRXWBCBookWindow::UpdateButtons() {
  const int count = data_ ? data_->RecordCount() : 0;
  buttons_.Show(kPrevious, record_ > 0);
  // With 5 records, record 4 hides the button; with none, 0 < -1 is false and it is hidden too.
  buttons_.Show(kNext, record_ < count - 1);
}

void NRXWBCBookWindow::SetPackButtons() {
  const NRXCWeapon* weapon = Weapon();
  // pack_ becomes an index for the painters, so a default outside the range is brought to its
  // nearest end; -1 gives 0.
  pack_ = weapon ? std::clamp<int>(weapon->defaultPack, 0, kWeaponPackCount - 1) : 0;
  buttons_.ShowPacks(pack_, weapon, true);
}

bool NRXWBCBookWindow::ShowsModel() const { return meshWindow_ && meshWindow_->ModelReady(); }

int NRXWBCBookWindow::ZoomLevel() const { return meshWindow_ ? meshWindow_->ZoomLevel() : zoom_; }

// Without a model there is nothing to zoom.
void NRXWBCBookWindow::ShowTrackBar() {
  if (trackBar_ && trackBar_->GetHandle()) ShowWindow(trackBar_->GetHandle(), ShowsModel() ? SW_SHOW : SW_HIDE);
}

// The order matters. The model is switched first, since the zoom bar and the page ask whether one
// is ready; SetPackButtons sets the pack_ that DrawFullPage draws with; LoadText comes after the
// page, which would wipe it.
void NRXWBCBookWindow::SetRecord() {
  if (meshWindow_) {
    meshWindow_->SetRecordIndex(record_);
    meshWindow_->SwitchModel();
  }
  // A first model may have come only now.
  ShowTrackBar();
  UpdateButtons();
  SetPackButtons();
  DrawFullPage();
  LoadText();
  UpdateWindow(handle);
}

void NRXWBCBookWindow::DrawPicture(HDC dc, const NRXCWeapon& weapon) {
  std::string path;
  int code = 0;
  BookPictureFile(weapon, &path, &code);
  const bool exists = ktCFile::Exists(path.c_str());
  if (!exists) NRXWBCBookData::MakePath(path, "0000.bmp", kPathUnit);
  ktCBitmap picture;
  try {
    picture.LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  int size[2] = {};
  picture.GetSize(size);
  // The file holds frames one above the other, and the top one is drawn: code 1 with a picture 400
  // high gives 4 frames of 100. The fallback 0000.bmp counts as one frame.
  const int frames = !exists ? 1 : code == 1 ? 4 : (code == 2 || code == 3) ? 2 : code == 4 ? 3 : 1;
  const RECT frame{0, 0, size[0], size[1] / frames};
  const int areaWidth = kPictureArea.right - kPictureArea.left, areaHeight = kPictureArea.bottom - kPictureArea.top;
  const int px = kPictureArea.left + (areaWidth - frame.right) / 2;
  const int py = kPictureArea.top + (areaHeight - frame.bottom) / 2;
  ktCDC(dc).DrawBitmapKeyed(px, py, picture.Handle(), &frame, kKey);
  picture.Delete();
}

void NRXWBCBookWindow::DrawFullPage() {
  const NRXCWeapon* weapon = Weapon();
  if (!page_.Handle() || !data_ || !weapon) return;
  ktCBitmap clean;
  try {
    // page_ already carries the figures drawn last, so the empty background is read from the file
    // again.
    clean.LoadFile(PagePath().c_str(), 0);
  } catch (ktCError* e) {
    // The page stays as it was drawn last.
    ktCError::Take(e);
    return;
  }
  const NRXCGame& pages = data_->Pages();
  {
    PageContext page(page_.Handle(), data_->MediumFont());
    const RECT whole{0, 0, width, height};
    CopyArea(page.dc(), clean, whole);
    DrawWeaponSummary(page.dc(), pages, *weapon, -1, 0);
    // The viewer's unit icon is grey, without a side's colour.
    const RECT icon{kUnitIconX, kUnitIconY, kUnitIconX + 32, kUnitIconY + 32};
    // Restores the place under the icon first: the grey icon is keyed, and whatever
    // DrawWeaponSummary left there would show through its transparent pixels.
    CopyArea(page.dc(), clean, icon);
    data_->DrawUnitIcon(page.dc(), kUnitIconX, kUnitIconY, weapon->id);
    if (lowerPage_ == 1)
      DrawWeaponMoveCosts(page.dc(), pages, pack_, *weapon);
    else
      DrawWeaponAbilityBadges(page.dc(), pages, *weapon);
    DrawWeaponPackPanel(page.dc(), pages, pack_, *weapon, nullptr);
    DrawWeaponArmamentTable(page.dc(), pages, pack_, *weapon);
    // Without a model the picture area shows the weapon's picture.
    CopyArea(page.dc(), clean, kPictureArea);
    if (!ShowsModel()) DrawPicture(page.dc(), *weapon);
  }
  clean.Delete();
  // InvalidateRect with a null window would repaint every window on the screen.
  if (handle) InvalidateRect(handle, nullptr, FALSE);
}

void NRXWBCBookWindow::ChangePack(int pack) {
  if (pack == pack_) return;
  pack_ = pack;
  const NRXCWeapon* weapon = Weapon();
  if (!page_.Handle() || !data_ || !weapon) return;
  ktCBitmap clean;
  try {
    clean.LoadFile(PagePath().c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  {
    PageContext page(page_.Handle(), data_->MediumFont());
    CopyArea(page.dc(), clean, kArmamentArea);
    CopyArea(page.dc(), clean, kArmamentTable);
    const NRXCGame& pages = data_->Pages();
    // The ability badges take no pack, so the lower page is redrawn only while it shows the move
    // costs.
    if (lowerPage_ == 1) DrawWeaponMoveCosts(page.dc(), pages, pack_, *weapon);
    DrawWeaponPackPanel(page.dc(), pages, pack_, *weapon, nullptr);
    DrawWeaponArmamentTable(page.dc(), pages, pack_, *weapon);
  }
  clean.Delete();
  for (const RECT& r : {kLowerPage, kArmamentArea, kArmamentTable}) InvalidateRect(handle, &r, FALSE);
  UpdateWindow(handle);
}

void NRXWBCBookWindow::LoadText() {
  text_.clear();
  if (const NRXCWeapon* weapon = Weapon()) text_ = LoadBookText(*weapon);
  lines_ = CountWeaponTextLines(text_);
  firstDrawn_ = lastDrawn_ = -1;
  if (!scroller_ || !scroller_->handle) return;
  if (lines_ > 0) {
    scroller_->SetRange(0, lines_ - 1, kVisibleLines);
    scroller_->SetPos(0, false);
    ShowWindow(scroller_->handle, SW_SHOW);
    DrawDescription();
  } else {
    ShowWindow(scroller_->handle, SW_HIDE);
  }
}

void NRXWBCBookWindow::DrawDescription() {
  if (lines_ == 0 || !page_.Handle() || !data_) return;
  const int first = scroller_ ? std::max(0, scroller_->position) : 0;
  firstDrawn_ = lastDrawn_ = -1;
  {
    PageContext page(page_.Handle(), data_->MediumFont());
    if (textPanel_.Handle()) {
      const RECT part{0, 0, kTextPanel.right - kTextPanel.left, kTextPanel.bottom - kTextPanel.top};
      ktCDC(page.dc()).DrawBitmap(kTextPanel.left, kTextPanel.top, textPanel_.Handle(), &part);
    }
    std::string line;
    int k = 0;
    auto draw = [&] {
      if (k < first || k >= first + kVisibleLines) return;
      const int top = kTextTop + kTextLineHeight * (k - first);
      RECT box{kTextLeft, top, kTextRight, top + 14};
      // DT_NOPREFIX keeps an ampersand as text instead of an underline mark.
      DrawTextA(page.dc(), line.c_str(), static_cast<int>(line.size()), &box, DT_NOPREFIX);
      if (firstDrawn_ < 0) firstDrawn_ = k;
      lastDrawn_ = k;
    };
    for (std::size_t i = 0; i < text_.size() && text_[i] != '\0'; ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[i]);
      // A Shift-JIS lead byte takes its trail byte along, so the pair stays one character; a lead
      // byte at the very end is added alone.
      if (IsSjisLeadByte(c) && i + 1 < text_.size()) {
        line.append(text_, i, 2);
        ++i;
      } else if (c == '\r') {
        // Dropped so that CR LF ends a line once, at the LF, with no stray character left in it.
        continue;
      } else if (c == '\n') {
        draw();
        line.clear();
        // Raised for an empty or hidden line too, so k stays the line's number in the whole text.
        ++k;
      } else {
        line.push_back(static_cast<char>(c));
      }
    }
    // A last line without a newline is drawn here; after a final newline there is none left.
    if (!line.empty()) draw();
  }
  InvalidateRect(handle, &kTextInvalid, FALSE);
}

int NRXWBCBookWindow::OnCommand(ktCMessage*, int id, int) {
  const int count = data_ ? data_->RecordCount() : 0;
  switch (id) {
    case kPrevious:
      record_ = std::max(0, record_ - 1);
      SetRecord();
      return 1;
    case kNext:
      // With no records count - 1 is -1, and the outer max brings it back to 0.
      record_ = std::max(0, std::min(count - 1, record_ + 1));
      SetRecord();
      return 1;
    case kClose:
      // Posted, not sent: this button handler returns before the parent acts on the message.
      if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), kMsgCloseViewer, 0, 0);
      return 1;
    case kAbilityPage:
    case kMovePage:
      buttons_.Hold(id, id == kAbilityPage ? kMovePage : kAbilityPage);
      lowerPage_ = id == kAbilityPage ? 0 : 1;
      DrawFullPage();
      // DrawFullPage has wiped the text. Calling this rather than LoadText keeps the scroll
      // position.
      DrawDescription();
      UpdateWindow(handle);
      return 1;
    case kPack0:
    case kPack0 + 1:
    case kPack0 + 2:
    case kPack0 + 3:
      buttons_.HoldPack(id);
      ChangePack(id - kPack0);
      return 1;
    default:
      return 0;
  }
}

int NRXWBCBookWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_DESTROY:
      // The buttons read this window while they go.
      buttons_.DestroyAll();
      if (scroller_ && scroller_->handle) DestroyWindow(scroller_->handle);
      // The child windows are destroyed after this message; with the pointers cleared, later
      // messages skip them.
      scroller_ = nullptr;
      trackBar_ = nullptr;
      // The model window goes with this window.
      meshWindow_ = nullptr;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Called even without a picture, as BeginPaint is what validates the window; otherwise
      // WM_PAINT would keep coming.
      HDC dc = BeginPaint(handle, &ps);
      if (page_.Handle()) {
        const RECT whole{0, 0, width, height};
        ktCDC(dc).DrawBitmap(0, 0, page_.Handle(), &whole);
      }
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      RECT r{};
      if (page_.Handle() && GetUpdateRect(handle, &r, FALSE) && !IsRectEmpty(&r)) {
        ktCDC(reinterpret_cast<HDC>(msg->wParam)).DrawBitmap(r.left, r.top, page_.Handle(), &r);
        InvalidateRect(handle, &r, FALSE);
      }
      msg->result = 1;
      return 1;
    }
    case WM_CTLCOLORBTN:
      // The null brush leaves the page visible behind the buttons instead of a filled background.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_HSCROLL:
      return 1;
    case kMsgScrolled:
      // wParam is the sender's control id. The text scroller's new position is read from the
      // scroller itself; for any other sender lParam is the new zoom.
      if (static_cast<int>(msg->wParam) == kTextScroller) {
        DrawDescription();
        UpdateWindow(handle);
      } else {
        zoom_ = static_cast<int>(msg->lParam);
        if (meshWindow_) meshWindow_->SetZoomLevel(zoom_);
      }
      return 0;
    case kMsgSetZoomFromModel:
      // The model window has already changed its level, so the bar follows it.
      if (meshWindow_) zoom_ = meshWindow_->ZoomLevel();
      if (trackBar_) trackBar_->SetPos(zoom_, false);
      msg->result = 0;
      return 1;
    default:
      return 0;
  }
}
