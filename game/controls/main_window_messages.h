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

// The rest of the main window's requests, by sender: the battle film, the
// tool window, the info panel, the list and information windows closing,
// the computer's turn and the title window.
inline constexpr UINT kMsgBattleShowDone = WM_USER + 3;              // from the battle film
inline constexpr UINT kMsgPlayBgm = WM_USER + 106;                   // wParam track, lParam loop
inline constexpr UINT kMsgCloseLandList = WM_USER + 108;
inline constexpr UINT kMsgCloseLandMoveList = WM_USER + 110;
inline constexpr UINT kMsgCloseWeaponList = WM_USER + 112;
inline constexpr UINT kMsgCloseRuleInfo = WM_USER + 115;
inline constexpr UINT kMsgCloseTool = WM_USER + 118;
// The computer turn's think-progress window: open (wParam its kind), close
// (wParam an event to set once the window is gone, or 0; also the end of
// a delegated turn).
inline constexpr UINT kMsgOpenThinkProgress = WM_USER + 119;
inline constexpr UINT kMsgCloseThinkProgress = WM_USER + 120;
inline constexpr UINT kMsgToggleTroopList = WM_USER + 122;
inline constexpr UINT kMsgToggleCountryInfo = WM_USER + 123;
inline constexpr UINT kMsgToggleConditionInfo = WM_USER + 124;
inline constexpr UINT kMsgToggleRuleInfo = WM_USER + 125;
inline constexpr UINT kMsgSetZoom = WM_USER + 126;                   // wParam cell size 16, 32, 48
inline constexpr UINT kMsgToggleHexFrame = WM_USER + 127;
inline constexpr UINT kMsgToggleVisualMap = WM_USER + 128;
inline constexpr UINT kMsgToggleAllLabels = WM_USER + 129;
inline constexpr UINT kMsgToggleWeaponList = WM_USER + 131;
inline constexpr UINT kMsgToggleLandList = WM_USER + 132;
inline constexpr UINT kMsgEndActionPhase = WM_USER + 133;
inline constexpr UINT kMsgEndTurn = WM_USER + 134;
inline constexpr UINT kMsgSelectNextTroop = WM_USER + 135;
inline constexpr UINT kMsgSelectNextBuilding = WM_USER + 136;
inline constexpr UINT kMsgCloseTroopList = WM_USER + 138;
inline constexpr UINT kMsgCloseCountryInfo = WM_USER + 140;
inline constexpr UINT kMsgCloseConditionInfo = WM_USER + 145;
inline constexpr UINT kMsgCloseSenkaInfo = WM_USER + 147;
inline constexpr UINT kMsgOpenWeaponInfo = WM_USER + 151;            // wParam weapon key
inline constexpr UINT kMsgCloseWeaponInfo = WM_USER + 152;           // wParam window number
inline constexpr UINT kMsgToggleSearchLayer = WM_USER + 153;         // wParam layer 0-5
inline constexpr UINT kMsgToggleTroopLayer = WM_USER + 154;          // wParam layer 0-5
inline constexpr UINT kMsgResumeThinking = WM_USER + 156;
inline constexpr UINT kMsgToggleEcmBit = WM_USER + 158;              // wParam bit 0-2
inline constexpr UINT kMsgToggleInterceptionBit = WM_USER + 159;     // wParam bit 0-2
inline constexpr UINT kMsgCloseLandTransportList = WM_USER + 162;
inline constexpr UINT kMsgEndDelegation = WM_USER + 163;
inline constexpr UINT kMsgCloseLandAvoidList = WM_USER + 165;
inline constexpr UINT kMsgCloseDestroyTroopList = WM_USER + 169;
inline constexpr UINT kMsgBeginAutoMoveSelection = WM_USER + 178;
inline constexpr UINT kMsgStartMultiSelection = WM_USER + 179;
inline constexpr UINT kMsgApplyAutoMove = WM_USER + 180;             // wParam flag, lParam two 16-bit values
inline constexpr UINT kMsgCancelSelection = WM_USER + 181;
inline constexpr UINT kMsgCampaignDeployDone = WM_USER + 183;        // wParam answer
inline constexpr UINT kMsgCloseHistory = WM_USER + 185;
inline constexpr UINT kMsgToggleHistoryOption = WM_USER + 186;
inline constexpr UINT kMsgToggleTroopListOption = WM_USER + 187;
inline constexpr UINT kMsgToggleLandListOption = WM_USER + 188;
inline constexpr UINT kMsgFanfareStart = WM_USER + 189;
inline constexpr UINT kMsgFanfareEnd = WM_USER + 190;
inline constexpr UINT kMsgCloseAutoMoveSet = WM_USER + 191;
inline constexpr UINT kMsgRunAllAutoMoves = WM_USER + 193;
inline constexpr UINT kMsgCloseWinInfo = WM_USER + 197;
inline constexpr UINT kMsgToggleBorder = WM_USER + 198;
inline constexpr UINT kMsgToggleSupplyLine = WM_USER + 199;
inline constexpr UINT kMsgResumeScenarioEntry = WM_USER + 204;       // from the title window

