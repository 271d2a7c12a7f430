/*
 * Shows the title picture as a map of scenario entries that can be hovered, selected and started
 * or resumed. Drawing goes into a back bitmap the size of the picture, and painting copies it to
 * the window with black around it. Entry and box rectangles are in picture coordinates; originX_
 * and originY_ shift them to client coordinates and are set by DrawBackground, which therefore has
 * to run before other drawing. A change of hover or selection erases the old highlights, stores
 * the new pair and draws again. Starting and resuming are only requested here, by messages posted
 * to the parent.
 */
#include "game/setup/main_menu_window.h"

#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/state_button.h"
#include "game/setup/new_game_dialog.h"
#include "game/setup/title_host.h"
#include "game/setup/tutorial_dialog.h"
#include "game/state/files/byte_stream.h"
#include "game/state/files/save_preview.h"
#include "game/state/files/saved_file_pair.h"
#include "game/state/files/saved_game_blocks.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/scenario_catalog.h"
#include "game/state/state_constants.h"

namespace {

// Palette-relative white, as the text is drawn on the picture.
constexpr COLORREF kTextColour = 0x02FFFFFF;
constexpr int kTitleFontHeight = 24, kLineFontHeight = 20, kLineHeight = 20, kLineStep = 27;
constexpr int kEntryPictureSize = 256;

// Null when the application's data object is not an NRXCGame.
NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The two ranges of first bytes of double-byte characters in Shift-JIS.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The caller owns the font and deletes it after selecting it out of the DC. A positive height is
// the height of the character cell, not of the letters alone.
HFONT TitleFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, nullptr);
}

RECT Offset(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}

}  // namespace

// Wraps by bytes, not by words. The text marks a line break with a backslash followed by the
// letter n, and empty text still gives one empty line.
std::vector<std::string> BreakEntryDescription(const std::string& text) {
  std::vector<std::string> lines(1);
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    // Double-byte characters are consumed whole further down, so a trail byte equal to the
    // backslash (0x5C) never reaches this test and cannot be mistaken for a break.
    if (text[i] == '\\' && i + 1 < n && text[i + 1] == 'n') {
      lines.emplace_back();
      i += 2;
      continue;
    }
    // A lead byte with its trail is one character of two bytes; a lead
    // byte that ends the text stands alone.
    const size_t size = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
    // Tested before appending, so a character is never split: with one byte left on the line, a
    // single-byte character still fits while a double-byte one opens the next line.
    if (lines.back().size() + size > size_t(NRXCMainMenuWindow::kLineBytes)) lines.emplace_back();
    lines.back().append(text, i, size);
    i += size;
  }
  if (lines.size() > size_t(NRXCMainMenuWindow::kLines)) lines.resize(size_t(NRXCMainMenuWindow::kLines));
  return lines;
}

NRXCMainMenuWindow::NRXCMainMenuWindow(ktCWindow* owner) : ktCWindow(kClassName, owner, 0) {
  background_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kMapSelectBackground);
  cells_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kMapSelectButtons);
  try {
    catalog_ = std::make_unique<NRXCScenarioCatalog>();
  } catch (ktCError* error) {
    // The catalogue's loader has shown its message: the map stays empty.
    ktCError::Take(error);
  }
  // WS_CLIPCHILDREN keeps the painting of the picture off the two buttons. CS_DBLCLKS is needed
  // for WM_LBUTTONDBLCLK to arrive at all, and without a class brush the background is left to
  // WM_ERASEBKGND.
  style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.style = CS_DBLCLKS;
  windowClass.hbrBackground = nullptr;
  title = "";
}

// The original bitmap goes back into the DC first, because GDI does not delete a bitmap that is
// still selected. Only pictures that were acquired are given back to the cache.
NRXCMainMenuWindow::~NRXCMainMenuWindow() {
  if (backDc_) {
    SelectObject(backDc_, oldBitmap_);
    DeleteDC(backDc_);
  }
  if (backBitmap_) DeleteObject(backBitmap_);
  if (background_) NRXCBitmapCache::Release(NRXCBitmapCache::kMapSelectBackground);
  if (cells_) NRXCBitmapCache::Release(NRXCBitmapCache::kMapSelectButtons);
}

