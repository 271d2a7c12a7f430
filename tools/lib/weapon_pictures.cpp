// The weapons' pictures of the unit folder ("%04d.bmp" of the picture
// number, which is the weapon id): a side view of the weapon against the sky,
// the ground, the sea or the deep, as the weapon pages show it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/lib/picture_set.h"
#include "tools/lib/source_csv.h"

namespace {

constexpr int kWidth = 336, kHeight = 144;

// What the side view shows, from the weapon type.
enum class Shape {
  kFighter, kAttacker, kBomber, kRadarPlane, kTransportPlane, kHelicopter, kHeavyHelicopter, kTank,
  kTrackedGun, kTrackedLauncher, kTruck, kLauncherTruck, kRadarTruck, kTowedGun, kInfantry, kHeadquarters,
  kWarhead, kWarship, kCarrier, kSmallBoat, kHovercraft, kSubmarine,
};

struct TypeShape {
  const char* type;
  Shape shape;
};

const TypeShape kShapes[] = {
    {"要撃機", Shape::kFighter},           {"戦闘機", Shape::kFighter},         {"戦闘攻撃機", Shape::kFighter},
    {"弾道弾迎撃機", Shape::kFighter},     {"攻撃機", Shape::kAttacker},        {"VTOL", Shape::kAttacker},
    {"爆撃機", Shape::kBomber},            {"電子戦機", Shape::kTransportPlane}, {"早期警戒機", Shape::kRadarPlane},
    {"偵察機", Shape::kFighter},           {"対潜哨戒機", Shape::kTransportPlane}, {"輸送機", Shape::kTransportPlane},
    {"給油機", Shape::kTransportPlane},    {"攻撃ﾍﾘ", Shape::kHelicopter},      {"偵察ﾍﾘ", Shape::kHelicopter},
    {"対潜哨戒ﾍﾘ", Shape::kHelicopter},    {"兵員輸送ﾍﾘ", Shape::kHeavyHelicopter}, {"大型輸送ﾍﾘ", Shape::kHeavyHelicopter},
    {"主力戦車", Shape::kTank},            {"戦車駆逐車", Shape::kTank},        {"歩兵戦闘車", Shape::kTank},
    {"自走砲", Shape::kTrackedGun},        {"対空車両", Shape::kTrackedGun},    {"自走対空ﾐｻｲﾙ", Shape::kTrackedLauncher},
    {"自走ﾛｹｯﾄ砲", Shape::kTrackedLauncher}, {"兵員輸送車", Shape::kTruck},     {"偵察車", Shape::kTruck},
    {"補給車", Shape::kTruck},             {"対地ﾐｻｲﾙ車両", Shape::kLauncherTruck}, {"対空ﾐｻｲﾙ車両", Shape::kLauncherTruck},
    {"対艦ﾐｻｲﾙ車両", Shape::kLauncherTruck}, {"弾道ﾐｻｲﾙ車両", Shape::kLauncherTruck}, {"ﾚｰﾀﾞｰ車両", Shape::kRadarTruck},
    {"牽引野砲", Shape::kTowedGun},        {"牽引対空砲", Shape::kTowedGun},    {"歩兵", Shape::kInfantry},
    {"工作部隊", Shape::kInfantry},        {"司令部", Shape::kHeadquarters},    {"弾頭", Shape::kWarhead},
    {"戦艦", Shape::kWarship},             {"巡洋艦", Shape::kWarship},         {"ﾐｻｲﾙ巡洋艦", Shape::kWarship},
    {"駆逐艦", Shape::kWarship},           {"ﾐｻｲﾙ駆逐艦", Shape::kWarship},     {"ﾌﾘｹﾞｰﾄ", Shape::kWarship},
    {"ｺﾙﾍﾞｯﾄ", Shape::kWarship},           {"揚陸艦", Shape::kWarship},         {"輸送艦", Shape::kWarship},
    {"補給艦", Shape::kWarship},           {"空母", Shape::kCarrier},           {"ﾍﾘ空母", Shape::kCarrier},
    {"高速ﾐｻｲﾙ艇", Shape::kSmallBoat},     {"ﾎﾊﾞｰｸﾗﾌﾄ", Shape::kHovercraft},    {"潜水艦", Shape::kSubmarine},
    {"戦略型潜水艦", Shape::kSubmarine},   {"特殊潜航艇", Shape::kSubmarine},
};

// Drawing in picture pixels, around a base line.
struct Painter {
  PictureCanvas& c;
  Rgb body, light, dark;
  void Poly(std::initializer_list<std::pair<double, double>> points, Rgb fill) {
    std::vector<POINT> p;
    for (const auto& [x, y] : points) p.push_back(POINT{LONG(std::lround(x)), LONG(std::lround(y))});
    c.Polygon(p.data(), int(p.size()), fill, dark, 1);
  }
  void Oval(double l, double t, double r, double b, Rgb fill) {
    c.Ellipse(int(std::lround(l)), int(std::lround(t)), int(std::lround(r)), int(std::lround(b)), fill, dark, 1);
  }
  void Bar(double x1, double y1, double x2, double y2, int width, Rgb color) {
    c.Line(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)), color, width);
  }
  void Wheel(double x, double y, double r) {
    Oval(x - r, y - r, x + r, y + r, MakeRgb(40, 40, 44));
    Oval(x - r / 2, y - r / 2, x + r / 2, y + r / 2, MakeRgb(110, 110, 114));
  }
};

