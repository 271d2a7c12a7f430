// The requests the phase thread and the rules engine send to the main
// window and its child windows, and what each carries. A ktCEvent passed
// with a request is set by the handler when it is done, after it stored its
// answer in the event's result.
#pragma once
#include "windows.h"

namespace nrxc {

// To the main window.
inline constexpr UINT kMsgQuitAfterBattle = WM_USER + 105;           // no parameters
inline constexpr UINT kMsgShowIncome = WM_USER + 113;                // answer: the reply event
inline constexpr UINT kMsgRestoreToolWindows = WM_USER + 116;        // no reply
inline constexpr UINT kMsgEndAutoPlay = WM_USER + 120;               // no reply
inline constexpr UINT kMsgThinkProgress = WM_USER + 121;             // wParam progress, lParam 1
inline constexpr UINT kMsgFillTroop = WM_USER + 141;                 // wParam request, lParam event
inline constexpr UINT kMsgSupplyTroop = WM_USER + 142;               // wParam order, lParam event
inline constexpr UINT kMsgResetView = WM_USER + 143;                 // no reply
inline constexpr UINT kMsgGameEnd = WM_USER + 148;                   // answer: the reply event
inline constexpr UINT kMsgGameEndClosed = WM_USER + 149;             // posted to itself
inline constexpr UINT kMsgBattleAnimation = WM_USER + 166;           // wParam side records, lParam "PlaySE"
inline constexpr UINT kMsgCarryOverDeployment = WM_USER + 182;       // answer: SignalAnswer
inline constexpr UINT kMsgAskProduction = WM_USER + 192;             // wParam event: 6 yes, 7 no
inline constexpr UINT kMsgPhaseLoopEnded = WM_USER + 194;            // no reply
inline constexpr UINT kMsgRefreshAll = WM_USER + 200;                // no reply
inline constexpr UINT kMsgRedrawAll = WM_USER + 201;                 // no reply
inline constexpr UINT kMsgPhaseDescription = WM_USER + 202;          // wParam event
inline constexpr UINT kMsgStartScenarioEntry = WM_USER + 203;        // from the title window
inline constexpr UINT kMsgShowTitle = WM_USER + 205;                 // no reply

// Answers of the production question (IDYES, IDNO).
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

}  // namespace nrxc
