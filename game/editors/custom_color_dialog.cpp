/*
 * Lets the player turn the hue of each custom colour and see the result before it is used. Three
 * copies matter: the game's colours, the dialog's rows_, and edited_, the one row under change.
 * Selecting an entry loads edited_ from rows_, the track bar and the edit box change it, Apply
 * puts it into rows_, and OK hands all rows to the game and saves them. NRXCColorPreviews holds
 * the pictures, and the buttons only borrow its bitmap handles. The flag ready_ keeps the two hue
 * controls from answering each other.
 */
#include "game/editors/custom_color_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "classlib/app.h"
#include "classlib/control.h"
#include "classlib/edit.h"
#include "classlib/error.h"
#include "game/editors/color_button.h"
#include "game/editors/color_previews.h"
#include "game/editors/custom_color_window.h"
#include "game/state/game.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr int kTickEvery = 15;
constexpr int kHueDigits = 3;
constexpr int kLabelWidth = 64, kLabelHeight = 12;
constexpr int kGridStepX = 72, kGridStepY = 86, kGridLeft = 8, kGridTop = 8;

constexpr const char* kEntryLabels[NRXCColorPreviews::kEntryCount] = {
    "迎撃：味方", "迎撃：敵", "ECM：味方", "ECM：敵", "BLUE", "RED", "GREEN", "YELLOW", "PURPLE", "CYAN", "ORANGE",
    "MAGENTA"};

}  // namespace

const char* NRXCCustomColorDialog::EntryLabel(int entry) {
  return entry >= 0 && entry < NRXCColorPreviews::kEntryCount ? kEntryLabels[entry] : "";
}