// Backdrops: sky, ground, sea or the deep, each a soft gradient.
void Backdrop(PictureCanvas& c, const std::string& layer, Shape shape) {
  const bool deep = shape == Shape::kSubmarine;
  const bool sea = layer == "海上" || deep;
  const bool ground = layer == "地上";
  const int horizon = ground ? 104 : sea ? 96 : kHeight;
  for (int y = 0; y < kHeight; ++y) {
    Rgb row;
    if (deep) {
      row = Mix(MakeRgb(40, 90, 130), MakeRgb(6, 20, 40), double(y) / kHeight);
    } else if (y < horizon) {
      const double t = double(y) / std::max(1, horizon);
      row = layer == "超高空" ? Mix(MakeRgb(10, 20, 60), MakeRgb(70, 110, 170), t)
                             : Mix(MakeRgb(70, 120, 190), MakeRgb(170, 200, 230), t);
    } else if (ground) {
      row = Mix(MakeRgb(110, 120, 80), MakeRgb(70, 80, 50), double(y - horizon) / (kHeight - horizon));
    } else {
      row = Mix(MakeRgb(40, 90, 140), MakeRgb(20, 50, 90), double(y - horizon) / (kHeight - horizon));
    }
    c.Fill(0, y, kWidth, y + 1, row);
  }
  if (deep) {
    // Light from the surface.
    for (int k = 0; k < 6; ++k) c.Line(40 + 50 * k, 0, 20 + 50 * k, 60, MakeRgb(70, 120, 160), 2);
  }
  // A frame so the picture sits as a plate on the page.
  for (int x = 0; x < kWidth; ++x) c.Set(x, 0, MakeRgb(200, 210, 230)), c.Set(x, kHeight - 1, MakeRgb(20, 24, 36));
  for (int y = 0; y < kHeight; ++y) c.Set(0, y, MakeRgb(200, 210, 230)), c.Set(kWidth - 1, y, MakeRgb(20, 24, 36));
}

