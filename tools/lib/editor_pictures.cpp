// Pictures of the settings and editor windows: the environment window with
// the labels of all its controls, its button strip, the coverage mark that
// the custom colour dialog turns through its hues, and the my-troop
// windows with their buttons.
#include <string>
#include <utility>

#include "tools/lib/picture_set.h"

namespace {

constexpr Rgb kBoard = MakeRgb(30, 42, 58);
constexpr Rgb kBoardDeep = MakeRgb(20, 28, 40);
constexpr Rgb kRule = MakeRgb(96, 128, 168);
constexpr Rgb kText = MakeRgb(214, 224, 238);
constexpr Rgb kHeading = MakeRgb(255, 214, 110);
constexpr Rgb kShade = MakeRgb(8, 10, 14);
constexpr Rgb kCoverage = MakeRgb(40, 90, 230);
constexpr Rgb kCoverageLight = MakeRgb(120, 170, 255);

void Outline(PictureCanvas& s, int left, int top, int right, int bottom, Rgb c) {
  s.Line(left, top, right - 1, top, c);
  s.Line(right - 1, top, right - 1, bottom - 1, c);
  s.Line(right - 1, bottom - 1, left, bottom - 1, c);
  s.Line(left, bottom - 1, left, top, c);
}

// A control's label where its own text would stand: right of the box of a
// check box or radio button (x + 16 on), at the control's row.
void ControlLabel(PictureCanvas& s, int x, int y, int w, const char* text) {
  s.Text(RECT{x + 16, y, x + w + 40, y + 14}, text, 12, kText, false, kKeyRgb, DT_LEFT);
}

void Caption(PictureCanvas& s, int x, int y, int w, const char* text) {
  s.Text(RECT{x, y, x + w, y + 14}, text, 12, kText, false, kKeyRgb, DT_LEFT);
}

// A group whose heading is its own check box at (x, y), w wide: the frame's
// top line runs through the middle of the box's row and leaves out the
// control with a 6-pixel margin.
void CheckedSection(PictureCanvas& s, int left, int right, int bottom, int x, int y, int w) {
  const int line = y + 7;
  Outline(s, left, line, right, bottom, kRule);
  s.Fill(left + 1, line, x + w + 6, line + 1, kBoard);
}

void Section(PictureCanvas& s, int left, int top, int right, int bottom, const char* title) {
  Outline(s, left, top + 7, right, bottom, kRule);
  const int width = 14 + 12 * int(std::string(title).size() / 2);
  s.Fill(left + 8, top, left + 8 + width, top + 14, kBoard);
  s.Text(RECT{left + 10, top, left + 8 + width, top + 14}, title, 12, kHeading, true, kKeyRgb, DT_LEFT);
}

// The window picture: 448 × 592 of board and its 8-pixel shadow right and
// below, which the window's region shows as every other pixel.
void EnvironmentPicture(const PictureTargets& out) {
  PictureCanvas s(456, 600, kShade);
  s.Fill(0, 0, 448, 592, kBoard);
  Outline(s, 0, 0, 448, 592, kRule);
  Outline(s, 2, 2, 446, 590, Shade(kRule, 0.6));

  // Groups keep at least 5 pixels between their frame and every control.
  Section(s, 8, 8, 208, 246, "マップ表示");
  Caption(s, 20, 31, 120, "ユニット表示");
  ControlLabel(s, 52, 49, 59, "アイコン");
  ControlLabel(s, 124, 49, 73, "シンボル");
  ControlLabel(s, 24, 67, 109, "部隊数の表示");
  ControlLabel(s, 24, 85, 146, "爆撃アニメーション");
  ControlLabel(s, 24, 103, 145, "地形ラベルの表示");
  Caption(s, 56, 119, 60, "サイズ");
  ControlLabel(s, 124, 119, 29, "小");
  ControlLabel(s, 172, 119, 27, "大");
  ControlLabel(s, 24, 137, 174, "勝敗条件ラベルの表示");
  Caption(s, 56, 153, 60, "サイズ");
  ControlLabel(s, 124, 153, 29, "小");
  ControlLabel(s, 172, 153, 27, "大");
  ControlLabel(s, 24, 171, 109, "補給線の表示");
  ControlLabel(s, 24, 189, 109, "昼夜の表示");
  ControlLabel(s, 24, 207, 167, "移動中に戦闘する");
  ControlLabel(s, 24, 225, 118, "レベル効果");

  Section(s, 8, 256, 208, 371, "確認ダイアログ");
  ControlLabel(s, 24, 278, 138, "収入報告");
  ControlLabel(s, 24, 296, 138, "生産の確認");
  ControlLabel(s, 24, 314, 138, "回避の確認");
  ControlLabel(s, 24, 332, 138, "ターン終了");
  ControlLabel(s, 24, 350, 110, "補給の確認");

  // The battle group's heading is its first check box: the scenes shown.
  CheckedSection(s, 8, 208, 552, 14, 382, 163);
  ControlLabel(s, 14, 382, 163, "戦闘シーンを表示する");
  Caption(s, 36, 398, 120, "表示の方式");
  ControlLabel(s, 52, 415, 92, "リアル表示");
  ControlLabel(s, 52, 433, 74, "簡易表示");
  Caption(s, 36, 452, 120, "表示する戦闘");
  ControlLabel(s, 52, 469, 100, "人間側の戦闘");
  ControlLabel(s, 52, 487, 97, "すべての戦闘");
  ControlLabel(s, 14, 508, 184, "攻撃兵装を毎回選ぶ");
  ControlLabel(s, 14, 532, 154, "迎撃を確認する");

  Section(s, 216, 8, 444, 196, "サウンド");
  ControlLabel(s, 232, 31, 125, "BGMを鳴らす");
  ControlLabel(s, 232, 49, 125, "効果音を鳴らす");
  ControlLabel(s, 232, 67, 125, "チャイムを鳴らす");
  ControlLabel(s, 232, 87, 166, "資金アラームを鳴らす");
  Caption(s, 248, 109, 60, "下限");
  s.Fill(312, 106, 384, 126, kBoardDeep);
  Caption(s, 388, 109, 40, "円");
  Caption(s, 232, 152, 56, "BGM");
  Caption(s, 232, 170, 56, "効果音");
  Caption(s, 288, 136, 40, "小");
  Caption(s, 410, 136, 30, "大");

  Section(s, 216, 202, 444, 312, "操作");
  Caption(s, 360, 224, 78, "ｺﾏﾝﾄﾞ窓");
  ControlLabel(s, 248, 224, 40, "固定");
  ControlLabel(s, 312, 224, 40, "追従");
  Caption(s, 232, 246, 200, "移動アニメーション");
  ControlLabel(s, 248, 264, 53, "なし");
  ControlLabel(s, 312, 264, 52, "簡易");
  ControlLabel(s, 376, 264, 62, "すべて");
  ControlLabel(s, 222, 286, 128, "表示方法の変更");
  s.Text(RECT{240, 298, 436, 310}, "(再起動後に有効)", 10, Shade(kText, 0.75), false, kKeyRgb, DT_LEFT);

  Section(s, 216, 314, 444, 380, "セーブ");
  ControlLabel(s, 232, 339, 90, "オートセーブ");
  ControlLabel(s, 338, 339, 72, "国ごと");
  ControlLabel(s, 232, 359, 110, "履歴を記録する");

  Section(s, 216, 382, 444, 552, "情報パネル");
  Caption(s, 232, 398, 88, "配置");
  ControlLabel(s, 320, 398, 44, "固定");
  ControlLabel(s, 384, 398, 44, "浮動");
  Caption(s, 232, 418, 88, "位置");
  ControlLabel(s, 320, 418, 44, "左");
  ControlLabel(s, 384, 418, 44, "右");
  ControlLabel(s, 232, 440, 150, "部隊のクイック情報");
  ControlLabel(s, 232, 460, 150, "地形のクイック情報");
  ControlLabel(s, 232, 480, 150, "ラベル画像を表示");
  Caption(s, 232, 500, 56, "表示待ち");
  s.SaveIndexedBmp(out.bitmapFolder + "env.bmp");
}

// The button strip: OK and cancel 80 × 24 at x 0 and 80, the custom colour
// button 160 × 24 at x 160; rows normal, focus and pushed.
void EnvironmentButtons(const PictureTargets& out) {
  PictureCanvas s(320, 72, kBoardDeep);
  struct Cell {
    int x, w;
    const char* label;
  };
  const Cell cells[] = {{0, 80, "OK"}, {80, 80, "キャンセル"}, {160, 160, "カスタムカラー..."}};
  for (const Cell& c : cells)
    for (int row = 0; row < 3; ++row) {
      const int y = 24 * row;
      const Rgb face = row == 2 ? MakeRgb(70, 104, 150) : (row == 1 ? MakeRgb(56, 84, 126) : MakeRgb(44, 64, 98));
      s.Fill(c.x, y, c.x + c.w, y + 24, face);
      Outline(s, c.x, y, c.x + c.w, y + 24, row == 1 ? kHeading : kRule);
      const int push = row == 2 ? 1 : 0;
      s.Text(RECT{c.x + push, y + push, c.x + c.w + push, y + 24 + push}, c.label, 12, MakeRgb(255, 255, 255), true);
    }
  s.SaveIndexedBmp(out.bitmapFolder + "env_btn.bmp");
}

// The coverage mark in its neutral blue: a hatched hex with its ring, in
// the top-left 48 × 48 cell on the key colour.
void CoverageMark(const PictureTargets& out) {
  constexpr int c = 48;
  PictureCanvas s(c, c);
  for (int y = 0; y < c; ++y)
    for (int x = 0; x < c; ++x) {
      if (!InsideHex(x, y, c)) continue;
      const bool edge = !InsideHex(x - 2, y, c) || !InsideHex(x + 2, y, c) || !InsideHex(x, y - 2, c) ||
                        !InsideHex(x, y + 2, c);
      if (edge)
        s.Set(x, y, kCoverage);
      else if ((x + y) % 4 == 0)
        s.Set(x, y, kCoverageLight);
    }
  s.SaveIndexedBmp(out.bitmapFolder + "ecmcc.bmp");
}

constexpr const char* kLayerNames[6] = {"超高空", "高空", "低空", "地上", "海上", "海中"};

// A button face of the editor strip in one of its states: 0 normal, 1 focus,
// 2 pushed or latched, 3 disabled.
void EditFace(PictureCanvas& s, int x, int y, int w, int h, const char* label, int state) {
  const Rgb face = state == 2 ? MakeRgb(74, 110, 158) : state == 3 ? MakeRgb(52, 56, 62)
                 : state == 1 ? MakeRgb(58, 86, 128) : MakeRgb(40, 58, 88);
  s.Fill(x, y, x + w, y + h, face);
  Outline(s, x, y, x + w, y + h, state == 1 ? kHeading : (state == 2 ? MakeRgb(200, 220, 250) : kRule));
  const Rgb ink = state == 3 ? MakeRgb(120, 120, 120) : MakeRgb(255, 255, 255);
  const int push = state == 2 ? 1 : 0;
  s.Text(RECT{x + push, y + push, x + w + push, y + h + push}, label, 12, ink, true);
}

// The my-troop windows' buttons, each family at the cells its buttons cut.
void EditorButtons(const PictureRecipes& recipes, const PictureTargets& out) {
  PictureCanvas s(784, 520, kBoardDeep);
  for (int n = 0; n < 6; ++n) {
    EditFace(s, 44 * n, 340, 44, 24, kLayerNames[n], 0);
    EditFace(s, 44 * n, 364, 44, 24, kLayerNames[n], 2);
  }
  // Large buttons 96 × 32: rows normal, focus, pushed, disabled.
  struct Large {
    int x, base, disabled;
    const char* label;
  };
  const Large large[] = {{0, 180, 480, "登録"}, {288, 180, 480, "保存"}, {404, 340, 436, "削除"},
                         {308, 340, 436, "閉じる"}, {596, 388, 484, "閉じる"}, {500, 388, 484, "詳細"}};
  for (const Large& b : large) {
    EditFace(s, b.x, b.base, 96, 32, b.label, 0);
    EditFace(s, b.x, b.base + 32, 96, 32, b.label, 1);
    EditFace(s, b.x, b.base + 64, 96, 32, b.label, 2);
    EditFace(s, b.x, b.disabled, 96, 32, b.label, 3);
  }
  // The sort buttons over the list columns.
  struct Sort {
    int x, w;
    const char* label;
  };
  for (const Sort& b : {Sort{0, 32, "種"}, Sort{32, 32, "練"}, Sort{64, 200, "名前"}, Sort{264, 44, "価格"}}) {
    EditFace(s, b.x, 388, b.w, 20, b.label, 0);
    EditFace(s, b.x, 408, b.w, 20, b.label, 2);
  }
  // The slot lists' buttons 72 × 24 (edit, close): rows normal, focus,
  // pushed, disabled; and a selected slot's strip.
  for (const auto& [x, label] : {std::pair{424, "編集"}, std::pair{568, "閉じる"}})
    for (int state = 0; state < 4; ++state) EditFace(s, x, 24 * state, 72, 24, label, state);
  for (int y = 320; y < 340; ++y) s.Fill(0, y, 232, y + 1, Mix(MakeRgb(70, 120, 200), MakeRgb(30, 56, 104), (y - 320) / 20.0));
  // A selected row's background.
  for (int y = 428; y < 446; ++y) s.Fill(0, y, 308, y + 1, Mix(MakeRgb(60, 110, 190), MakeRgb(24, 48, 96), (y - 428) / 18.0));
  // The side buttons 20 × 16: each side's colour, normal, latched, disabled.
  const Rgb sides[8] = {MakeRgb(40, 90, 230),  MakeRgb(220, 40, 40),  MakeRgb(40, 170, 60),  MakeRgb(220, 200, 40),
                        MakeRgb(150, 60, 200), MakeRgb(40, 200, 210), MakeRgb(240, 140, 30), MakeRgb(230, 60, 180)};
  for (int n = 0; n < 8; ++n) {
    const int x = 500 + 20 * n;
    for (int state = 0; state < 3; ++state) {
      const int y = 340 + 16 * state;
      const Rgb c = state == 2 ? Mix(sides[n], MakeRgb(70, 70, 70), 0.75) : sides[n];
      s.Fill(x, y, x + 20, y + 16, state == 1 ? Shade(c, 0.6) : c);
      Outline(s, x, y, x + 20, y + 16, state == 1 ? MakeRgb(255, 255, 255) : kBoardDeep);
    }
  }
  // The product-type windows' cells, from their recipe.
  PaintWindowParts(s, "edit_btn.bmp", recipes.windowParts);
  s.SaveIndexedBmp(out.bitmapFolder + "edit_btn.bmp");
}

// The summary's headings over the count and price rows: columns at
// c = x0 + 56 i for the whole store and the six layers, rows at y0 + 42 and
// y0 + 66.
void SummaryHeadings(PictureCanvas& s, int x0, int y0) {
  s.Fill(x0 - 34, y0 + 37, x0 + 358, y0 + 83, kBoardDeep);
  Outline(s, x0 - 34, y0 + 37, x0 + 358, y0 + 83, kRule);
  s.Text(RECT{x0 - 28, y0 + 22, x0 + 28, y0 + 34}, "全体", 12, kHeading, true);
  for (int i = 0; i < 6; ++i) {
    const int c = x0 + 56 * (i + 1);
    s.Text(RECT{c - 26, y0 + 22, c + 26, y0 + 34}, kLayerNames[i], 12, kHeading, true);
  }
  s.Text(RECT{x0 - 92, y0 + 42, x0 - 36, y0 + 54}, "部隊数", 12, kText, false, kKeyRgb, DT_RIGHT);
  s.Text(RECT{x0 - 92, y0 + 66, x0 - 36, y0 + 78}, "総価格", 12, kText, false, kKeyRgb, DT_RIGHT);
}

void ListFrame(PictureCanvas& s, int x, int y, int bottom, const char* title) {
  s.Fill(x, y, x + 324, bottom, MakeRgb(16, 22, 32));
  Outline(s, x - 2, y - 22, x + 326, bottom + 2, kRule);
  s.Text(RECT{x, y - 42, x + 200, y - 26}, title, 12, kHeading, true, kKeyRgb, DT_LEFT);
}

// Registration, 744 × 544: the sides and the type filter at the top, the
// summary at the right, the candidates left and the stored troops right.
void RegistrationPicture(const PictureTargets& out) {
  PictureCanvas s(744, 544, kBoard);
  Caption(s, 12, 9, 96, "登録する陣営");
  Caption(s, 12, 35, 78, "兵器タイプ");
  SummaryHeadings(s, 378, 0);
  ListFrame(s, 12, 136, 496, "帰還部隊");
  ListFrame(s, 372, 136, 496, "マイ部隊");
  s.SaveIndexedBmp(out.bitmapFolder + "regist_bg.bmp");
}

// Confirmation, 472 × 572: the type filter, the summary, the layer buttons
// and the stored troops below them.
void ConfirmationPicture(const PictureTargets& out) {
  PictureCanvas s(472, 572, kBoard);
  s.Text(RECT{12, 10, 200, 28}, "マイ部隊", 14, kHeading, true, kKeyRgb, DT_LEFT);
  Caption(s, 200, 15, 78, "兵器タイプ");
  SummaryHeadings(s, 102, 32);
  ListFrame(s, 12, 200, 560, "");
  s.SaveIndexedBmp(out.bitmapFolder + "regist_bg2.bmp");
}

// A slot list, 248 × 480: title, column heads and the frame of the twenty
// slots, whose texts the list draws at x 8, 96 and 172 of each slot.
void SlotListPicture(const SlotListRecipe& l, const PictureTargets& out) {
  PictureCanvas s(248, 480, l.board);
  Outline(s, 0, 0, 248, 480, l.rule);
  Outline(s, 2, 2, 246, 478, Shade(l.board, 1.4));
  s.Text(RECT{8, 4, 240, 20}, l.title.c_str(), 14, kHeading, true, kKeyRgb, DT_LEFT);
  s.Text(RECT{16, 22, 88, 34}, l.nameHead.c_str(), 12, kText, false, kKeyRgb, DT_LEFT);
  s.Text(RECT{104, 22, 164, 34}, l.dateHead.c_str(), 12, kText, false, kKeyRgb, DT_LEFT);
  s.Text(RECT{180, 22, 228, 34}, l.timeHead.c_str(), 12, kText, false, kKeyRgb, DT_LEFT);
  s.Fill(8, 36, 240, 436, Shade(l.board, 0.65));
  for (int k = 1; k < 20; ++k) s.Line(8, 36 + 20 * k, 239, 36 + 20 * k, Shade(l.board, 1.3));
  Outline(s, 7, 35, 241, 437, l.rule);
  s.SaveIndexedBmp(out.bitmapFolder + l.file);
}

}  // namespace

void GenerateEditorPictures(const PictureRecipes& recipes, const PictureTargets& out) {
  for (const SlotListRecipe& l : recipes.slotLists) SlotListPicture(l, out);
  EnvironmentPicture(out);
  EnvironmentButtons(out);
  CoverageMark(out);
  EditorButtons(recipes, out);
  RegistrationPicture(out);
  ConfirmationPicture(out);
}