bool NRXCMainMenuWindow::Create() {
  RECT client{0, 0, 0, 0};
  if (parent && parent->GetHandle()) GetClientRect(parent->GetHandle(), &client);
  x = 0;
  y = 0;
  width = client.right;
  height = client.bottom;
  if (!ktCWindow::Create()) return false;
  // A child made by the library is shown at once; this one shows itself
  // when it is drawn.
  ShowWindow(handle, SW_HIDE);
  // The window's DC serves as the model for the bitmap too: a new memory DC holds a monochrome
  // bitmap, and one made compatible with it would have no colours.
  HDC windowDc = GetDC(handle);
  backDc_ = CreateCompatibleDC(windowDc);
  // The back picture holds only the title picture: what lies around it is
  // black, painted as such (see PaintFromBack).
  backBitmap_ = CreateCompatibleBitmap(windowDc, kPictureWidth, kPictureHeight);
  ReleaseDC(handle, windowDc);
  oldBitmap_ = SelectObject(backDc_, backBitmap_);
  DrawBackground(client.right, client.bottom);
  DrawClearMarks();
  Invalidate(RECT{0, 0, kPictureWidth, kPictureHeight});

  auto* start = new NRXCMapSelectButton(this, 0, kStartId, 0, 0);
  auto* resume = new NRXCMapSelectButton(this, 1, kResumeId, 0, 0);
  start_ = start->GetHandle();
  resume_ = resume->GetHandle();
  EnableWindow(resume_, FALSE);
  PlaceButtons();
  UpdateButtons();

  // Brings back the selection stored in the profile, with -1 for none. Select can run the modal
  // tutorial dialog, so the handle is tested again afterwards.
  Select(ktCProfile("Environment", "ScenarioIdRoot").ReadInt(-1), ktCProfile("Environment", "ScenarioIdNode").ReadInt(-1));
  if (handle) {
    ShowWindow(handle, SW_SHOW);
    UpdateWindow(handle);
  }
  return handle != nullptr;
}

// Null without a catalogue, with nothing selected, or when the stored pair names no entry, as an
// outdated profile value may; callers have to test it.
const NRXCScenarioEntry* NRXCMainMenuWindow::Selected() const {
  return catalog_ ? catalog_->FindEntry(selectedType_, selectedNumber_) : nullptr;
}

RECT NRXCMainMenuWindow::EntryRect(const NRXCScenarioEntry& e) const {
  return RECT{e.left, e.top, e.left + e.width, e.top + e.height};
}

// Takes picture coordinates and copies that part of the clean backdrop over whatever was drawn
// there. Only the back picture changes; the caller invalidates the window.
void NRXCMainMenuWindow::Restore(const RECT& r) {
  if (!background_ || !background_->Handle()) return;
  ktCDC dc(backDc_);
  dc.DrawBitmap(originX_ + r.left, originY_ + r.top, background_->Handle(), &r);
}

void NRXCMainMenuWindow::Invalidate(const RECT& r) {
  const RECT client = Offset(r, originX_, originY_);
  InvalidateRect(handle, &client, FALSE);
}

// Starts the back picture afresh and wipes highlights, marks, text and entry picture, which the
// caller draws again. A client area 100 pixels wider than the picture gives originX_ 50, one 5
// pixels narrower gives -2. The viewport origin is the negative of this, so client x originX_
// falls on bitmap column 0.
void NRXCMainMenuWindow::DrawBackground(int cx, int cy) {
  // Truncating toward zero: a small client area gives a negative origin
  // and the picture is clipped at the left and top.
  originX_ = (cx - kPictureWidth) / 2;
  originY_ = (cy - kPictureHeight) / 2;
  // Everything drawn into the back picture is placed in client coordinates.
  SetViewportOrgEx(backDc_, -originX_, -originY_, nullptr);
  RECT all{0, 0, cx, cy};
  FillRect(backDc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  Restore(RECT{0, 0, kPictureWidth, kPictureHeight});
}

// Source and destination use the same coordinates in the copy, because the viewport of backDc_
// already takes off the origin.
void NRXCMainMenuWindow::PaintFromBack(HDC dc, const RECT& r) const {
  const RECT picture{originX_, originY_, originX_ + kPictureWidth, originY_ + kPictureHeight};
  RECT shown{};
  if (IntersectRect(&shown, &r, &picture))
    BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, backDc_, shown.left, shown.top,
           SRCCOPY);
  else
    shown = RECT{r.left, r.top, r.left, r.top};
  // The bands of r above, below, left and right of the picture.
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // If r misses the picture, shown is an empty rectangle at the top left corner of r: the second
  // band then covers all of r and the other three have no area.
  const RECT bands[] = {{r.left, r.top, r.right, shown.top},
                        {r.left, shown.bottom, r.right, r.bottom},
                        {r.left, shown.top, shown.left, shown.bottom},
                        {shown.right, shown.top, r.right, shown.bottom}};
  for (const RECT& band : bands)
    if (band.left < band.right && band.top < band.bottom) FillRect(dc, &band, black);
}