void Plane(Painter& p, Shape shape, double stretch) {
  const double cx = 168, cy = 70, len = (shape == Shape::kBomber || shape == Shape::kTransportPlane ||
                                         shape == Shape::kRadarPlane ? 130 : 110) * stretch;
  const double h = shape == Shape::kFighter || shape == Shape::kAttacker ? 9 : 13;
  // Far wing, fuselage, near wing, tail.
  p.Poly({{cx - 10, cy - 2}, {cx + 18, cy - 2}, {cx - 30, cy - 22}, {cx - 42, cy - 22}}, p.dark);
  p.Poly({{cx - len, cy - h / 2}, {cx + len * 0.55, cy - h / 2}, {cx + len * 0.8, cy - 1}, {cx + len, cy + 1},
          {cx + len * 0.8, cy + h / 2}, {cx - len, cy + h / 2}},
         p.body);
  p.Poly({{cx - len * 0.95, cy - h / 2}, {cx - len * 0.78, cy - h / 2}, {cx - len * 0.92, cy - h / 2 - 30},
          {cx - len, cy - h / 2 - 30}},
         p.body);
  p.Poly({{cx - 20, cy + 2}, {cx + 22, cy + 2}, {cx - 24, cy + 26}, {cx - 40, cy + 26}}, p.light);
  p.Poly({{cx - len * 0.98, cy + 1}, {cx - len * 0.8, cy + 1}, {cx - len * 0.95, cy + 12}, {cx - len, cy + 12}},
         p.light);
  // Canopy or cockpit windows.
  if (shape == Shape::kFighter || shape == Shape::kAttacker)
    p.Oval(cx + len * 0.4, cy - h / 2 - 6, cx + len * 0.66, cy - h / 2 + 3, MakeRgb(150, 200, 230));
  else
    for (int k = 0; k < 8; ++k) p.c.Fill(int(cx - len * 0.6 + 18 * k), int(cy - 3), int(cx - len * 0.6 + 18 * k + 6), int(cy), MakeRgb(40, 50, 60));
  if (shape == Shape::kRadarPlane) p.Oval(cx - 40, cy - h / 2 - 16, cx + 30, cy - h / 2 - 4, p.light);
  if (shape == Shape::kBomber || shape == Shape::kTransportPlane) {
    p.Oval(cx - 14, cy + 10, cx + 12, cy + 18, p.dark);  // engine pod
  }
  if (shape == Shape::kFighter) p.Bar(cx - len, cy, cx - len - 14, cy, 4, MakeRgb(230, 150, 60));  // afterburner
}

void Helicopter(Painter& p, bool heavy) {
  const double cx = 170, cy = 78;
  if (heavy) {
    p.Poly({{cx - 90, cy - 16}, {cx + 70, cy - 16}, {cx + 90, cy}, {cx + 70, cy + 18}, {cx - 90, cy + 18}}, p.body);
    p.Bar(cx - 60, cy - 30, cx - 60, cy - 16, 3, p.dark);
    p.Bar(cx + 50, cy - 30, cx + 50, cy - 16, 3, p.dark);
    p.Bar(cx - 150, cy - 32, cx + 30, cy - 30, 3, p.dark);
    p.Bar(cx - 40, cy - 32, cx + 140, cy - 30, 3, p.dark);
    for (int k = 0; k < 6; ++k) p.c.Fill(int(cx - 70 + 22 * k), int(cy - 8), int(cx - 62 + 22 * k), int(cy), MakeRgb(40, 50, 60));
  } else {
    p.Poly({{cx - 40, cy - 10}, {cx + 40, cy - 14}, {cx + 62, cy + 2}, {cx + 40, cy + 16}, {cx - 40, cy + 12}}, p.body);
    p.Poly({{cx - 40, cy - 4}, {cx - 130, cy - 2}, {cx - 130, cy + 3}, {cx - 40, cy + 8}}, p.body);
    p.Poly({{cx - 130, cy - 18}, {cx - 120, cy - 18}, {cx - 122, cy + 4}, {cx - 132, cy + 4}}, p.light);
    p.Oval(cx + 20, cy - 12, cx + 58, cy + 4, MakeRgb(150, 200, 230));
    p.Bar(cx, cy - 24, cx, cy - 12, 4, p.dark);
    p.Bar(cx - 110, cy - 26, cx + 110, cy - 24, 3, p.dark);
    p.Bar(cx - 30, cy + 26, cx + 40, cy + 26, 3, p.dark);
    p.Bar(cx - 20, cy + 14, cx - 24, cy + 26, 2, p.dark);
    p.Bar(cx + 30, cy + 14, cx + 34, cy + 26, 2, p.dark);
    p.Bar(cx - 10, cy + 14, cx + 30, cy + 20, 3, MakeRgb(60, 60, 64));  // the short side wing with its weapon pods
  }
}

void Tracks(Painter& p, double left, double right, double ground) {
  p.Poly({{left, ground - 22}, {right, ground - 22}, {right + 10, ground - 10}, {right, ground}, {left, ground},
          {left - 10, ground - 10}},
         MakeRgb(50, 50, 54));
  for (double x = left + 6; x < right; x += 22) p.Wheel(x, ground - 10, 8);
}

