// Fixed numbers of the map window: its requests, its picture surfaces and
// the hex display flags it draws.
#pragma once
#include "windows.h"

namespace nrxc {

// Requests to the map window (WM_USER + 105 .. 130).
inline constexpr UINT kMapStartGameView = WM_USER + 105;
inline constexpr UINT kMapRedraw = WM_USER + 106;          // wParam event or 0
inline constexpr UINT kMapUnitCommand = WM_USER + 107;
inline constexpr UINT kMapFlashCell = WM_USER + 108;       // wParam row << 16 | col
inline constexpr UINT kMapScrollTo = WM_USER + 109;        // wParam row << 16 | col
inline constexpr UINT kMapFlashTroop = WM_USER + 110;      // wParam table, lParam index
inline constexpr UINT kMapBombing = WM_USER + 111;         // wParam hex, lParam index << 16 | table
inline constexpr UINT kMapExplosion = WM_USER + 112;       // wParam hex, lParam large << 16 | sound
inline constexpr UINT kMapExchange = WM_USER + 113;        // wParam first hex, lParam second hex
inline constexpr UINT kMapAreaBlast = WM_USER + 114;       // wParam hex
inline constexpr UINT kMapLevelChange = WM_USER + 115;     // wParam record, lParam event
inline constexpr UINT kMapRedrawCell = WM_USER + 116;      // wParam col, lParam row
inline constexpr UINT kMapEndGameView = WM_USER + 117;
inline constexpr UINT kMapEndAction = WM_USER + 118;
inline constexpr UINT kMapCentreOn = WM_USER + 119;        // wParam col, lParam row
inline constexpr UINT kMapNightReload = WM_USER + 120;     // wParam flag
inline constexpr UINT kMapStartMultiSelection = WM_USER + 121;
inline constexpr UINT kMapApplyAutoMove = WM_USER + 122;
inline constexpr UINT kMapCancelSelection = WM_USER + 123;
inline constexpr UINT kMapBeginDeployMode = WM_USER + 124;
inline constexpr UINT kMapReloadEffects = WM_USER + 125;
inline constexpr UINT kMapReloadUnits = WM_USER + 126;
inline constexpr UINT kMapReloadAll = WM_USER + 127;
inline constexpr UINT kMapPanelLayout = WM_USER + 128;
inline constexpr UINT kMapScrollKey = WM_USER + 129;       // wParam virtual key
inline constexpr UINT kMapPresent = WM_USER + 130;

// Hex display flags (one 16-bit word per hex in the game).
inline constexpr uint16_t kHexReach = 0x0001;
inline constexpr uint16_t kHexReachFurther = 0x0002;
inline constexpr uint16_t kHexTarget = 0x0004;
inline constexpr uint16_t kHexReachSecond = 0x0008;
inline constexpr uint16_t kHexActor = 0x0010;
inline constexpr uint16_t kHexRouteEnd = 0x0020;
inline constexpr uint16_t kHexCursor = 0x0040;
inline constexpr uint16_t kHexMissileShown = 0x0080;
inline constexpr uint16_t kHexBombing = 0x0100;
inline constexpr uint16_t kHexRoute = 0x0200;
inline constexpr uint16_t kHexSupportTarget = 0x0400;
inline constexpr uint16_t kHexChoice = 0x0800;
inline constexpr uint16_t kHexAllyTarget = 0x1000;
inline constexpr uint16_t kHexAutoMove = 0x2000;
inline constexpr uint16_t kHexWayPointB = 0x4000;
inline constexpr uint16_t kHexWayPointA = 0x8000;

// Picture surfaces of the map window's surface manager.
enum MapSurface : int {
  kSurfLand = 0,
  kSurfBuildings = 1,
  kSurfBridges = 2,
  kSurfTempBridges = 3,
  kSurfLandDim = 4,
  kSurfBuildingsDim = 5,
  kSurfBridgesDim = 6,
  kSurfTempBridgesDim = 7,
  kSurfBlendMasks = 8,
  kSurfBlendMasksDim = 9,
  kSurfHexFrame = 10,
  kSurfHexMask = 11,
  kSurfSymbols = 12,
  kSurfSymbolsExtra = 13,
  kSurfSymbolsBridgeBuildings = 14,
  kSurfSymbolsBridges = 15,
  kSurfMarkHex = 16,
  kSurfRoads = 17,
  kSurfCoast = 18,
  kSurfCoastDim = 19,
  kSurfDigits = 20,
  kSurfEffects = 21,
  kSurfSupplyLines = 22,
  kSurfSupplyLinks = 23,
  kSurfUnits = 24,
  kSurfUnitsActed = 25,
  kSurfCivilians = 26,
  kSurfCiviliansActed = 27,
  kSurfBomb = 28,
  kSurfAreaBlast = 29,
  kSurfSaveOne = 30,
  kSurfSaveTwo = 31,
  kSurfSaveSeven = 32,
  kSurfProductionMask = 33,
  kSurfScratch = 34,
  kSurfLayerPips = 35,
  kSurfProductionMark = 36,
  kSurfRanges = 37,
  kSurfScrollCopy = 39,
  kSurfUnitPictures = 40,  // side s, sheet k (1-99) at 40 + 99s + k - 1
  kSurfBorders = 832,
  kSurfMines = 833,
  kSurfBackground = 834,
  kSurfPillbox = 835,
  kSurfLevelBadges = 836,
};

}  // namespace nrxc