// To the battle film's two windows: close, and start the show's clock
// (sent, so that each window starts it on its own thread).
inline constexpr UINT kMsgBattleWindowClose = WM_USER + 1;
inline constexpr UINT kMsgBattleWindowRewind = WM_USER + 2;

// To the think-progress window.
inline constexpr UINT kMsgThinkResume = WM_USER + 106;
inline constexpr UINT kMsgThinkPauseLook = WM_USER + 107;

// Main window timers: the deferred end-of-game screens and the hand-back
// of the map lock after menu handling.
inline constexpr UINT_PTR kTimerGameResult = 1;
inline constexpr UINT_PTR kTimerMenuUnlock = 4;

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
inline constexpr UINT kMsgPanelPlacement = WM_USER + 119;      // fixed or left-side setting changed

// To the troop lists.
inline constexpr UINT kMsgTroopListRefresh = WM_USER + 105;    // wParam flag (troop list)
inline constexpr UINT kMsgTroopListShowSide = WM_USER + 107;   // wParam side or -1

// Answers of the production question (IDYES, IDNO).
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

}  // namespace nrxc

namespace nrxc {

// The info panel's layout after the main window changed size, and the end
// of a game's view.
inline constexpr UINT kMsgPanelLayout = WM_USER + 106;
inline constexpr UINT kMsgPanelGameEnded = WM_USER + 112;

// To the tool window, which brings its buttons up to date: the zoom
// buttons, the end buttons at a phase change; a list or information window
// it has a button for has opened or closed; a map overlay was switched; the
// production phase began; the end buttons go down or come back up (the
// action phase's end with rule 33, the turn's end, both around an
// automatic-move selection); the window buttons after a pause of thinking.
inline constexpr UINT kMsgToolZoomChanged = WM_USER + 105;
inline constexpr UINT kMsgToolPhaseChanged = WM_USER + 106;
inline constexpr UINT kMsgToolWeaponListShown = WM_USER + 107;
inline constexpr UINT kMsgToolLandListShown = WM_USER + 108;
inline constexpr UINT kMsgToolCountryInfoShown = WM_USER + 109;
inline constexpr UINT kMsgToolTroopListShown = WM_USER + 110;
inline constexpr UINT kMsgToolConditionInfoShown = WM_USER + 111;
inline constexpr UINT kMsgToolRuleInfoShown = WM_USER + 112;
inline constexpr UINT kMsgToolLabelsChanged = WM_USER + 113;
inline constexpr UINT kMsgToolHexFrameFlipped = WM_USER + 114;
inline constexpr UINT kMsgToolVisualMapFlipped = WM_USER + 115;
inline constexpr UINT kMsgToolProductionPhase = WM_USER + 116;
inline constexpr UINT kMsgToolPhaseEndRefused = WM_USER + 117;
inline constexpr UINT kMsgToolPhaseEndTaken = WM_USER + 118;
inline constexpr UINT kMsgToolSelectionStarted = WM_USER + 119;
inline constexpr UINT kMsgToolSelectionEnded = WM_USER + 120;
inline constexpr UINT kMsgToolTurnEndTaken = WM_USER + 121;
inline constexpr UINT kMsgToolTurnEndRefused = WM_USER + 122;
inline constexpr UINT kMsgToolBorderFlipped = WM_USER + 123;
inline constexpr UINT kMsgToolSupplyLineFlipped = WM_USER + 124;
inline constexpr UINT kMsgToolThinkPause = WM_USER + 125;
inline constexpr UINT kMsgToolFirst = kMsgToolZoomChanged;
inline constexpr UINT kMsgToolLast = kMsgToolThinkPause;

// To the automatic-move window, the history window and the troop list at a
// phase change and at the production phase.
inline constexpr UINT kMsgAutoMovePhaseChanged = WM_USER + 107;
inline constexpr UINT kMsgAutoMoveProductionPhase = WM_USER + 108;
inline constexpr UINT kMsgHistoryPhaseChanged = WM_USER + 106;
inline constexpr UINT kMsgTroopListPhaseChanged = WM_USER + 110;

// To the info panel: a display mask of the map changed (search layers,
// troop layers, ECM, interception); the panel's range of requests.
inline constexpr UINT kMsgPanelSearchLayers = WM_USER + 113;
inline constexpr UINT kMsgPanelTroopLayers = WM_USER + 114;
inline constexpr UINT kMsgPanelEcmBits = WM_USER + 116;
inline constexpr UINT kMsgPanelInterceptionBits = WM_USER + 117;
inline constexpr UINT kMsgPanelFirst = WM_USER + 105;
inline constexpr UINT kMsgPanelLast = WM_USER + 118;

// To a list or information window: refresh (105) and the new game's data (106).
inline constexpr UINT kMsgWindowRefresh = WM_USER + 105;
inline constexpr UINT kMsgWindowReload = WM_USER + 106;

}  // namespace nrxc