void GroundVehicle(Painter& p, Shape shape, bool deployed, double stretch) {
  const double ground = 122, left = 168 - 110 * stretch, right = 168 + 100 * stretch;
  const bool tracked = shape == Shape::kTank || shape == Shape::kTrackedGun || shape == Shape::kTrackedLauncher;
  if (tracked) {
    Tracks(p, left, right, ground);
    p.Poly({{left - 6, ground - 22}, {right + 8, ground - 22}, {right - 4, ground - 40}, {left + 6, ground - 40}}, p.body);
    if (shape == Shape::kTank) {
      p.Poly({{168 - 50, ground - 40}, {168 + 40, ground - 40}, {168 + 30, ground - 60}, {168 - 44, ground - 60}}, p.light);
      p.Bar(168 + 36, ground - 51, 168 + 150 * stretch, ground - 53, 5, p.dark);
    } else if (shape == Shape::kTrackedGun) {
      p.Poly({{168 - 60, ground - 40}, {168 + 40, ground - 40}, {168 + 40, ground - 70}, {168 - 60, ground - 70}}, p.light);
      p.Bar(168 + 30, ground - 62, 168 + 130, ground - 100, 6, p.dark);
    } else {
      p.Poly({{168 - 70, ground - 42}, {168 + 40, ground - 80}, {168 + 48, ground - 66}, {168 - 62, ground - 36}}, p.light);
      for (int k = 0; k < 3; ++k) p.Oval(168 + 30, ground - 80 + 5 * k, 168 + 40, ground - 74 + 5 * k, p.dark);
    }
    return;
  }
  if (shape == Shape::kTowedGun) {
    p.Wheel(168, ground - 14, 14);
    p.Bar(168, ground - 16, 168 - 120, ground - 2, 6, p.body);
    p.Poly({{168 - 26, ground - 40}, {168 + 20, ground - 40}, {168 + 20, ground - 20}, {168 - 26, ground - 20}}, p.light);
    const double angle = deployed ? 0.75 : 0.25;
    p.Bar(168, ground - 32, 168 + 150 * std::cos(angle), ground - 32 - 150 * std::sin(angle), 6, p.dark);
    return;
  }
  // Wheeled: cab at the front, body behind, four or five wheels.
  p.Poly({{right - 50, ground - 20}, {right + 10, ground - 20}, {right + 10, ground - 52}, {right - 30, ground - 66},
          {right - 50, ground - 66}},
         p.light);
  p.c.Fill(int(right - 28), int(ground - 60), int(right - 4), int(ground - 48), MakeRgb(150, 200, 230));
  p.Poly({{left, ground - 20}, {right - 50, ground - 20}, {right - 50, ground - 50}, {left, ground - 50}}, p.body);
  for (double x : {left + 24, left + 60, right - 90, right - 10}) p.Wheel(x, ground - 12, 12);
  if (shape == Shape::kLauncherTruck) {
    // Raised for firing, the launcher stands on the rear of the bed.
    const double angle = deployed ? 0.7 : 0.08;
    const double x0 = left + 10, y0 = ground - 54, l = (deployed ? 80 : 190) * stretch;
    p.Poly({{x0, y0}, {x0 + l * std::cos(angle), y0 - l * std::sin(angle)},
            {x0 + l * std::cos(angle) - 14 * std::sin(angle), y0 - l * std::sin(angle) - 14 * std::cos(angle)},
            {x0 - 14 * std::sin(angle), y0 - 14 * std::cos(angle)}},
           MakeRgb(210, 210, 200));
  } else if (shape == Shape::kRadarTruck) {
    const double h = deployed ? 60 : 20;
    p.Bar(left + 60, ground - 50, left + 60, ground - 50 - h, 4, p.dark);
    p.Oval(left + 20, ground - 64 - h, left + 100, ground - 44 - h, p.light);
  } else if (shape == Shape::kTruck) {
    p.Poly({{left + 4, ground - 50}, {right - 54, ground - 50}, {right - 60, ground - 62}, {left + 10, ground - 62}}, p.light);
  }
}

