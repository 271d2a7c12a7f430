// The picture generator: draws every picture the programs load from the
// recipes under data/pictures and writes them into the program folder.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/picture_canvas.h"

// One terrain tile of the recipe: colours and the texture painter's name.
struct TerrainRecipe {
  int tile = 0;
  std::string name;
  Rgb ground = 0;
  Rgb accent = 0;
  std::string pattern;
};
// One building tile: the terrain it stands for and its shape.
struct BuildingRecipe {
  int tile = 0;
  int terrain = 0;
  std::string name;  // Shift-JIS
  std::string shape;
};
// One unit symbol: frame kind, mark and short name (Shift-JIS).
struct UnitSymbolRecipe {
  int number = 0;
  std::string frame;
  std::string mark;
  std::string label;
};

// One slot list's background: its file, title, column heads and colours.
struct SlotListRecipe {
  std::string file;
  std::string title, nameHead, dateHead, timeHead;  // Shift-JIS
  Rgb board = 0;
  Rgb rule = 0;
};

// One part of a window picture (data/pictures/product_type_windows.csv):
// the picture it belongs to, its kind, place, style and text (Shift-JIS).
struct WindowPartRecipe {
  std::string picture;
  std::string kind;
  int x = 0, y = 0, w = 0, h = 0;
  std::string style;
  std::string text;
  Rgb colour = 0;     // canvas, panel, frame
  int rowHeight = 0;  // well
  int state = 0;      // button: 0 normal, 1 focus, 2 pushed, 3 disabled
};

struct PictureRecipes {
  std::vector<SlotListRecipe> slotLists;
  std::vector<TerrainRecipe> terrain;
  std::vector<BuildingRecipe> buildings;
  std::vector<UnitSymbolRecipe> symbols;
  std::vector<WindowPartRecipe> windowParts;
  // Mini-map colour of each terrain index (the overview column of land.csv
  // names the entry; the recipe's ground colour is used).
};

// Reads data/pictures/*.csv; a bad line throws DataSourceError.
PictureRecipes ReadPictureRecipes(const std::string& dataFolder);

// Where the pictures go: the program folder's picture and unit-picture
// folders.
struct PictureTargets {
  std::string bitmapFolder;  // ends with '/'
  std::string unitFolder;    // ends with '/'
};

// Geometry of the hex inside its c × c cell (pointy top, rows 3c/4 apart).
bool InsideHex(int x, int y, int c);
// Offset from the cell centre to the middle of edge d (0 W, 1 SW, 2 SE,
// 3 E, 4 NE, 5 NW), as the map's neighbours lie.
void EdgeMiddle(int d, int c, double* dx, double* dy);

// Variants of the map sheets: darkened (outside the viewing side's sight)
// and night, and both.
Rgb DimColor(Rgb c);
Rgb NightColor(Rgb c);
// Writes name + ".bmp" and the variants name + "_d", "n", "_dn" (the
// spelling the map window asks for: "land16_base_d.bmp", "land16_basen.bmp").
void SaveWithVariants(const PictureCanvas& canvas, const std::string& folder, const std::string& name,
                      bool dimVariants);

// The three painters' groups.
void GenerateMapPictures(const PictureRecipes& recipes, const PictureTargets& out);
void GenerateUnitPictures(const PictureRecipes& recipes, const PictureTargets& out);
void GeneratePanelPictures(const PictureRecipes& recipes, const PictureTargets& out);
// The detail pages and the labels, badges and bars of "info_btn.bmp".
void GenerateInfoPagePictures(const PictureRecipes& recipes, const PictureTargets& out);
void PaintInfoLabels(PictureCanvas& info);
// The info panel's small pictures drawn into "panel_btn.bmp" (before its
// buttons, which keep their cells), and the panel and tool-window pictures.
void DrawInfoPanelParts(PictureCanvas& panel);
void GenerateInfoPanelPictures(const PictureTargets& out);
void GeneratePlayWindowPictures(const PictureRecipes& recipes, const PictureTargets& out);
// The settings and editor windows: the environment window, its buttons and
// the coverage mark the custom colour dialog recolours.
void GenerateEditorPictures(const PictureRecipes& recipes, const PictureTargets& out);
// Window pictures from their parts: those with a canvas line are drawn
// whole; PaintWindowParts adds the parts of a picture to another painter's.
std::vector<WindowPartRecipe> ReadWindowPartRecipes(const std::string& path);
void PaintWindowParts(PictureCanvas& canvas, const std::string& picture, const std::vector<WindowPartRecipe>& parts);
void GenerateWindowPartPictures(const std::vector<WindowPartRecipe>& parts, const PictureTargets& out);
// The weapons' side views "%04d.bmp" in the weapon-picture folder, from
// data/weapons.csv.
void GenerateWeaponPictures(const std::string& dataFolder, const PictureTargets& out);
// The title screen's map, plates, buttons, headquarters pictures and clear
// marks, from data/scenario_groups.csv and data/scenario_maps.csv.
void GenerateTitlePictures(const std::string& dataFolder, const PictureTargets& out);
// The briefing's mission and summary pages from pictures/briefing_pages.csv.
void GenerateBriefingPictures(const std::string& dataFolder, const PictureTargets& out);

// Terrain tile painter shared with the contact sheet: tile `recipe` into
// the c × c square at (x, y) of `canvas`, framed or not.
void PaintTerrainTile(PictureCanvas& canvas, int x, int y, int c, const TerrainRecipe& recipe, bool framed);
// Building tile painter: row 0 intact, 1 its side-coloured overlay, 2
// destroyed, 3 its overlay.
void PaintBuildingTile(PictureCanvas& canvas, int x, int y, int c, const BuildingRecipe& recipe, int row);
// A road (kind 0) or river (1-3) piece joining the centre to the edges of
// the 6-bit direction mask.
void PaintLinkPiece(PictureCanvas& canvas, int x, int y, int c, int mask, int kind);
// Unit symbol painter shared with the contact sheet.
void PaintUnitSymbol(PictureCanvas& canvas, int x, int y, int c, const UnitSymbolRecipe& recipe, bool acted);

// Everything, then the contact sheet when `contactSheet` is not empty,
// enlarged `scale` times for a closer look.
void GeneratePictures(const std::string& dataFolder, const std::string& programFolder,
                      const std::string& contactSheet, int scale = 1);
