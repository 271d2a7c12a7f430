#include "game/setup/tutorial_dialog.h"

#include <algorithm>

#include "classlib/app.h"
#include "classlib/control_messages.h"
#include "classlib/error.h"
#include "game/controls/picture_panels.h"
#include "game/setup/main_menu_window.h"
#include "game/state/files/scenario_file.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kRowFont = 4;  // 14 pixels
constexpr size_t kCampaignStyleAt = 2487;
constexpr int kButtonWidth = 80, kButtonHeight = 22;

HFONT RowFont() {
  NRXCGame* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  return game ? game->GetFont(kRowFont) : nullptr;
}

// The title style of a tutorial campaign: the last byte of its record.
int CampaignStyle(const std::string& file) {
  std::string path;
  BuildDataPath(path, file.c_str(), kDataFolderTutorial);
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  if (!NRXCCampaignFile::ReadRecord(path.c_str(), record)) return NRXCTutorialDialog::kUnreadStyle;
  return record[kCampaignStyleAt];
}

}  // namespace

NRXCTutorialDialog::NRXCTutorialDialog(ktCWindow* parentWindow, int originX, int originY)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), originX_(originX), originY_(originY) {
  try {
    NRXCScenarioCatalog catalog;
    catalog.GetTutorialEntries(entries_);
  } catch (ktCError* error) {
    // The catalogue's loader has told why: the list stays empty.
    ktCError::Take(error);
  }
  if (entries_.size() > size_t(kMaxRows)) entries_.resize(size_t(kMaxRows));
}

int NRXCTutorialDialog::Rows() const { return static_cast<int>(entries_.size()); }

const NRXCScenarioEntry* NRXCTutorialDialog::ChosenEntry() const {
  return chosen_ >= 0 && chosen_ < Rows() ? &entries_[size_t(chosen_)] : nullptr;
}

int NRXCTutorialDialog::OnInitDialog() {
  const int n = Rows();
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, kRowHeight * n + 46);
  POINT at{originX_, originY_};
  if (parent && parent->GetHandle()) ClientToScreen(parent->GetHandle(), &at);
  MoveInWorkArea(at.x, at.y, outer.cx, outer.cy, 1, 1);
  SetWindowTextA(handle, kCaption);
  HFONT font = RowFont();
  for (int i = 0; i < n; ++i) {
    const NRXCScenarioEntry& e = entries_[size_t(i)];
    auto* row = new NRXCTitlePanel(this, kFirstRowId + i, 8, 8 + kRowHeight * i, BS_OWNERDRAW | WS_TABSTOP);
    row->focusToParent = 1;
    row->SetStyle(CampaignStyle(e.file), 0);
    row->SetText(e.name.c_str());
    SetWindowTextA(row->GetHandle(), e.name.c_str());
    if (font) SendMessageA(row->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    row->Draw();
  }
  const int buttons = kRowHeight * n + 16;
  struct Button {
    const char* text;
    int id, x;
    DWORD style;
  };
  static constexpr Button kButtons[] = {{"閉じる", kCloseId, 226, 0},
                                        {"ｹﾞｰﾑ開始", kStartId, 8, WS_DISABLED},
                                        {"ｹﾞｰﾑ再開", kResumeId, 96, WS_DISABLED}};
  for (const Button& b : kButtons) {
    HWND button = MakeDialogControl(handle, "Button", b.text, BS_PUSHBUTTON | WS_TABSTOP | b.style, b.x, buttons,
                                    kButtonWidth, kButtonHeight, b.id, font);
    // Every control reports its focus: the close button's report clears
    // the choice.
    if (auto* control = dynamic_cast<ktCControl*>(ktCWindow::FromHandle(button))) control->focusToParent = 1;
  }
  return 1;
}

void NRXCTutorialDialog::Choose(int row) {
  chosen_ = row;
  const NRXCScenarioEntry* e = ChosenEntry();
  EnableWindow(GetDlgItem(handle, kStartId), e != nullptr);
  EnableWindow(GetDlgItem(handle, kResumeId), e && NRXCMainMenuWindow::HasSavedGameOf(e->type, e->number));
}

void NRXCTutorialDialog::Confirm(int resume) {
  if (!ChosenEntry()) return;
  resumeFlag_ = resume;
  result = 1;
  Destroy();
}

int NRXCTutorialDialog::OnMessage(ktCMessage* msg) {
  if (msg->message == kMsgControlFocusGained) {
    auto* control = reinterpret_cast<ktCControl*>(msg->lParam);
    const int id = control && control->GetHandle() ? GetDlgCtrlID(control->GetHandle()) : 0;
    if (id >= kFirstRowId && id < kFirstRowId + Rows())
      Choose(id - kFirstRowId);
    else if (id == kCloseId)
      Choose(-1);
    return 1;
  }
  if (msg->message != WM_CLOSE) return 0;
  result = 0;
  Destroy();
  return 1;
}

int NRXCTutorialDialog::OnCommand(ktCMessage*, int id, int code) {
  if (id >= kFirstRowId && id < kFirstRowId + Rows()) {
    if (code == BN_DOUBLECLICKED) Confirm(0);
    return 1;
  }
  switch (id) {
    case kStartId:
      Confirm(0);
      return 1;
    case kResumeId:
      Confirm(1);
      return 1;
    case kCloseId:
    case IDCANCEL:
      result = 0;
      Destroy();
      return 1;
    case IDOK:
      return 1;
    default:
      return 0;
  }
}
