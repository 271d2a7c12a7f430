/*
 * Checks the menus, accelerators, dialog template and icons linked in for two programs, each
 * reached through its own module handle. Most tests find or load a resource by id, read it back
 * with the ordinary Win32 calls and compare it with literal ids and texts. Popups are flattened
 * into id lists so that a whole menu can be compared at once, separators and submenus included.
 * Several tests also ask one module for an id held by the other, which must fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "testing.h"
#include "windows.h"

namespace {

HINSTANCE Game() { return plat::testing::ResourceModule("wargame"); }
HINSTANCE Viewer() { return plat::testing::ResourceModule("weaponbook"); }

std::string Text(HMENU menu, UINT position) {
  char buf[128] = {};
  GetMenuStringA(menu, position, buf, sizeof buf, MF_BYPOSITION);
  return buf;  // CP932, as the literals of the tests are
}

// The ids of a popup in order; separators are 0.
std::vector<UINT> Ids(HMENU popup) {
  // A submenu is entered as 1 because it has no command id of its own. A handle that is no menu
  // counts -1 items, so the loop does not run and the list stays empty.
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    const UINT state = GetMenuState(popup, UINT(i), MF_BYPOSITION);
    ids.push_back((state & MF_SEPARATOR) ? 0 : GetSubMenu(popup, i) ? 1 : GetMenuItemID(popup, i));
  }
  return ids;
}

TEST(Resources, BothProgramsTablesAreLinkedAndFoundByTypeAndId) {
  ASSERT_NE(Game(), nullptr);
  ASSERT_NE(Viewer(), nullptr);
  HRSRC menu = FindResourceA(Game(), MAKEINTRESOURCEA(102), RT_MENU);
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(SizeofResource(Game(), menu), 100u);
  EXPECT_NE(LockResource(LoadResource(Game(), menu)), nullptr);
  // Same id, other type; other program's id.
  EXPECT_EQ(FindResourceA(Game(), MAKEINTRESOURCEA(102), RT_DIALOG), nullptr);
  // The error belongs to the failed lookup just above, so it has to be read before another call
  // can change it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceA(Viewer(), MAKEINTRESOURCEA(102), RT_MENU), nullptr);
  // The text form "#101" means the same as the integer id 101.
  EXPECT_NE(FindResourceA(Viewer(), "#101", RT_MENU), nullptr);
  EXPECT_EQ(LoadMenuA(Game(), MAKEINTRESOURCEA(999)), nullptr);
}

// Everything linked into a program belongs to its module: the program's
// own instance (and a null one) reaches both tables linked into this test
// program, which is named like neither; a table's own handle reaches only it.
TEST(Resources, TheProgramsInstanceReachesEveryLinkedTable) {
  for (HINSTANCE program : {HINSTANCE(nullptr), reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr))}) {
    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(102), RT_MENU), nullptr);  // the game's
    EXPECT_NE(FindResourceA(program, "#101", RT_MENU), nullptr);                 // the viewer's
    EXPECT_NE(LoadMenuA(program, MAKEINTRESOURCEA(102)), nullptr);
  }
  EXPECT_EQ(FindResourceA(Viewer(), MAKEINTRESOURCEA(102), RT_MENU), nullptr);
}

TEST(Resources, TheNormalModeMenuHasTheSevenMenusWithTheirItems) {
  HMENU bar = LoadMenuA(Game(), MAKEINTRESOURCEA(102));
  ASSERT_NE(bar, nullptr);
  const char* titles[] = {"ﾌｧｲﾙ(&F)", "情報(&I)", "検索(&S)", "ｳｨﾝﾄﾞｳ(&W)", "表示(&V)", "ｹﾞｰﾑ(&G)", "ﾍﾙﾌﾟ(&H)"};
  ASSERT_EQ(GetMenuItemCount(bar), 7);
  for (UINT i = 0; i < 7; ++i) EXPECT_EQ(Text(bar, i), titles[i]);
  EXPECT_EQ(Ids(GetSubMenu(bar, 0)), (std::vector<UINT>{40007, 40012, 40049, 0, 40013, 40014, 0, 40113, 40140, 1,
                                                        40048, 40112, 0, 40015, 0, 40111, 0, 40008}));
  // Position 9 is the entry shown as 1 in the list above.
  EXPECT_EQ(Ids(GetSubMenu(GetSubMenu(bar, 0), 9)), (std::vector<UINT>{40034, 40035, 40036}));
  EXPECT_EQ(Ids(GetSubMenu(bar, 1)), (std::vector<UINT>{40002, 40003, 40055, 40066, 40060, 40001, 40075, 40004,
                                                        40005, 40101, 40102, 40020, 40109, 0, 40061}));
  EXPECT_EQ(Ids(GetSubMenu(bar, 4)), (std::vector<UINT>{40011, 40009, 40105}));
  EXPECT_EQ(Ids(GetSubMenu(bar, 6)), (std::vector<UINT>{40059, 0, 40115, 0, 40045}));
  // The tab sets off the key name shown beside the text. Position 5 is command 40001, the one that
  // the accelerator table tested below binds to F7.
  EXPECT_EQ(Text(GetSubMenu(bar, 1), 5), "部隊表(&T)\tF7");
  DestroyMenu(bar);
}

TEST(Resources, TheSimpleModeMenuLeavesOutTheEditorsAndTheVictoryConditions) {
  HMENU bar = LoadMenuA(Game(), MAKEINTRESOURCEA(103));
  ASSERT_NE(bar, nullptr);
  // Compared with the normal menu, the submenu, 40048 and 40112 are gone, together with the
  // separator that followed them.
  EXPECT_EQ(Ids(GetSubMenu(bar, 0)),
            (std::vector<UINT>{40007, 40012, 40049, 0, 40013, 40014, 0, 40113, 40140, 0, 40015, 0, 40111, 0, 40008}));
  // The search by command covers the whole bar, so -1 means that no popup holds the item.
  EXPECT_EQ(GetMenuState(bar, 40109, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetMenuState(bar, 40061, MF_BYCOMMAND), UINT(-1));
  DestroyMenu(bar);
}

TEST(Resources, TheMainWindowKeysAreTheTwelveFunctionKeys) {
  HACCEL table = LoadAcceleratorsA(Game(), MAKEINTRESOURCEA(130));
  ASSERT_NE(table, nullptr);
  // There is room for more than twelve entries, so a longer table would show up in the returned
  // count instead of being cut to fit.
  ACCEL entries[16];
  ASSERT_EQ(CopyAcceleratorTableA(table, entries, 16), 12);
  const WORD commands[] = {40032, 40033, 40004, 40063, 40021, 40104, 40001, 40108, 40067, 40106, 40107, 40069};
  for (int i = 0; i < 12; ++i) {
    // The function key codes are consecutive, so entry 6 is F7 and carries command 40001.
    EXPECT_EQ(entries[i].key, VK_F1 + i);
    EXPECT_EQ(entries[i].cmd, commands[i]);
    EXPECT_TRUE(entries[i].fVirt & FVIRTKEY);
    EXPECT_FALSE(entries[i].fVirt & (FSHIFT | FCONTROL | FALT));
  }
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The handle died with the first call, so destroying it again reports failure.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
}

TEST(Resources, TheViewerMenuAndVersionBoxTemplate) {
  HMENU bar = LoadMenuA(Viewer(), MAKEINTRESOURCEA(101));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Text(bar, 0), "ﾌｧｲﾙ(&F)");
  EXPECT_EQ(Ids(GetSubMenu(bar, 0)), (std::vector<UINT>{40001, 40002}));
  EXPECT_EQ(Text(GetSubMenu(bar, 0), 0), "兵器を選択する(&O)");
  EXPECT_EQ(Ids(GetSubMenu(bar, 1)), (std::vector<UINT>{40003}));
  DestroyMenu(bar);

  HRSRC dlg = FindResourceA(Viewer(), MAKEINTRESOURCEA(103), RT_DIALOG);
  ASSERT_NE(dlg, nullptr);
  // The template is read as 16-bit words in the extended layout: version 1, then the 0xFFFF
  // signature. Help id, extended style and style take two words each, which puts the control count
  // at word 8 and the position and size at words 9 to 12.
  const auto* t = static_cast<const WORD*>(LockResource(LoadResource(Viewer(), dlg)));
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 0xFFFF);
  EXPECT_EQ(t[8], 0);    // no controls
  EXPECT_EQ(t[11], 187);  // cx
  EXPECT_EQ(t[12], 93);   // cy
  const WORD* p = t + 13;
  // A single zero word here means no menu, and the next one the default dialog class. The strings
  // after them vary in length, so from here on a moving pointer replaces fixed indexes.
  EXPECT_EQ(*p++, 0);  // menu
  EXPECT_EQ(*p++, 0);  // class
  std::u16string caption;
  while (*p) caption.push_back(char16_t(*p++));
  ++p;
  // The caption is stored as UTF-16 and converted to match the CP932 literal.
  EXPECT_EQ(plat::Utf16ToCp932(caption), "ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_EQ(*p, 9);  // point size
  // Skips the point size, the weight, and the word that packs the italic and charset bytes, to
  // land on the face name.
  p += 3;
  std::u16string face;
  while (*p) face.push_back(char16_t(*p++));
  EXPECT_EQ(face, u"ＭＳ Ｐゴシック");
}

TEST(Resources, IconsAndCursorsComeFromTheTableOrTheSystem) {
  HICON icon = LoadIconA(Game(), MAKEINTRESOURCEA(127));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(Game(), MAKEINTRESOURCEA(127)), icon);  // shared
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectA(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  // GetIconInfo hands out fresh bitmaps that the caller must delete; the shared icon itself is
  // left alone.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_NE(LoadIconA(Viewer(), MAKEINTRESOURCEA(104)), nullptr);
  EXPECT_EQ(LoadIconA(Viewer(), MAKEINTRESOURCEA(127)), nullptr);
  // A null instance asks for the system's own icons and cursors.
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(Game(), IDC_ARROW), nullptr);  // the program has no cursor of that id
}

TEST(Resources, DrawnIconShowsItsPictureThroughTheMask) {
  HICON icon = LoadIconA(Game(), MAKEINTRESOURCEA(127));
  ASSERT_NE(icon, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a new memory DC is monochrome until a bitmap is
  // selected into it.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 32, 32};
  // With white laid down first, a pixel that the mask leaves out can be told from one that was
  // drawn.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // corner outside the hexagon stays
  const COLORREF middle = GetPixel(dc, 10, 20);
  EXPECT_EQ(middle, RGB(40, 140, 60));  // the green field
  // A bitmap has to be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
