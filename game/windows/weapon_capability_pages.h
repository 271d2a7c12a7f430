// Painters of a weapon's capability pages on a 720 × 608 page picture: the
// summary, the ability badges or movement costs, the pack panel and the
// armament table. They read master data and rule options only. Each draws
// into a context that holds the page with the 14-pixel font, white,
// transparent; a picture that cannot be loaded is left out.
#pragma once
#include <cstdint>
#include <string>

#include "windows.h"

class NRXCGame;
class ktCWindow;
struct ktCMessage;
struct NRXCWeapon;

// Rule gates: open when no game runs (game null or not running), else the
// running game's rule option.
bool IsDetectionRuleOn(const NRXCGame* game);
bool IsLayeredDetectionRuleOn(const NRXCGame* game);
bool IsSupplyCostRuleOn(const NRXCGame* game);
bool IsBombingRuleOn(const NRXCGame* game);
bool IsFastMoveRuleOn(const NRXCGame* game);
bool IsInterceptionRuleOn(const NRXCGame* game);
bool IsProductionRuleOn(const NRXCGame* game);
bool IsProductionCountRuleOn(const NRXCGame* game);

// A troop's stocks for the pack panel: five ammunition counts and fuel.
struct NRXCTroopStocks {
  int ammo[5] = {};
  int fuel = 0;
};

// The 53 terrain records of the movement-cost page, in page order.
extern const int weaponCapabilityTerrainOrder[53];
// The target classes of the armament table's nine columns.
extern const int kArmamentTableClassOrder[9];
// Places of the ability page: badge number of each of the 27 places, or -1
// when the place stays empty.
void WeaponAbilityBadges(const NRXCGame& game, const NRXCWeapon& weapon, int out[27]);
// Text of one movement-cost place k (0-52): "%2d" or " -".
std::string WeaponMoveCostText(const NRXCGame& game, const NRXCWeapon& weapon, int k);
// Where the movement-cost place k draws its text.
POINT WeaponMoveCostPlace(int k);
// Text colour of a stock against its full amount: red at a quarter, orange at
// half, else the given colour.
COLORREF StockColor(int full, int stock, COLORREF otherwise);

// Shared colours of the pages (palette-relative white, plain RGB otherwise).
inline constexpr COLORREF kPageWhite = 0x2FFFFFF;
inline constexpr COLORREF kPageCyan = RGB(0, 255, 255);
inline constexpr COLORREF kPageRed = RGB(255, 0, 0);
inline constexpr COLORREF kPageOrange = RGB(255, 160, 64);
inline constexpr COLORREF kPageGrey = RGB(160, 160, 160);
// The game's fonts by size.
inline constexpr int kPageFont14 = 4;
inline constexpr int kPageFont12 = 6;

void DrawWeaponSummary(HDC dc, const NRXCGame& game, const NRXCWeapon& weapon, int side, int highlight);
void DrawWeaponAbilityBadges(HDC dc, const NRXCGame& game, const NRXCWeapon& weapon);
void DrawWeaponMoveCosts(HDC dc, const NRXCGame& game, int pack, const NRXCWeapon& weapon);
void DrawWeaponPackPanel(HDC dc, const NRXCGame& game, int pack, const NRXCWeapon& weapon,
                         const NRXCTroopStocks* stocks);
void DrawWeaponArmamentTable(HDC dc, const NRXCGame& game, int pack, const NRXCWeapon& weapon);
void DrawWeaponPicture(HDC dc, const NRXCGame& game, const NRXCWeapon& weapon);

// Small drawing helpers the detail windows share.
namespace info_page {
// Text in the box, left-aligned or centred, one line, no prefix processing.
void Text(HDC dc, const RECT& box, const char* text, COLORREF color, bool centred = false);
// A cell of one of the game's pictures drawn at (x, y), magenta keyed.
void GamePictureCell(HDC dc, const NRXCGame& game, int slot, int x, int y, const RECT& cell);
// The 16 × 16 category icon of column `icon` and row `row`.
void CategoryIcon(HDC dc, const NRXCGame& game, int x, int y, int icon, int row);
// A bitmap-folder picture's part drawn at (x, y); false when it cannot be
// loaded.
bool BitmapFilePart(HDC dc, const char* name, int x, int y, const RECT& part, bool keyed);
}  // namespace info_page

namespace info_page {
// WM_SIZING's answer for windows sized in whole rows: the dragged rectangle
// takes the height, moving the edge being dragged (edge is WM_SIZING's wParam).
void SizeToHeight(RECT* rect, int edge, int height);
// A message box during which the game's map input is off.
int GameMessageBox(NRXCGame* game, HWND owner, const char* text, const char* caption, UINT type);
// The window's frame for a client of w × h, centred on the owner's client
// area in screen coordinates (truncating division).
void CentreOnOwner(HWND window, HWND owner, int w, int h);
// The window's frame pulled inside the work area, then its remembered
// place under `placement` (keeping its size) taken and shown.
void PlaceInWorkArea(ktCWindow& window, const char* placement);
}  // namespace info_page

namespace info_page {
// A new picture holding the part of a bitmap-folder file; null when it
// cannot be loaded. The caller deletes it.
HBITMAP LoadPicturePart(const char* name, const RECT& part);
// Copies the part of a picture to (x, y) of the context.
void DrawPicture(HDC dc, HBITMAP picture, int x, int y, const RECT& part);
// WM_PAINT and WM_ERASEBKGND of a window showing `picture` at its client
// origin: painted as its part `shown`, erased within the clip box (default
// erasing without a picture). The window procedure's answer, or -1 for any
// other message.
int AnswerPictureMessage(HWND window, ktCMessage* msg, HBITMAP picture, const RECT& shown);
}  // namespace info_page