void NRXCMainMenuWindow::DrawClearMarks() {
  if (!catalog_) return;
  ktCBitmap* marks = NRXCBitmapCache::Acquire(NRXCBitmapCache::kComplete);
  if (!marks) return;
  ktCDC dc(backDc_);
  catalog_->DrawClearMarks(dc, marks->Handle(), originX_, originY_);
  NRXCBitmapCache::Release(NRXCBitmapCache::kComplete);
}

void NRXCMainMenuWindow::PlaceButtons() {
  SetWindowPos(start_, nullptr, originX_ + kStartAt.x, originY_ + kStartAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(resume_, nullptr, originX_ + kResumeAt.x, originY_ + kResumeAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Tutorial entries leave both buttons disabled, as they are run from their own dialog. The test
// for a saved game searches the save folder on each call, so this belongs to changes of selection,
// not to mouse moves.
void NRXCMainMenuWindow::UpdateButtons() {
  const NRXCScenarioEntry* entry = Selected();
  EnableWindow(start_, entry && !entry->IsTutorial());
  EnableWindow(resume_, entry && !entry->IsTutorial() && HasSavedGameOf(entry->type, entry->number));
  for (HWND button : {start_, resume_}) {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  }
}

// Goes through the save files of both kinds and stops at the first whose progress block names this
// entry as its origin. Without a game object the answer is false.
bool NRXCMainMenuWindow::HasSavedGameOf(int type, int number) {
  NRXCGame* game = Game();
  if (!game) return false;
  const std::string folder = NRXCNewGameDialog::SaveFolder();
  // Only the forms a game begun from the title screen is saved in.
  const char* separator = !folder.empty() && folder.back() != '\\' && folder.back() != '/' ? "\\" : "";
  for (int kind : {nrxc::kGameKindCampaign, nrxc::kGameKindScenario}) {
    const std::string mask = folder + separator + "*." + game->GetSaveExtension(kind, 1, 1);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(mask.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    bool match = false;
    do {
      // In a do-while loop, continue jumps to the condition, so skipping a folder or an unreadable
      // file still moves on to the next find result.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // Read quietly: a damaged file is told about when it is opened, not
      // at every look at the map.
      NRXCSavePreview preview;
      // Asks ReadSaveHeader for the progress block, which is decoded below.
      preview.wantProgress = true;
      try {
        const std::string path = nrxc::SavedFilePair::Recover(folder + separator + found.cFileName).game;
        if (!game->ReadSaveHeader(nrxc::ReadFileImage(path.c_str(), nrxc::saved_game::kMaxSaveFile), &preview)) continue;
      } catch (ktCError* error) {
        ktCError::Take(error);
        continue;
      }
      NRXCGameProgress progress;
      progress.FromBytes(preview.progress.data(), preview.progress.size());
      // The type and number count only if the game was begun from the scenario map.
      match = progress.fromScenarioMap == 1 && progress.originRoot == type && progress.originNode == number;
    } while (!match && FindNextFileA(find, &found));
    FindClose(find);
    if (match) return true;
  }
  return false;
}

// Takes client coordinates. Both outputs are set to -1 first, so they are defined even without a
// catalogue.
bool NRXCMainMenuWindow::EntryAt(int cx, int cy, int* type, int* number) const {
  *type = *number = -1;
  return catalog_ && catalog_->HitTest(cx - originX_, cy - originY_, type, number);
}

// Works from the current selection and hover, so it has to run before those fields change;
// afterwards the old places could no longer be found. It also wipes clear marks lying in these
// rectangles, which DrawHighlights puts back.
void NRXCMainMenuWindow::EraseHighlights() {
  if (!catalog_) return;
  if (selectedType_ != -1 || selectedNumber_ != -1) {
    if (const NRXCScenarioEntry* e = Selected()) {
      Restore(EntryRect(*e));
      Invalidate(EntryRect(*e));
    }
    const NRXCScenarioGroup* g = catalog_->FindGroup(selectedType_);
    if (g && !IsTutorialEntryType(selectedType_)) {
      const RECT icon{g->left, g->top, g->left + kGroupCellSize, g->top + kGroupCellSize};
      Restore(icon);
      Invalidate(icon);
    }
  }
  if (const NRXCScenarioEntry* e = catalog_->FindEntry(hoverType_, hoverNumber_)) {
    Restore(EntryRect(*e));
    Invalidate(EntryRect(*e));
  }
}

// Draws in layers: the group's icon, the hovered entry, the selected entry, then the clear marks
// on top.
void NRXCMainMenuWindow::DrawHighlights() {
  if (!catalog_ || !cells_ || !cells_->Handle()) return;
  ktCDC dc(backDc_);
  auto cell = [&](const NRXCScenarioEntry& e, int column) {
    // Tutorial entries share one row of the cell picture; the others have a row each, so index 3
    // starts at 3 * kCellRowStep.
    const int top = e.IsTutorial() ? kTutorialCellRow : kCellRowStep * e.index;
    const RECT source{column, top, column + e.width, top + e.height};
    dc.DrawBitmap(originX_ + e.left, originY_ + e.top, cells_->Handle(), &source);
  };
  const NRXCScenarioEntry* selected = Selected();
  if (selected && !IsTutorialEntryType(selectedType_)) {
    if (const NRXCScenarioGroup* g = catalog_->FindGroup(selectedType_)) {
      const RECT source{kGroupColumn, kGroupCellStep * g->number, kGroupColumn + kGroupCellSize,
                        kGroupCellStep * g->number + kGroupCellSize};
      dc.DrawBitmap(originX_ + g->left, originY_ + g->top, cells_->Handle(), &source);
    }
  }
  // An entry both hovered and selected gets only its selected look.
  if (hoverType_ != selectedType_ || hoverNumber_ != selectedNumber_)
    if (const NRXCScenarioEntry* hovered = catalog_->FindEntry(hoverType_, hoverNumber_)) cell(*hovered, kHoverColumn);
  if (selected) cell(*selected, kSelectedColumn);
  DrawClearMarks();
  Invalidate(RECT{0, 0, kPictureWidth, kPictureHeight});
}

// The boxes are restored first because the text is drawn without a background and would otherwise
// lie over the old text. With nothing selected they stay blank.
void NRXCMainMenuWindow::DrawEntryText() {
  Restore(kTitleBox);
  Restore(kDescriptionBox);
  shownLines_.clear();
  if (const NRXCScenarioEntry* e = Selected()) {
    shownLines_ = BreakEntryDescription(e->description);
    SetBkMode(backDc_, TRANSPARENT);
    SetTextColor(backDc_, kTextColour);
    HFONT font = TitleFont(kTitleFontHeight);
    HGDIOBJ old = SelectObject(backDc_, font);
    RECT box = Offset(kTitleBox, originX_, originY_);
    DrawTextA(backDc_, e->name.c_str(), -1, &box, DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(backDc_, old);
    DeleteObject(font);
    font = TitleFont(kLineFontHeight);
    old = SelectObject(backDc_, font);
    for (size_t i = 0; i < size_t(kLines); ++i) {
      // Lines start 27 pixels apart and are 20 high, so the third begins 54 below the top of the
      // box.
      const int top = kDescriptionBox.top + kLineStep * int(i);
      RECT line = Offset(RECT{kDescriptionBox.left, top, kDescriptionBox.right, top + kLineHeight}, originX_, originY_);
      const char* text = i < shownLines_.size() ? shownLines_[i].c_str() : "";
      DrawTextA(backDc_, text, -1, &line, DT_NOPREFIX | DT_SINGLELINE);
    }
    SelectObject(backDc_, old);
    DeleteObject(font);
  }
  Invalidate(kTitleBox);
  Invalidate(kDescriptionBox);
}

// The file name counts from 1 with at least two digits: index 0 loads hq_01.bmp, index 11
// hq_12.bmp. showsPicture_ turns true only once the picture has been drawn.
void NRXCMainMenuWindow::DrawEntryPicture() {
  Restore(kPictureBox);
  showsPicture_ = false;
  const NRXCScenarioEntry* e = Selected();
  if (e && !e->IsTutorial()) {
    char name[32];
    std::snprintf(name, sizeof name, "hq_%02d.bmp", int(e->index + 1));
    std::string path;
    BuildDataPath(path, name, kDataFolderBitmap);
    ktCBitmap picture;
    try {
      picture.LoadFile(path.c_str(), 0);
      const RECT source{0, 0, kEntryPictureSize, kEntryPictureSize};
      ktCDC dc(backDc_);
      dc.DrawBitmap(originX_ + kPictureBox.left, originY_ + kPictureBox.top, picture.Handle(), &source);
      showsPicture_ = true;
    } catch (ktCError* error) {
      // No picture of the entry: the box stays a plain panel.
      ktCError::Take(error);
    }
  }
  Invalidate(kPictureBox);
}

void NRXCMainMenuWindow::SetHover(int type, int number) {
  EraseHighlights();
  hoverType_ = type;
  hoverNumber_ = number;
  DrawHighlights();
}

// Erasing comes before the new pair is stored and drawing after it. For a tutorial entry the call
// goes on to run the modal dialog and returns only when that has closed.
void NRXCMainMenuWindow::Select(int type, int number) {
  EraseHighlights();
  selectedType_ = type;
  selectedNumber_ = number;
  DrawHighlights();
  DrawEntryText();
  DrawEntryPicture();
  UpdateButtons();
  if (!IsTutorialEntryType(type)) return;
  // Paints the new selection now, so that it is visible behind the dialog.
  UpdateWindow(handle);
  RunTutorialDialog();
  // A tutorial entry never stays selected.
  Select(-1, -1);
}

void NRXCMainMenuWindow::RunTutorialDialog() {
  NRXCTutorialDialog dialog(this, originX_, originY_);
  dialog.DoModal();
  if (dialog.result != 1) return;
  const NRXCScenarioEntry* entry = dialog.ChosenEntry();
  if (!entry) return;
  if (dialog.ResumeChosen())
    RequestResume(entry->type, entry->number);
  else
    RequestStart(*entry);
}

// The message carries only type and number, so the file is handed to the host before it is posted.
// Posting lets the current handler return before the parent acts on the request.
void NRXCMainMenuWindow::RequestStart(const NRXCScenarioEntry& entry) {
  auto* host = dynamic_cast<NRXCTitleHost*>(parent);
  if (!host) return;
  host->SetTitleScenarioFile(entry.file);
  PostMessageA(parent->GetHandle(), nrxc::kMsgStartScenarioEntry, WPARAM(entry.type), LPARAM(entry.number));
}

void NRXCMainMenuWindow::RequestResume(int type, int number) {
  if (parent) PostMessageA(parent->GetHandle(), nrxc::kMsgResumeScenarioEntry, WPARAM(type), LPARAM(number));
}

// DrawBackground comes first, since it sets the new origin and clears the picture; the layers and
// buttons then follow at their new places.
void NRXCMainMenuWindow::Resize(int cx, int cy) {
  if (!handle) return;
  DrawBackground(cx, cy);
  DrawHighlights();
  DrawEntryText();
  DrawEntryPicture();
  PlaceButtons();
  SetWindowPos(handle, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

int NRXCMainMenuWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      RECT client{};
      GetClientRect(handle, &client);
      PaintFromBack(dc, client);
      EndPaint(handle, &ps);
      return 1;
    }
    // Covers the exposed area at once from the back picture. The area is then invalidated again
    // without erasing, so WM_PAINT still follows and no second erase is asked for.
    case WM_ERASEBKGND: {
      RECT r;
      if (!GetUpdateRect(handle, &r, FALSE)) return 0;
      PaintFromBack(reinterpret_cast<HDC>(msg->wParam), r);
      InvalidateRect(handle, &r, FALSE);
      msg->result = 1;
      return 1;
    }
    case WM_MOUSEMOVE: {
      if (!catalog_) return 0;
      int type, number;
      EntryAt(LOWORD(msg->lParam), HIWORD(msg->lParam), &type, &number);
      // Redraws only when the pointer enters another entry or leaves one, not at each move.
      if (type != hoverType_ || number != hoverNumber_) {
        SetHover(type, number);
        UpdateWindow(handle);
      }
      // Moving over the map takes the keyboard focus away from the two buttons.
      const HWND focus = GetFocus();
      if (focus && (focus == start_ || focus == resume_)) SetFocus(handle);
      return 1;
    }
    // Selects the entry last hovered instead of testing the click position. A click on the
    // selected entry does nothing, which spares the redraw and the search for saves.
    case WM_LBUTTONDOWN:
      if (catalog_ && catalog_->FindEntry(hoverType_, hoverNumber_) &&
          (hoverType_ != selectedType_ || hoverNumber_ != selectedNumber_)) {
        Select(hoverType_, hoverNumber_);
        UpdateWindow(handle);
      }
      return 1;
    // The first click has already selected the entry, so the double click starts it only if the
    // pointer is still on the selected one.
    case WM_LBUTTONDBLCLK: {
      const NRXCScenarioEntry* e = Selected();
      int type, number;
      if (e && EntryAt(LOWORD(msg->lParam), HIWORD(msg->lParam), &type, &number) && type == e->type &&
          number == e->number)
        RequestStart(*e);
      return 1;
    }
    default:
      return 0;
  }
}

int NRXCMainMenuWindow::OnCommand(ktCMessage*, int id, int) {
  const NRXCScenarioEntry* e = Selected();
  if (id == kStartId) {
    if (e) RequestStart(*e);
    return 1;
  }
  if (id == kResumeId) {
    if (e) RequestResume(e->type, e->number);
    return 1;
  }
  return 0;
}