void Infantry(Painter& p, int count, bool headquarters) {
  const double ground = 124;
  if (headquarters) {
    p.Poly({{60, ground}, {150, ground - 56}, {240, ground}}, p.body);
    p.Bar(250, ground, 250, ground - 90, 2, p.dark);
    p.Bar(250, ground - 90, 270, ground - 70, 2, p.dark);
  }
  for (int k = 0; k < count; ++k) {
    const double x = (headquarters ? 220 : 70) + 48 * k - (headquarters ? 80 * (k / 2) : 0);
    const double s = 1.0 - 0.1 * (k % 2);
    const double g = ground - 6 * (k % 2);
    p.Oval(x - 7 * s, g - 70 * s, x + 7 * s, g - 56 * s, p.light);  // helmet and head
    p.Poly({{x - 10 * s, g - 56 * s}, {x + 10 * s, g - 56 * s}, {x + 8 * s, g - 28 * s}, {x - 8 * s, g - 28 * s}}, p.body);
    p.Poly({{x - 8 * s, g - 28 * s}, {x, g - 28 * s}, {x - 6 * s, g}, {x - 14 * s, g}}, p.dark);
    p.Poly({{x, g - 28 * s}, {x + 8 * s, g - 28 * s}, {x + 14 * s, g}, {x + 6 * s, g}}, p.dark);
    p.Bar(x - 14 * s, g - 46 * s, x + 22 * s, g - 52 * s, 3, MakeRgb(40, 40, 40));  // rifle
  }
}

void Warhead(Painter& p) {
  p.Poly({{40, 78}, {250, 78}, {300, 70}, {250, 62}, {40, 62}}, MakeRgb(220, 220, 210));
  p.Poly({{40, 62}, {20, 48}, {60, 62}}, p.dark);
  p.Poly({{40, 78}, {20, 92}, {60, 78}}, p.dark);
  p.Bar(20, 70, 6, 70, 6, MakeRgb(240, 160, 60));
}

void Ship(Painter& p, Shape shape, double stretch, int decks) {
  const double water = 104, cx = 168, half = 150 * stretch;
  if (shape == Shape::kHovercraft) {
    p.Poly({{cx - 110, water + 2}, {cx + 110, water + 2}, {cx + 120, water - 18}, {cx - 120, water - 18}}, MakeRgb(40, 40, 44));
    p.Poly({{cx - 100, water - 18}, {cx + 90, water - 18}, {cx + 70, water - 46}, {cx - 100, water - 46}}, p.body);
    p.Oval(cx - 110, water - 80, cx - 70, water - 40, p.light);
    return;
  }
  if (shape == Shape::kSubmarine) {
    const double y = 72;
    p.Oval(cx - half, y - 16, cx + half, y + 16, p.body);
    p.Poly({{cx + 10, y - 14}, {cx + 50, y - 14}, {cx + 44, y - 44}, {cx + 18, y - 44}}, p.body);
    p.Poly({{cx - half + 4, y}, {cx - half - 14, y - 14}, {cx - half - 14, y + 14}}, p.dark);
    return;
  }
  const double bowRise = shape == Shape::kSmallBoat ? 10 : 14;
  p.Poly({{cx - half, water - 14}, {cx + half, water - 14 - bowRise}, {cx + half - 20, water + 8}, {cx - half + 6, water + 8}},
         p.body);
  if (shape == Shape::kCarrier) {
    p.Poly({{cx - half - 6, water - 22}, {cx + half + 4, water - 30}, {cx + half, water - 16}, {cx - half, water - 12}}, p.light);
    p.Poly({{cx + 30, water - 28}, {cx + 70, water - 30}, {cx + 66, water - 62}, {cx + 36, water - 62}}, p.body);
    p.Bar(cx + 50, water - 62, cx + 50, water - 80, 2, p.dark);
    return;
  }
  // Superstructure in steps, a mast, guns fore and aft.
  for (int d = 0; d < decks; ++d) {
    const double w = 70 - 18 * d, y = water - 14 - 14 * d;
    p.Poly({{cx - w, y}, {cx + w * 0.8, y}, {cx + w * 0.7, y - 14}, {cx - w * 0.9, y - 14}}, d % 2 ? p.light : p.body);
  }
  p.Bar(cx, water - 14 - 14 * decks, cx, water - 40 - 14 * decks, 3, p.dark);
  p.Bar(cx - 14, water - 34 - 14 * decks, cx + 14, water - 34 - 14 * decks, 2, p.dark);
  if (shape == Shape::kWarship) {
    p.Oval(cx + half * 0.55, water - 30, cx + half * 0.55 + 24, water - 18, p.light);
    p.Bar(cx + half * 0.55 + 20, water - 25, cx + half * 0.55 + 50, water - 27, 3, p.dark);
    p.Oval(cx - half * 0.6, water - 28, cx - half * 0.6 + 24, water - 16, p.light);
  }
  // The bow wave.
  p.Bar(cx + half - 20, water + 6, cx + half + 10, water + 2, 3, MakeRgb(230, 240, 250));
}

