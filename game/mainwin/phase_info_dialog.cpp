/*
 * Shows a modal box describing one game phase and lets the player turn that message off. The phase
 * given to the constructor picks the title, the body text and the profile key; OnInitDialog builds
 * the controls, and OnCommand saves the checkbox or closes the box.
 */
#include "game/controls/picture_window_support.h"
#include "game/mainwin/phase_info_dialog.h"

#include <algorithm>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/state/environment.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Indexed directly by phase number, so the order here must follow the phase constants.
constexpr const char* kPhaseKeys[] = {"FaseStart", "FaseMissile", "FaseIncome", "FaseSupply",
                                      "FaseFill",  "FaseAction",  "FaseProduct"};
constexpr int kInterfaceFont = 6;  // 12 pixels

}  // namespace

NRXCPhaseInfoDialog::NRXCPhaseInfoDialog(ktCWindow* owner, int phase)
    : ktCModalDialog(kTemplate, owner, nullptr), phase_(phase) {}

const char* NRXCPhaseInfoDialog::Caption(int phase) {
  switch (phase) {
    case kPhaseIncome: return "収入フェイズ";
    case kPhaseSupply: return "補給フェイズ";
    case kPhaseFill: return "補充フェイズ";
    case kPhaseAction: return "行動フェイズ";
    case kPhaseProduction: return "生産フェイズ";
    default: return "";
  }
}

const char* NRXCPhaseInfoDialog::Text(int phase) {
  switch (phase) {
    case kPhaseIncome: return "【収入フェイズ】\n自国の建物から収入を得るフェイズです。\n軍資金は、部隊の補給/補充/修理/生産に使用します。";
    case kPhaseSupply: return "【補給フェイズ】\n自国の部隊に補給を行うフェイズです。\n燃料や弾薬の補給量に応じて、軍資金が消費されます。";
    case kPhaseFill: return "【補充フェイズ】\n自国の部隊を修理/補充するフェイズです。\n修理や補充の度合いに応じて、軍資金が消費されます。";
    case kPhaseAction: return "【行動フェイズ】\n自国の部隊を行動させるフェイズです。\n部隊の移動、戦闘や占領などを行う事が出来ます。";
    case kPhaseProduction:
      return "【生産フェイズ】\n自国の部隊を生産するフェイズです。\n「首都」｢空軍/陸軍/海軍」の基地で生産する事が出来ます。\n"
             "生産する兵器に応じて、軍資金が消費されます。";
    default: return "";
  }
}

int NRXCPhaseInfoDialog::OnInitDialog() {
  SetWindowTextA(handle, Caption(phase_));
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  // Without a game object the font stays null and the controls are still made.
  HFONT font = game ? game->GetFont(kInterfaceFont) : nullptr;
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 304, 72, 96, 24, kOkId, font);
  MakeDialogControl(handle, "Static", Text(phase_), SS_LEFT, 8, 8, 392, 56, kTextId, font);
  MakeDialogControl(handle, "Button", "以後このメッセージを表示しない", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 72, 238, 14,
              kNeverAgainId, font);

  // The constants give the client area, so the frame is added before centring. The OK button ends
  // at 304 + 96 = 400 and 72 + 24 = 96, leaving 8 pixels inside 408 x 104.
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, kClientHeight);
  const POINT at = CentredOnOwner(parent ? parent->GetHandle() : nullptr, outer.cx, outer.cy);
  SetWindowPos(handle, nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER);
  return 1;
}

int NRXCPhaseInfoDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    // Closing by the title bar gives the same result as OK.
    case WM_CLOSE:
      result = 1;
      Destroy();
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default:
      return 0;
  }
}

int NRXCPhaseInfoDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    // The OK button carries kOkId, so IDOK and IDCANCEL cover Enter and Esc from the dialog
    // manager.
    case IDOK:
    case IDCANCEL:
    case kOkId:
      result = 1;
      Destroy();
      return 1;
    case kNeverAgainId:
      if (phase_ >= kPhaseStart && phase_ < kPhaseCount)
        ktCProfile("Environment", kPhaseKeys[phase_]).WriteInt(IsDlgButtonChecked(handle, kNeverAgainId) == BST_CHECKED ? 0 : 1);
      return 1;
    default:
      return 0;
  }
}
