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
// The computer turn's think-progress window: open (wParam 1), close
// (wParam an event to set once the window is gone, or 0).
inline constexpr UINT kMsgThinkProgressOpen = WM_USER + 119;
inline constexpr UINT kMsgThinkProgressClose = WM_USER + 120;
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

// To the map window.
inline constexpr UINT kMsgMapStartGameView = WM_USER + 105;    // sets the map-ready event once
inline constexpr UINT kMsgMapRedraw = WM_USER + 106;           // wParam event or 0
inline constexpr UINT kMsgMapReinforcements = WM_USER + 108;   // wParam row × 65536 + column
inline constexpr UINT kMsgMapLevelChange = WM_USER + 115;      // wParam record, lParam event
inline constexpr UINT kMsgMapCentre = WM_USER + 119;           // wParam column, lParam row

// To the info panel.
inline constexpr UINT kMsgPanelRefresh = WM_USER + 105;
inline constexpr UINT kMsgPanelReset = WM_USER + 107;
inline constexpr UINT kMsgPanelShowTroop = WM_USER + 108;      // wParam side, lParam troop index
inline constexpr UINT kMsgPanelRefreshTroop = WM_USER + 109;
inline constexpr UINT kMsgPanelShowCell = WM_USER + 110;       // wParam column, lParam row
inline constexpr UINT kMsgPanelRefreshCell = WM_USER + 111;
inline constexpr UINT kMsgPanelRefreshSides = WM_USER + 115;
inline constexpr UINT kMsgPanelTerrainEffect = WM_USER + 118;  // wParam flag

// To the tool and list windows.
inline constexpr UINT kMsgToolRefresh = WM_USER + 105;         // wParam flag (troop list)
inline constexpr UINT kMsgToolShowSide = WM_USER + 107;        // wParam side or -1
inline constexpr UINT kMsgToolThinkPause = WM_USER + 125;

// Answers of the production question (IDYES, IDNO).
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

}  // namespace nrxc
