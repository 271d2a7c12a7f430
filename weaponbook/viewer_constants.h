// Fixed numbers of the weapon-book viewer: its window classes, messages,
// menu commands, resources, control ids and page geometry.
#pragma once
#include "d3d8.h"
#include "windows.h"

namespace nrxwb {

// Window classes; the main window's name also names the single-instance
// mutex.
inline constexpr const char* kMainWindowClass = "DO2005DU_MAINWINDOW_QP_CNAME";
inline constexpr const char* kBookWindowClass = "NRXWB_WEAPONBOOK_QP_CNAME";
inline constexpr const char* kMainWindowTitle = "Varnholt2005 兵器図鑑";
// The trackbar shares the library scroll control's class name and
// notification; only its thumb has a class of its own.
inline constexpr const char* kTrackBarClass = "KTCSCROLL_CONTROL";
inline constexpr const char* kTrackBarThumbClass = "KTCTRACKBAR_CONTROL_THUMB";

// Resources.
inline constexpr int kMenu = 101;
inline constexpr int kSelectDialogTemplate = 102;
inline constexpr int kAboutDialogTemplate = 103;
inline constexpr int kIcon = 104;

// Menu commands.
inline constexpr int kCmdSelectWeapon = 40001;
inline constexpr int kCmdExit = 40002;
inline constexpr int kCmdAbout = 40003;

// Requests to the main window and the book window.
inline constexpr UINT kMsgScrolled = WM_USER + 104;         // (control id, position), to the book window
inline constexpr UINT kMsgCloseViewer = WM_USER + 105;      // to the main window
inline constexpr UINT kMsgSetZoomFromModel = WM_USER + 105;  // to the book window
inline constexpr UINT kMsgSelectionEnded = WM_USER + 106;
inline constexpr UINT kMsgShowChosenRecord = WM_USER + 107;
inline constexpr UINT kMsgDeviceFailed = WM_USER + 108;

// The main window's client area.
inline constexpr int kClientWidth = 720;
inline constexpr int kClientHeight = 608;

// Start checks.
inline constexpr DWORD kRequiredDirectX = 0x600;

// Controls of the book window.
inline constexpr int kPrevious = 1000;
inline constexpr int kNext = 1001;
inline constexpr int kClose = 1002;
inline constexpr int kAbilityPage = 1003;
inline constexpr int kMovePage = 1004;
inline constexpr int kPack0 = 1005;  // to 1008
inline constexpr int kTrackBar = 1011;
inline constexpr int kTextScroller = 1012;

// Page geometry.
inline constexpr RECT kPictureArea{12, 48, 372, 208};
inline constexpr RECT kTextPanel{440, 32, 720, 240};
inline constexpr RECT kTextInvalid{440, 32, 686, 240};
inline constexpr RECT kArmamentArea{456, 264, 698, 430};
inline constexpr RECT kLowerPage{12, 348, 436, 452};
inline constexpr RECT kPackFigures{8, 508, 712, 590};
inline constexpr int kTextLeft = 458, kTextRight = 682, kTextTop = 56, kTextLineHeight = 16;
inline constexpr int kVisibleLines = 10;
inline constexpr int kUnitIconX = 391, kUnitIconY = 79;
inline constexpr RECT kScrollerRect{686, 50, 706, 222};

// The zoom trackbar: its place on the page, where its thumb moves (client
// coordinates, inclusive right edge), its range, and the thumb's cell of
// "info_btn.bmp".
inline constexpr RECT kTrackBarRect{376, 54, 436, 78};
inline constexpr RECT kThumbArea{0, 0, 60, 24};
inline constexpr int kZoomMinimum = 0, kZoomMaximum = 10;
inline constexpr RECT kThumbPicture{688, 0, 698, 24};

// The weapon selection dialog: its controls, the list's 320-pixel rows of
// 18 under a 48-pixel head, its first client height, and the row and the
// empty-list colour's pixel in "list_weap.bmp".
inline constexpr int kSelectList = 1000;
inline constexpr int kSelectTypes = 1001;
inline constexpr int kSortByType = 1002;
inline constexpr int kSortByName = 1003;
inline constexpr int kListWidth = 320;
inline constexpr int kListTop = 48;
inline constexpr int kListRowHeight = 18;
inline constexpr int kSelectClientHeight = 300;
inline constexpr int kTypeListHeight = 128;
inline constexpr RECT kListRowPicture{0, 48, 320, 66};
inline constexpr POINT kListBrushPixel{2, 50};
inline constexpr COLORREF kListInk = 0x2000000;

// The model window: its place on the book window, its size, the arcball's
// radius, its redraw timer, its clear colour and the zoom's distances (in
// bounding radii at level 0, and the step per level).
inline constexpr int kModelX = 12, kModelY = 56;
inline constexpr int kModelWidth = 360, kModelHeight = 150;
inline constexpr const char* kModelWindowClass = "NRXWB_MESH_CNAME";
inline constexpr float kArcBallRadius = 0.85f;
inline constexpr UINT kModelTimer = 0;
inline constexpr UINT kModelFrameMs = 10;
inline constexpr D3DCOLOR kModelClearColour = 0xFF506EBF;
inline constexpr float kZoomFarthest = 2.5f, kZoomStep = 0.1f;

// Data-path kinds of NRXWBCBookData::MakePath.
enum PathKind : int {
  kPathInstall = 0,
  kPathProgram = 1,
  kPathBitmap = 2,
  kPathUnitStrip = 3,
  kPathUnit = 4,
  kPathModel = 5,
};

// Where the install folder is named.
inline constexpr const char* kInstallKey = "Software\\Company\\Application\\1.00.000";
inline constexpr const char* kInstallValue = "dstpath";
inline constexpr DWORD kInstallValueLimit = 1023;

}  // namespace nrxwb