NRXCCustomColorDialog::NRXCCustomColorDialog(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      previews_(std::make_unique<NRXCColorPreviews>()) {
  // The dialog works on its own copy of the rows, so cancelling has nothing to undo. Without a
  // game it starts from the defaults.
  for (int i = 0; i < NRXCCustomColors::kRowCount; ++i)
    rows_[i] = game_ ? game_->Master().customColors.Row(i) : NRXCCustomColors::DefaultRow(i);
  // Loaded before any entry picture is made, because those are recoloured from the images read
  // here. The dialog has no window yet, so the message belongs to the owner.
  if (ktCErrorPtr error = previews_->Load())
    error->Show(owner_ ? owner_->GetHandle() : nullptr, nullptr);
  for (int e = 0; e < NRXCColorPreviews::kEntryCount; ++e) previews_->MakeEntryPicture(e, rows_[e].hue);
  previews_->CopyEntryToSample(0);
}

NRXCCustomColorDialog::~NRXCCustomColorDialog() = default;

NRXCColorButton* NRXCCustomColorDialog::Button(int buttonId) const {
  // GetDlgItem finds only direct children: the grid buttons are children of the panel, the three
  // preview buttons of the dialog itself. The result is null for a button not yet made, which
  // callers test.
  HWND holder = buttonId >= kFirstGridId && buttonId < kFirstGridId + kGridCount && panel_ ? panel_->GetHandle() : handle;
  return dynamic_cast<NRXCColorButton*>(ktCWindow::FromHandle(GetDlgItem(holder, buttonId)));
}

void NRXCCustomColorDialog::Repaint(int buttonId) {
  if (NRXCColorButton* b = Button(buttonId)) InvalidateRect(b->GetHandle(), nullptr, FALSE);
}

int NRXCCustomColorDialog::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  // An offset from the owner's client origin; without an owner it is taken as a screen position.
  POINT at{50, 100};
  if (owner_ && owner_->GetHandle()) ClientToScreen(owner_->GetHandle(), &at);
  SetWindowPos(handle, nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  HFONT font = game_ ? game_->GetFont(kInterfaceFont) : nullptr;
  auto own = [font](ktCWindow* w) {
    w->heapOwned = 1;
    if (font && w->GetHandle()) SendMessageA(w->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  };

  auto* tabs = new ktCTabControl(this, kTabId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER);
  tabs->CreateAt(ktCWindowRect{0, 0, 304, 208});
  own(tabs);
  const char* names[] = {"部隊/建物/国境線", "迎撃/ECM"};
  for (int i = 0; i < 2; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(names[i]);
    SendMessageA(tabs->GetHandle(), TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }

  panel_ = new NRXCCustomColorWindow(this, 4, 24, 296, 180);
  panel_->heapOwned = 1;
  // The panel and the tab control are siblings that overlap, so the panel has to be raised above
  // the tab's page.
  SetWindowPos(panel_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int i = 0; i < kGridCount; ++i) {
    // Labels and grid buttons are made hidden at the origin; ShowTab gives them their places,
    // texts and overlays.
    auto* label = new ktCStatic(panel_, kFirstLabelId + i, WS_CHILD | SS_CENTER);
    label->CreateAt(ktCWindowRect{0, 0, kLabelWidth, kLabelHeight});
    own(label);
    auto* grid = new NRXCColorButton(panel_, kFirstGridId + i, 0, 0);
    grid->heapOwned = 1;
    grid->base = previews_->Base();
  }
  struct Preview {
    int id, x;
    HBITMAP base, overlay;
  };
  // The building and border surfaces are complete pictures and need no overlay. The sample is laid
  // over the same base as the grid buttons.
  const Preview previews[] = {{kSampleId, 312, previews_->Base(), previews_->Sample()},
                              {kBuildingId, 376, previews_->BuildingSurface(), nullptr},
                              {kBorderId, 440, previews_->BorderSurface(), nullptr}};
  for (const Preview& p : previews) {
    auto* b = new NRXCColorButton(this, p.id, p.x, 24);
    b->heapOwned = 1;
    b->base = p.base;
    b->overlay = p.overlay;
    ShowWindow(b->GetHandle(), SW_SHOW);
    // Previews are only looked at: disabled, they take no clicks and send no commands.
    EnableWindow(b->GetHandle(), FALSE);
  }

  auto* bar = new ktCTrackBar(this, kHueBarId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS);
  bar->CreateAt(ktCWindowRect{312, 92, 180, 20});
  own(bar);
  SendMessageA(bar->GetHandle(), TBM_SETRANGE, FALSE, MAKELPARAM(0, kMaxHue));
  SendMessageA(bar->GetHandle(), TBM_SETTICFREQ, kTickEvery, 0);
  auto* edit = new ktCEdit(this, kHueEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
  edit->exStyle |= WS_EX_CLIENTEDGE;
  edit->SetAcceptChars("0123456789");
  edit->CreateAt(ktCWindowRect{492, 92, 28, 20});
  own(edit);
  SendMessageA(edit->GetHandle(), EM_LIMITTEXT, kHueDigits, 0);

  struct Push {
    int id;
    const char* text;
    int x, y, h;
  };
  const Push pushes[] = {{kResetId, "初期化", 346, 120, 20},
                         {kApplyId, "適用", 442, 120, 20},
                         {kOkId, "OK", 346, 216, 22},
                         {kCancelId, "ｷｬﾝｾﾙ", 442, 216, 22}};
  for (const Push& p : pushes) {
    auto* b = new ktCPushButton(this, p.id, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    b->CreateWithText(p.text, ktCWindowRect{p.x, p.y, 80, p.h});
    own(b);
  }
  // Comes last because it reaches into the panel, the preview buttons and, through SelectEntry,
  // both hue controls.
  ShowTab(tab_);
  return 1;
}

int NRXCCustomColorDialog::GridEntry(int gridIndex) const {
  // The same grid buttons serve both tabs: button 3 is entry 3 on the coverage tab and entry 3 + 4
  // = 7 on the side tab.
  return tab_ == kCoverageTab ? gridIndex : gridIndex + NRXCColorPreviews::kFirstSideEntry;
}

void NRXCCustomColorDialog::ShowTab(int tab) {
  tab_ = tab;
  HWND holder = panel_ ? panel_->GetHandle() : nullptr;
  // All are hidden first, since the coverage tab uses only four of them and would leave the rest
  // of the side tab standing.
  for (int i = 0; i < kGridCount; ++i) {
    ShowWindow(GetDlgItem(holder, kFirstLabelId + i), SW_HIDE);
    ShowWindow(GetDlgItem(holder, kFirstGridId + i), SW_HIDE);
  }
  const bool sides = tab == kSideTab;
  // Coverage marks have no building or border, so on their tab these two show an empty frame.
  for (int id : {kBuildingId, kBorderId})
    if (NRXCColorButton* b = Button(id)) b->SetShowImages(sides);
  const int count = sides ? kGridCount : NRXCColorPreviews::kFirstSideEntry;
  const int columns = sides ? 4 : 2;
  for (int i = 0; i < count; ++i) {
    const int e = GridEntry(i);
    // On the side tab i = 5 falls in column 1, row 1: x = 72 + 8 = 80, y = 86 + 8 = 94. The button
    // goes 14 lower, at 108, to clear the label's 12 pixels.
    const int x = (i % columns) * kGridStepX + kGridLeft, y = (i / columns) * kGridStepY + kGridTop;
    HWND label = GetDlgItem(holder, kFirstLabelId + i);
    SetWindowTextA(label, EntryLabel(e));
    SetWindowPos(label, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(label, SW_SHOW);
    if (NRXCColorButton* b = Button(kFirstGridId + i)) {
      // Set again on every tab change, because the same button now stands for another entry.
      b->overlay = previews_->Entry(e);
      b->selected = e == entry_;
      SetWindowPos(b->GetHandle(), nullptr, x, y + 14, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(b->GetHandle(), SW_SHOW);
      InvalidateRect(b->GetHandle(), nullptr, FALSE);
    }
  }
  // Also renews the sample, the previews and the hue controls. entry_ must already belong to the
  // tab shown, otherwise no grid button is marked.
  SelectEntry(entry_);
}

void NRXCCustomColorDialog::SelectEntry(int entry) {
  entry_ = entry;
  // A hue changed but not applied to the previous entry is dropped here.
  edited_ = rows_[entry];
  for (int i = 0; i < kGridCount; ++i)
    if (NRXCColorButton* b = Button(kFirstGridId + i)) b->SetSelected(GridEntry(i) == entry);
  // The entry's picture already carries the hue of its row, so a copy is enough and nothing is
  // recoloured.
  previews_->CopyEntryToSample(entry);
  Repaint(kSampleId);
  if (tab_ == kSideTab) {
    previews_->DrawBuilding(edited_.hue);
    Repaint(kBuildingId);
    previews_->DrawBorder(edited_.hue);
    Repaint(kBorderId);
  }
  SetHueControls();
}

void NRXCCustomColorDialog::SetHueControls() {
  // SetDlgItemInt makes the edit box send EN_UPDATE before it returns. With ready_ false
  // OnHueEdited ignores it and does not take the change for typing.
  ready_ = false;
  SendMessageA(GetDlgItem(handle, kHueBarId), TBM_SETPOS, TRUE, edited_.hue);
  SetDlgItemInt(handle, kHueEditId, UINT(edited_.hue), FALSE);
  ready_ = true;
}

void NRXCCustomColorDialog::UpdatePreviews() {
  previews_->DrawSample(entry_, edited_.hue);
  Repaint(kSampleId);
  // The other two previews belong to sides only and are not shown on the coverage tab.
  if (tab_ != kSideTab) return;
  previews_->DrawBuilding(edited_.hue);
  Repaint(kBuildingId);
  previews_->DrawBorder(edited_.hue);
  Repaint(kBorderId);
}

void NRXCCustomColorDialog::OnHueScrolled(int code) {
  // TB_ENDTRACK only reports that the movement is over; the positions came with the earlier codes.
  if (code == TB_ENDTRACK || !ready_) return;
  // Asked from the bar, because only the thumb codes carry a position in the message.
  edited_.hue = int16_t(SendMessageA(GetDlgItem(handle, kHueBarId), TBM_GETPOS, 0, 0));
  ready_ = false;
  SetDlgItemInt(handle, kHueEditId, UINT(edited_.hue), FALSE);
  ready_ = true;
  UpdatePreviews();
}

void NRXCCustomColorDialog::OnHueEdited() {
  if (!ready_) return;
  char text[8] = {};
  GetDlgItemTextA(handle, kHueEditId, text, sizeof text);
  const int typed = int(std::strtol(text, nullptr, 10));
  // Empty text reads as 0. Text such as 007 is left as typed, since its value 7 lies in the range,
  // while the bar and edited_ take 7.
  const int hue = typed < 0 ? 0 : (typed > kMaxHue ? kMaxHue : typed);
  ready_ = false;
  // Empty text stays empty; a value beyond the range is shown clamped.
  if (hue != typed) SetDlgItemInt(handle, kHueEditId, UINT(hue), FALSE);
  SendMessageA(GetDlgItem(handle, kHueBarId), TBM_SETPOS, TRUE, hue);
  ready_ = true;
  edited_.hue = int16_t(hue);
  UpdatePreviews();
}

void NRXCCustomColorDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCCustomColorDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  if (commandId >= kFirstGridId && commandId < kFirstGridId + kGridCount) {
    // Clicks on grid buttons arrive here through the panel's kMsgCommand; the tab decides which
    // entry the button means.
    SelectEntry(GridEntry(commandId - kFirstGridId));
    return 1;
  }
  switch (commandId) {
    case kHueEditId:
      if (code == EN_UPDATE) OnHueEdited();
      return 1;
    case kResetId:
      // Changes only the row being edited: the default has to be applied before OK will store it.
      edited_ = NRXCCustomColors::DefaultRow(entry_);
      UpdatePreviews();
      SetHueControls();
      return 1;
    case kApplyId:
      rows_[entry_] = edited_;
      // The sample already shows edited_, so its picture is copied instead of recoloured again.
      previews_->CopySampleToEntry(entry_);
      // The reverse of GridEntry: on the side tab entry 7 is grid button 7 - 4 = 3.
      Repaint(kFirstGridId + (tab_ == kCoverageTab ? entry_ : entry_ - NRXCColorPreviews::kFirstSideEntry));
      return 1;
    case kOkId:
      if (game_) {
        // Takes rows_, not edited_, so a hue that was never applied is not stored. All rows are
        // set before Save, which may throw.
        for (int i = 0; i < NRXCCustomColors::kRowCount; ++i) game_->Master().customColors.SetRow(i, rows_[i]);
        try {
          game_->Master().customColors.Save();
        } catch (ktCError* e) {
          // The colours are in use all the same; the file keeps the old ones.
          ktCError::ShowAndDelete(e, handle);
        }
      }
      // Reached after a failed save as well; only the message shown before it differs.
      End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    default:
      return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCCustomColorDialog::OnNotify(ktCMessage*, int controlId, NMHDR* header) {
  if (controlId != kTabId || !header || header->code != TCN_SELCHANGE) return 0;
  const int tab = int(SendMessageA(GetDlgItem(handle, kTabId), TCM_GETCURSEL, 0, 0));
  // Each tab opens on its first entry, 0 or 4. This must be set before ShowTab, which marks and
  // selects entry_.
  entry_ = tab == kCoverageTab ? 0 : NRXCColorPreviews::kFirstSideEntry;
  ShowTab(tab == kCoverageTab ? kCoverageTab : kSideTab);
  // The two tabs place their buttons differently, so the panel is erased as well as repainted.
  if (panel_) InvalidateRect(panel_->GetHandle(), nullptr, TRUE);
  return 1;
}

int NRXCCustomColorDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
      End(0);
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_HSCROLL:
      // A track bar reports through WM_HSCROLL with its own handle in lParam, which tells it from
      // other scroll sources.
      if (reinterpret_cast<HWND>(msg->lParam) == GetDlgItem(handle, kHueBarId)) OnHueScrolled(LOWORD(msg->wParam));
      return 0;
    case NRXCCustomColorWindow::kMsgCommand: {
      // Rebuilt as a WM_COMMAND, so that the panel's children and the dialog's own controls share
      // one OnCommand.
      ktCMessage command{WM_COMMAND, msg->wParam, msg->lParam, 0};
      return OnCommand(&command, LOWORD(msg->wParam), HIWORD(msg->wParam));
    }
    default:
      return 0;
  }
}