void PaintWeapon(PictureCanvas& c, Shape shape, const std::string& name, const std::string& type, long id) {
  PictureNoise noise(static_cast<uint32_t>(id));
  const double stretch = 0.85 + 0.2 * noise.Unit();
  const bool deployed = name.find("(展開)") != std::string::npos;
  const bool civilian = name.rfind("民間", 0) == 0;
  Painter p{c, MakeRgb(96, 104, 96), MakeRgb(140, 150, 140), MakeRgb(30, 34, 30)};
  switch (shape) {
    case Shape::kFighter:
    case Shape::kAttacker:
    case Shape::kBomber:
    case Shape::kRadarPlane:
    case Shape::kTransportPlane:
      p.body = MakeRgb(128, 136, 148), p.light = MakeRgb(170, 178, 190), p.dark = MakeRgb(44, 48, 56);
      Plane(p, shape, stretch);
      break;
    case Shape::kHelicopter:
    case Shape::kHeavyHelicopter:
      p.body = MakeRgb(86, 98, 70), p.light = MakeRgb(120, 134, 96), p.dark = MakeRgb(30, 34, 26);
      Helicopter(p, shape == Shape::kHeavyHelicopter);
      break;
    case Shape::kInfantry:
    case Shape::kHeadquarters:
      p.body = MakeRgb(92, 104, 66), p.light = MakeRgb(130, 140, 96);
      if (civilian) p.body = MakeRgb(60, 80, 140), p.light = MakeRgb(220, 190, 160);
      Infantry(p, shape == Shape::kHeadquarters ? 2 : type == "工作部隊" ? 4 : 5, shape == Shape::kHeadquarters);
      break;
    case Shape::kWarhead:
      Warhead(p);
      break;
    case Shape::kWarship:
    case Shape::kCarrier:
    case Shape::kSmallBoat:
    case Shape::kHovercraft:
    case Shape::kSubmarine:
      p.body = MakeRgb(112, 120, 130), p.light = MakeRgb(150, 158, 168), p.dark = MakeRgb(36, 40, 46);
      if (shape == Shape::kSubmarine) p.body = MakeRgb(40, 44, 50), p.light = MakeRgb(70, 76, 84);
      Ship(p, shape, shape == Shape::kSmallBoat ? 0.45 : stretch, shape == Shape::kSmallBoat ? 1 : 2 + noise.Below(2));
      break;
    default:
      if (civilian) p.body = MakeRgb(200, 200, 196), p.light = MakeRgb(230, 230, 226);
      GroundVehicle(p, shape, deployed, stretch);
      break;
  }
}

}  // namespace

void GenerateWeaponPictures(const std::string& dataFolder, const PictureTargets& out) {
  const SourceTable weapons = ReadSourceCsv(dataFolder + "/weapons.csv");
  const std::filesystem::path folder =
      std::filesystem::path(out.bitmapFolder).parent_path().parent_path() / "qpunit";
  std::filesystem::create_directories(folder);
  for (const SourceRow& r : weapons.rows) {
    if (r.fields.size() < 6) weapons.Fail(r, "expected the weapon's layer and type");
    const long id = std::strtol(r.fields[0].c_str(), nullptr, 10);
    const std::string& type = r.fields[5];
    const TypeShape* found = nullptr;
    for (const TypeShape& s : kShapes)
      if (type == s.type) found = &s;
    if (!found) weapons.Fail(r, "no picture for the weapon type");
    PictureCanvas canvas(kWidth, kHeight);
    Backdrop(canvas, r.fields[3], found->shape);
    PaintWeapon(canvas, found->shape, r.fields[1], type, id);
    char name[16];
    std::snprintf(name, sizeof name, "%04ld.bmp", id);
    canvas.SaveIndexedBmp((folder / name).string());
  }
}
