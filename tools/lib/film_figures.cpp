// The film's figures: side views facing left (the defender's way; the
// attacker's are mirrored when loaded), magenta around them, one frame
// below the other.
#include <cmath>
#include <stdexcept>

#include "tools/lib/film_art.h"
#include "tools/lib/film_set.h"

namespace {

// Paints side-view figures out of overlapping shaded shapes laid down in fixed design coordinates.
// PaintFilmFigure looks up the recipe's painter name, builds a FilmPen that scales the matching
// design box to the recipe's width and height at (x0, y0), and hands it to that painter with the
// recipe's colour and, where it matters, variant and frame. A painter works from back to front, so
// the order of its calls decides what hides what. Glows and puffs take canvas pixels instead of
// design units, so their points go through FilmPen::P first.
const Rgb kGlass = MakeRgb(120, 170, 210);
const Rgb kTyre = MakeRgb(40, 40, 38);
const Rgb kTrack = MakeRgb(52, 50, 44);
const Rgb kFlame = MakeRgb(255, 190, 70);

// Takes canvas pixels, not design units: x, y is the root and len runs to the right, away from a
// nose on the left. Six glows sit at steps of len / 6, so the last centre is at 5/6 of len, while
// the radius falls from r to 3/8 of r.
void Flame(PictureCanvas& c, double x, double y, double len, double r) {
  for (int i = 0; i < 6; ++i) FilmGlow(c, x + len * i / 6, y, r * (1 - i / 8.0), Mix(kFlame, MakeRgb(255, 250, 220), 1 - i / 5.0), 1.6);
}

// Fighters and attack jets; a design of 160 × 80.
void Jet(FilmPen& p, Rgb b, int variant, int frame) {
  // The far wing uses a darker tone of the body colour and is painted first, so that the fuselage
  // drawn later covers its root and it reads as lying behind.
  const Rgb far = Shade(b, 0.72);
  p.Poly({{70, 38}, {108, 37}, {124, 24}, {110, 24}}, far);                    // far wing
  p.Poly({{118, 36}, {138, 36}, {150, 8}, {138, 8}}, b);                       // fin
  if (variant == 1) p.Poly({{112, 36}, {128, 36}, {140, 14}, {130, 14}}, far);  // twin fins
  p.Poly({{4, 43}, {20, 38}, {40, 34}, {110, 33}, {150, 37}, {152, 47}, {110, 49}, {40, 49}, {20, 47}}, b);
  p.Oval(26, 30, 60, 41, kGlass, 1.5, 0.55);                                   // canopy
  p.Poly({{46, 44}, {70, 44}, {72, 51}, {50, 51}}, Shade(b, 0.6));             // intake
  p.Poly({{60, 45}, {112, 45}, {134, 62}, {110, 62}}, Shade(b, 0.92));         // near wing
  p.Poly({{126, 45}, {152, 45}, {158, 54}, {142, 54}}, b);                     // tailplane
  // Variant 2 swaps the missile for a pod; the other variants, including the twin-finned one, keep
  // the missile. The firing glow below does not look at the variant, so it appears in frame 1 of a
  // variant 2 picture as well.
  if (variant != 2) {
    p.Box(74, 56, 104, 59, MakeRgb(230, 230, 224));                            // missile under the wing
    p.Poly({{100, 55}, {106, 53}, {106, 60}, {100, 59}}, MakeRgb(200, 60, 50));
  } else {
    p.Oval(70, 47, 96, 53, Shade(b, 0.8));                                     // camera pod
  }
  p.Line(30, 47, 96, 47, Shade(b, 0.75), 1);                                   // panel line
  // Frame 1 is the firing frame: the frame 0 drawing plus an exhaust flame at the tail end (x 152
  // is where the body polygon stops) and a glow at the near wing. For a 320 pixel wide picture sx
  // is 2, so the flame gets a length of 16 pixels.
  if (frame == 1) {
    Flame(p.c, p.P(152, 42).x, p.P(152, 42).y, 8 * p.sx, 6 * p.sy);
    FilmGlow(p.c, p.P(108, 58).x, p.P(108, 58).y, 7 * p.sx, kFlame, 1.4);     // the missile leaves
  }
}

// Straight-winged attack aircraft and jump jets: 220 × 80.
void Attacker(FilmPen& p, Rgb b, int variant, int frame) {
  p.Poly({{150, 36}, {176, 36}, {196, 6}, {180, 6}}, b);
  p.Poly({{6, 44}, {24, 38}, {60, 34}, {160, 34}, {206, 38}, {206, 48}, {160, 50}, {40, 50}}, b);
  p.Oval(30, 28, 68, 40, kGlass, 1.5, 0.55);
  // Variant 0 carries its engines above the body, and any other value gets the nozzle on the body
  // side. The wing is drawn after this choice and overlaps the lower part of the nozzle, which
  // reaches down to y 54.
  if (variant == 0) {
    p.Oval(128, 22, 176, 36, Shade(b, 0.9));                                  // engine pods on top
    p.Oval(168, 25, 180, 33, MakeRgb(40, 40, 40));
  } else {
    p.Oval(70, 40, 110, 54, Shade(b, 0.7));                                    // lift nozzle
  }
  p.Poly({{80, 46}, {140, 46}, {146, 56}, {78, 56}}, Shade(b, 0.92));          // straight wing
  p.Poly({{178, 46}, {210, 46}, {216, 54}, {190, 54}}, b);
  // Boxes 14 wide at a pitch of 18 start at x 84, 102 and 120, leaving gaps of 4. The row ends at
  // 134 and so stays under the wing, whose lower edge spans 78 to 146.
  for (int i = 0; i < 3; ++i) p.Box(84 + 18 * i, 57, 98 + 18 * i, 61, MakeRgb(80, 80, 70));  // stores
  // The firing frame adds a glow near the nose, centred 4 units behind the tip at x 6. It is drawn
  // last so that no other shape dims it.
  if (frame == 1) FilmGlow(p.c, p.P(10, 44).x, p.P(10, 44).y, 6 * p.sx, MakeRgb(255, 230, 150), 1.8);
}

// Bombers, transports and radar planes: 220 × 160 (or 160 × 160 scaled).
void BigPlane(FilmPen& p, Rgb b, int variant) {
  // The far wing and the fin are common to all variants and come before the fuselage, which then
  // hides their roots. Only variant 1 has its own body; the other values share the second body and
  // differ in the details added to it.
  const Rgb far = Shade(b, 0.7);
  p.Poly({{70, 78}, {120, 76}, {150, 40}, {128, 40}}, far);                     // far wing
  p.Poly({{170, 72}, {196, 72}, {214, 26}, {198, 26}}, b);                      // fin
  if (variant == 1) {  // swept bomber
    p.Poly({{4, 84}, {30, 74}, {180, 70}, {214, 74}, {214, 86}, {180, 92}, {30, 94}}, b);
    p.Oval(20, 70, 46, 80, kGlass, 1.4, 0.5);
    p.Poly({{70, 86}, {130, 86}, {176, 124}, {150, 124}}, Shade(b, 0.9));
    // The second engine is shifted 26 to the right and 12 down from the first, so the pair follows
    // the sweep of the near wing painted just before.
    for (int i = 0; i < 2; ++i) p.Oval(96 + 26 * i, 100 + 12 * i, 126 + 26 * i, 110 + 12 * i, Shade(b, 0.8));
  } else {
    p.Poly({{4, 86}, {14, 72}, {40, 66}, {180, 66}, {214, 72}, {214, 86}, {180, 96}, {40, 100}, {10, 96}}, b);
    p.Oval(12, 68, 34, 78, kGlass, 1.4, 0.5);
    // The windows are 6 wide at a pitch of 14, running from x 44 to 148. Light 1.2 and dark 0.8
    // keep their shading flatter than the default, which would be strong on so small a shape.
    for (int i = 0; i < 8; ++i) p.Oval(44 + 14 * i, 74, 50 + 14 * i, 79, MakeRgb(60, 70, 80), 1.2, 0.8);
    p.Poly({{80, 82}, {126, 82}, {134, 114}, {110, 114}}, Shade(b, 0.92));
    p.Oval(92, 100, 124, 112, Shade(b, 0.75));                                  // engine
    if (variant == 3) p.Line(92, 106, 88, 92, MakeRgb(40, 40, 40), 2);         // propeller
    // The strut is drawn before the dome and ends at y 54, inside the dome's 42 to 56, so the dome
    // hides the joint. The thin line across the dome has to follow it for the same reason.
    if (variant == 2) {
      p.Line(100, 66, 104, 54, Shade(b, 0.6), 3);
      p.Oval(70, 42, 140, 56, MakeRgb(200, 204, 210));                          // radar dome
      p.Line(70, 49, 140, 49, MakeRgb(60, 60, 60), 1);
    }
  }
  p.Poly({{186, 80}, {216, 80}, {220, 92}, {196, 92}}, b);
}

// Helicopters: 160 × 80; variant 2 is a tandem transport (160 × 160).
void Heli(FilmPen& p, Rgb b, int variant) {
  // This variant is laid out in a box of twice the usual height, which is why it is complete in
  // itself and returns early. PaintFilmFigure has to choose the 160 × 160 design for it, or the
  // picture would come out stretched to double height.
  if (variant == 2) {
    p.Poly({{10, 90}, {30, 70}, {130, 64}, {150, 70}, {154, 110}, {30, 114}}, b);
    p.Poly({{120, 60}, {150, 46}, {154, 70}, {126, 70}}, Shade(b, 0.85));
    for (int i = 0; i < 5; ++i) p.Oval(40 + 18 * i, 80, 52 + 18 * i, 90, kGlass, 1.3, 0.6);
    p.Oval(14, 72, 34, 88, kGlass);
    // Both rotor lines run past the design box, one to x -10 and the other to x 170, so in a
    // figure picture their outer ends lie beyond its sides.
    p.Line(-10, 60, 80, 56, MakeRgb(50, 50, 50), 3);
    p.Line(80, 42, 170, 38, MakeRgb(50, 50, 50), 3);
    p.Wheel(40, 118, 6, kTyre);
    p.Wheel(130, 118, 6, kTyre);
    return;
  }
  p.Poly({{100, 38}, {150, 32}, {152, 36}, {104, 46}}, b);                    // tail boom
  p.Oval(140, 20, 158, 44, MakeRgb(80, 80, 80), 1.1, 0.9);                     // tail rotor disc
  // Variant 0 gets the narrow body with two canopies in a row; any other value gets the rounder
  // body on skids. The tail parts above and the mast and rotor below are shared, so both bodies
  // have to meet the boom at about x 100 to 108.
  if (variant == 0) {
    p.Poly({{10, 50}, {26, 36}, {60, 28}, {96, 30}, {108, 44}, {96, 58}, {30, 60}}, b);  // narrow gunship
    p.Oval(22, 30, 44, 42, kGlass);
    p.Oval(44, 26, 62, 38, kGlass);
    p.Box(40, 56, 80, 60, Shade(b, 0.7));                                      // short side wing for the launchers
    p.Box(44, 60, 72, 64, MakeRgb(70, 74, 60));                                // rocket pod
    p.Line(14, 54, 24, 56, MakeRgb(40, 40, 40), 2);                            // chin gun
  } else {
    p.Poly({{12, 52}, {20, 36}, {50, 28}, {96, 30}, {108, 46}, {96, 58}, {24, 60}}, b);
    p.Oval(16, 32, 46, 50, kGlass);
    p.Line(30, 66, 96, 66, MakeRgb(50, 50, 50), 2);                            // skids
    p.Line(40, 58, 36, 66, MakeRgb(50, 50, 50), 2);
    p.Line(86, 58, 90, 66, MakeRgb(50, 50, 50), 2);
  }
  p.Box(56, 20, 64, 28, Shade(b, 0.8));                                        // mast
  p.Line(-4, 19, 124, 17, MakeRgb(44, 44, 44), 2);                             // rotor
}

// Tracks with road wheels between x0 and x1 on the ground line.
void Tracks(FilmPen& p, double x0, double x1, double top, double bottom) {
  // The band is painted first and the wheels over it in the same base colour, so they show through
  // their own shading. Callers draw the hull afterwards, overlapping the top of the band; for Tank
  // the hull reaches y 56 while the tracks start at 54.
  p.Poly({{x0 + 6, top}, {x1 - 6, top}, {x1, (top + bottom) / 2}, {x1 - 8, bottom}, {x0 + 8, bottom},
          {x0, (top + bottom) / 2}},
         kTrack, 1.1, 0.6);
  // The wheel radius is half the band's height less 2, so the tracks must be more than 4 units
  // high for the division below to work. A band from 54 to 74 gives a radius of 8.
  const double r = (bottom - top) / 2 - 2;
  // One wheel is allowed for every 2.4 radii of length, rounded down. Tank's tracks from 10 to 152
  // give 142 / 19.2, so 7 wheels; the bulldozer's from 70 to 270 with radius 13 give 200 / 31.2,
  // so 6.
  const int n = int((x1 - x0) / (2.4 * r));
  // Spreads the wheels evenly with their centres r + 4 inside both ends: for Tank from x 22 to
  // 140, about 19.7 apart. The max keeps a single wheel from dividing by zero, and it then stands
  // at the left end.
  for (int i = 0; i < n; ++i) p.Wheel(x0 + r + 4 + i * (x1 - x0 - 2 * r - 8) / std::max(1, n - 1), (top + bottom) / 2 + 1, r, kTrack);
}

// Tanks, tank destroyers, fighting vehicles and anti-aircraft tanks: 160 × 80.
void Tank(FilmPen& p, Rgb b, int variant) {
  Tracks(p, 10, 152, 54, 74);
  // The casemate has a hull of its own and must return before the common hull is painted. The
  // remaining variants share that hull and add their own superstructure, so a change to it touches
  // them all.
  if (variant == 1) {  // casemate destroyer
    p.Poly({{8, 52}, {30, 32}, {120, 30}, {150, 40}, {152, 56}, {8, 56}}, b);
    p.Line(0, 36, 34, 38, Shade(b, 0.55), 5);
    return;
  }
  p.Poly({{6, 48}, {22, 40}, {144, 40}, {154, 50}, {150, 56}, {8, 56}}, b);
  if (variant == 2) {  // fighting vehicle: tall hull, small turret
    p.Poly({{10, 44}, {24, 30}, {140, 30}, {152, 44}}, b);
    p.Box(56, 20, 96, 32, Shade(b, 1.05));
    p.Line(22, 28, 58, 26, Shade(b, 0.5), 3);
    return;
  }
  if (variant == 3) {  // twin anti-aircraft guns with radar
    p.Poly({{40, 40}, {52, 22}, {110, 22}, {120, 40}}, b);
    p.Line(44, 26, 12, 6, Shade(b, 0.45), 3);
    p.Line(46, 32, 14, 12, Shade(b, 0.45), 3);
    p.Oval(96, 4, 124, 16, MakeRgb(170, 176, 160));
    p.Line(110, 16, 108, 22, Shade(b, 0.5), 2);
    return;
  }
  p.Poly({{46, 40}, {56, 24}, {110, 22}, {124, 30}, {120, 40}}, b);           // turret
  // The barrel is drawn over the turret and runs on to x 52, inside the turret's outline, so that
  // no gap shows at the joint. The muzzle box covers its free end and sticks out one unit beyond
  // the design's left edge.
  p.Line(0, 31, 52, 31, Shade(b, 0.5), 4);                                    // gun
  p.Box(-1, 29, 5, 34, Shade(b, 0.45));                                       // muzzle brake
  p.Box(84, 16, 96, 22, Shade(b, 0.8));                                       // hatch
  p.Line(112, 22, 118, 4, MakeRgb(40, 40, 40), 1);                            // antenna
}

// Self-propelled howitzers: 220 × 80.
void Spg(FilmPen& p, Rgb b) {
  Tracks(p, 40, 212, 54, 74);
  p.Poly({{36, 48}, {52, 40}, {206, 40}, {214, 52}, {210, 56}, {38, 56}}, b);
  p.Poly({{100, 40}, {110, 18}, {196, 16}, {206, 40}}, b);
  // The barrel starts inside the turret at x 112 and passes over the whole front of the hull to x
  // 0, which is why it is drawn after both.
  p.Line(0, 26, 112, 26, Shade(b, 0.5), 5);
  p.Box(0, 23, 10, 30, Shade(b, 0.42));
}

// Wheeled vehicles: APC, civilian car, truck and radar truck; 160 × 80.
void Wheeled(FilmPen& p, Rgb b, int variant) {
  // Values 1 to 3 are the car, the truck and the radar truck, and anything else falls to the
  // four-axled armoured body. In all of them the wheels come last, so that they cover the lower
  // edge of the body.
  switch (variant) {
    case 1:
      p.Poly({{14, 58}, {20, 46}, {46, 44}, {62, 30}, {112, 30}, {128, 44}, {150, 46}, {152, 60}, {14, 62}}, b);
      p.Poly({{66, 33}, {88, 33}, {88, 44}, {54, 44}}, kGlass);
      p.Poly({{92, 33}, {110, 33}, {122, 44}, {92, 44}}, kGlass);
      p.Wheel(40, 64, 10, kTyre);
      p.Wheel(124, 64, 10, kTyre);
      return;
    case 2:
    case 3:
      // Variants 2 and 3 share cab, chassis and axles. Only the tone of the load and the dish set
      // them apart, and the dish, from y 0 to 14, is painted after its post so that it hides the
      // post's top at y 12.
      p.Box(58, 26, 152, 58, variant == 2 ? Shade(b, 1.1) : b);            // cargo or shelter
      p.Poly({{8, 58}, {12, 34}, {30, 28}, {56, 28}, {56, 58}}, b);           // cab
      p.Poly({{16, 34}, {30, 31}, {40, 31}, {40, 44}, {14, 44}}, kGlass);
      if (variant == 3) {
        p.Line(110, 26, 108, 12, Shade(b, 0.5), 3);
        p.Oval(80, 0, 136, 14, MakeRgb(180, 184, 170));
      }
      p.Box(8, 56, 154, 62, Shade(b, 0.6));
      for (double x : {30.0, 104.0, 132.0}) p.Wheel(x, 64, 11, kTyre);
      return;
    default:
      p.Poly({{6, 56}, {20, 34}, {40, 28}, {146, 28}, {154, 40}, {152, 60}, {10, 62}}, b);
      p.Box(64, 18, 88, 28, Shade(b, 0.9));
      p.Line(40, 28, 68, 22, Shade(b, 0.45), 2);
      for (double x : {32.0, 64.0, 100.0, 132.0}) p.Wheel(x, 64, 10, kTyre);
  }
}

// Missile launchers on trucks or tracks: 220 × 80 (variant 1: 160 × 80).
void Launcher(FilmPen& p, Rgb b, int variant) {
  // The tracked launcher is laid out 160 wide, the others 220. PaintFilmFigure makes the same
  // choice by variant, and the two must agree: in a 220 wide design this vehicle, ending at x 154,
  // would fill just 70 percent of the picture.
  if (variant == 1) {
    Tracks(p, 10, 152, 54, 74);
    p.Poly({{6, 48}, {22, 40}, {144, 40}, {154, 50}, {150, 56}, {8, 56}}, b);
    p.Poly({{40, 40}, {52, 26}, {100, 26}, {110, 40}}, b);
    for (int i = 0; i < 2; ++i) p.Poly({{46, 22 - 6.0 * i}, {100, 32 - 6.0 * i}, {104, 26 - 6.0 * i}, {52, 14 - 6.0 * i}}, MakeRgb(220, 220, 210));
    return;
  }
  // From here on the launchers share one truck, and the switch below adds just the load. The load
  // comes after the truck so that it lies on top of bed and cab.
  p.Box(60, 40, 214, 60, b);
  p.Poly({{8, 60}, {12, 34}, {30, 28}, {58, 28}, {58, 60}}, b);
  p.Poly({{16, 34}, {30, 31}, {42, 31}, {42, 44}, {14, 44}}, kGlass);
  p.Box(8, 58, 216, 64, Shade(b, 0.6));
  for (double x : {30.0, 130.0, 160.0, 190.0}) p.Wheel(x, 66, 10, kTyre);
  switch (variant) {
    case 0:  // rocket box with its tube ends
      p.Poly({{56, 24}, {190, 38}, {196, 20}, {66, 4}}, Shade(b, 1.08));
      // Light and dark are both 1 here, so the dark tube ends get no gradient and read as holes.
      for (int i = 0; i < 6; ++i) p.Oval(56 + 2.0 * i, 6 + 3.2 * i, 62 + 2.0 * i, 10 + 3.2 * i, MakeRgb(30, 30, 30), 1, 1);
      break;
    case 2:  // one long missile on its rail
      p.Poly({{60, 30}, {200, 40}, {200, 34}, {64, 24}}, Shade(b, 0.8));
      p.Poly({{44, 22}, {58, 20}, {190, 30}, {190, 36}, {58, 28}}, MakeRgb(226, 226, 216));
      p.Poly({{180, 28}, {196, 22}, {196, 40}}, MakeRgb(180, 60, 50));
      break;
    default:  // four canisters
      for (int i = 0; i < 2; ++i) p.Poly({{60, 30 - 8.0 * i}, {190, 40 - 8.0 * i}, {192, 32 - 8.0 * i}, {62, 20 - 8.0 * i}}, Shade(b, 1.1));
  }
}

// Towed guns: 160 × 80.
void Towed(FilmPen& p, Rgb b, int variant) {
  if (variant == 1) {
    p.Box(40, 40, 130, 56, b);
    p.Line(60, 42, 20, 10, Shade(b, 0.45), 3);
    p.Line(70, 42, 30, 10, Shade(b, 0.45), 3);
    p.Box(56, 30, 90, 44, Shade(b, 1.1));
  } else {
    p.Line(70, 50, 156, 66, Shade(b, 0.7), 4);                                // trail
    p.Poly({{40, 34}, {100, 30}, {104, 50}, {44, 52}}, b);                    // shield
    p.Line(0, 40, 80, 40, Shade(b, 0.5), 5);
  }
  // Shared by both mounts and painted last, so the wheel hides where the gun, trail or platform
  // meets the axle.
  p.Wheel(80, 60, 12, kTyre);
}

// Dug-in batteries behind sandbags: 320 × 160.
void Battery(FilmPen& p, Rgb b, int variant) {
  const Rgb sand = MakeRgb(170, 150, 110);
  switch (variant) {
    case 0:
      // The second gun sits 150 to the right and 30 higher, which places it deeper in the scene at
      // the same size: x 40, y 70 for the first and x 190, y 40 for the second.
      for (int g = 0; g < 2; ++g) {
        const double x = 40 + g * 150, y = 70 - g * 30;
        p.Line(x - 30, y - 26, x + 60, y + 10, Shade(b, 0.5), 7);
        p.Poly({{x + 30, y}, {x + 90, y - 8}, {x + 96, y + 30}, {x + 34, y + 34}}, b);
        p.Wheel(x + 70, y + 36, 14, kTyre);
      }
      break;
    case 1:
      for (int g = 0; g < 2; ++g) {
        const double x = 70 + g * 140, y = 80 - g * 30;
        p.Box(x, y, x + 70, y + 30, b);
        p.Line(x + 20, y + 4, x - 30, y - 50, Shade(b, 0.45), 4);
        p.Line(x + 30, y + 4, x - 20, y - 50, Shade(b, 0.45), 4);
      }
      break;
    case 2:
      p.Box(90, 90, 300, 120, b);
      p.Poly({{70, 20}, {86, 14}, {260, 100}, {246, 110}}, MakeRgb(230, 230, 220));
      p.Poly({{56, 18}, {72, 10}, {86, 14}, {70, 22}}, MakeRgb(190, 60, 50));
      p.Line(150, 108, 180, 60, Shade(b, 0.6), 5);
      break;
    default:
      for (int g = 0; g < 3; ++g) {
        const double x = 60 + g * 80, y = 40 + g * 8;
        p.Box(x, y, x + 40, y + 76, Shade(b, 1.05));
        p.Oval(x + 4, y - 4, x + 36, y + 6, MakeRgb(50, 50, 50));
      }
  }
  // The sandbags close each variant and hide the foot of what stands behind them. Bags 30 wide at
  // a pitch of 22 overlap by 8, and their tops alternate between y 122 and 126 to break up the
  // line. The last one ends at 326, past the 320 wide design.
  for (int i = 0; i < 14; ++i) p.Oval(10 + i * 22, 122 + (i % 2) * 4, 40 + i * 22, 150, sand, 1.3, 0.6);
}

// The long missile carrier, the missile lying or raised: 300 × 130.
void Tel(FilmPen& p, Rgb b, int variant) {
  p.Box(50, 84, 296, 104, b);
  p.Poly({{4, 104}, {8, 70}, {24, 62}, {50, 62}, {50, 104}}, b);
  p.Poly({{12, 70}, {24, 66}, {38, 66}, {38, 80}, {10, 80}}, kGlass);
  // Every wheel but the first is pulled 10 to the left, giving centres at 30, 66, 112, 158, 204
  // and 250: a gap of 36 behind the front wheel and 46 after that.
  for (int i = 0; i < 6; ++i) p.Wheel(30 + i * 46 - (i > 0 ? 10 : 0), 110, 12, kTyre);
  if (variant == 0) {
    p.Poly({{56, 70}, {270, 70}, {290, 76}, {270, 82}, {56, 82}}, MakeRgb(210, 214, 200));
    p.Poly({{40, 76}, {56, 70}, {56, 82}}, MakeRgb(180, 60, 50));
  } else {
    // The support goes down before the raised missile, which covers its upper end. The red tip
    // then repaints the top three points of the missile's own outline, so the two polygons have to
    // be changed together.
    p.Line(200, 84, 130, 30, Shade(b, 0.6), 6);
    p.Poly({{104, 10}, {118, 0}, {132, 10}, {132, 84}, {104, 84}}, MakeRgb(214, 218, 204));
    p.Poly({{104, 10}, {118, 0}, {132, 10}}, MakeRgb(180, 60, 50));
  }
}

// Camps: command post, civilians, engineers; 300 × 130.
void Camp(FilmPen& p, Rgb b, int variant) {
  if (variant == 1) {
    for (int i = 0; i < 9; ++i) {
      // Uneven spacing keeps the group from looking like a row: x runs 30, 64, 98, 114, so gaps of
      // 34, 34 and 16 repeat, and y alternates between 60 and 76. The ninth person's body ends at
      // 286, inside the 300 wide design.
      const double x = 30 + i * 28 + (i % 3) * 6, y = 60 + (i % 2) * 16;
      const Rgb cloth = i % 3 == 0 ? MakeRgb(150, 70, 60) : i % 3 == 1 ? MakeRgb(70, 90, 140) : MakeRgb(140, 130, 90);
      p.Oval(x + 4, y, x + 16, y + 12, MakeRgb(220, 180, 140));
      p.Poly({{x, y + 12}, {x + 20, y + 12}, {x + 18, y + 40}, {x + 2, y + 40}}, cloth);
      p.Line(x + 6, y + 40, x + 4, y + 58, MakeRgb(50, 50, 60), 3);
      p.Line(x + 14, y + 40, x + 16, y + 58, MakeRgb(50, 50, 60), 3);
    }
    return;
  }
  if (variant == 2) {  // bulldozer
    Tracks(p, 70, 270, 96, 126);
    p.Box(110, 50, 250, 98, b);
    p.Box(170, 14, 236, 52, Shade(b, 1.05));
    p.Box(178, 20, 226, 40, kGlass);
    p.Poly({{10, 60}, {40, 56}, {48, 124}, {8, 126}}, Shade(b, 0.8));
    p.Line(44, 90, 112, 80, Shade(b, 0.5), 6);
    return;
  }
  p.Poly({{140, 110}, {190, 40}, {290, 40}, {296, 110}}, b);                  // tent
  p.Poly({{20, 110}, {70, 54}, {130, 54}, {136, 110}}, Shade(b, 1.1));
  p.Line(110, 110, 110, 4, MakeRgb(50, 50, 50), 2);                            // mast
  p.Line(96, 12, 124, 12, MakeRgb(50, 50, 50), 2);
  p.Box(60, 80, 96, 110, MakeRgb(40, 44, 36));
  p.Box(180, 90, 220, 110, MakeRgb(150, 140, 100));                           // crates
}

// A soldier walking left with a rifle; frame = step.
void Soldier(FilmPen& p, Rgb b, int frame) {
  // The swing is 0, 1, 0, -1 over frames 0 to 3, so four frames close one walking cycle. The feet
  // stand at x 30 and 34 in frames 0 and 2, at 22 and 42 in frame 1, and crossed at 38 and 26 in
  // frame 3.
  const double s = std::sin(frame * M_PI / 2);
  p.Line(30, 40, 30 - 8 * s, 60, Shade(b, 0.6), 5);                          // legs
  p.Line(34, 40, 34 + 8 * s, 60, Shade(b, 0.75), 5);
  p.Poly({{24, 20}, {40, 20}, {42, 42}, {22, 42}}, b);                        // body
  p.Box(36, 22, 46, 36, Shade(b, 0.8));                                       // pack
  p.Oval(25, 10, 37, 21, MakeRgb(210, 170, 130));                             // face
  p.Poly({{23, 8}, {39, 8}, {41, 15}, {21, 15}}, Shade(b, 0.9));              // helmet
  p.Line(2, 27, 34, 31, MakeRgb(40, 36, 30), 3);                              // rifle
  p.Line(24, 28, 32, 34, MakeRgb(210, 170, 130), 3);                          // hands
}

// A falling warhead with its glowing wake: 300 × 130.
void Warhead(FilmPen& p, Rgb b) {
  // The wake leads up and to the right while its radius shrinks from 26 to 8 design units and its
  // green part falls from 160 to 88, turning it redder. It is laid down first so that the body
  // stays sharp in front of it.
  for (int i = 0; i < 10; ++i) FilmGlow(p.c, p.P(140 + i * 16, 50 - i * 4).x, p.P(140 + i * 16, 50 - i * 4).y, (26 - i * 2) * p.sx, MakeRgb(255, 160 - i * 8, 60), 1.3);
  p.Poly({{10, 90}, {120, 40}, {140, 70}}, b);
  p.Poly({{10, 90}, {30, 80}, {36, 88}}, MakeRgb(255, 230, 180));
}

void Cruise(FilmPen& p, Rgb b) {
  p.Poly({{0, 15}, {8, 11}, {52, 11}, {58, 15}, {52, 19}, {8, 19}}, b);
  p.Poly({{24, 18}, {36, 18}, {42, 26}, {34, 26}}, Shade(b, 0.8));
  p.Poly({{46, 11}, {54, 11}, {58, 3}, {52, 3}}, Shade(b, 0.9));
  // The position follows the design, but the radius is 4 canvas pixels whatever the size of the
  // picture.
  FilmGlow(p.c, p.P(59, 15).x, p.P(59, 15).y, 4, kFlame, 1.5);
}

// Warships on the water line y = 104 of a 360 × 130 picture.
void Ship(FilmPen& p, Rgb b, int variant) {
  const double wl = 104;
  // The deck drops by 4 from bow to stern, and the bow rakes back 26 units down to the keel at wl
  // + 6. The red band is painted over the lowest 6 units of the side, so it must follow the
  // polygon.
  auto hull = [&](double x0, double x1, double deck) {
    p.Poly({{x0, deck}, {x1, deck + 4}, {x1 - 6, wl + 6}, {x0 + 26, wl + 6}}, b, 1.15, 0.55);
    p.Box(x0 + 24, wl, x1 - 6, wl + 6, MakeRgb(120, 40, 36));                // boot topping
  };
  // The sign of `gun` gives the direction: a positive length points the barrel left towards the
  // bow, a negative one right. The stern turret passes -30, so its barrel ends at x + 30.
  auto turret = [&](double x, double y, double gun) {
    p.Poly({{x, y}, {x + 24, y}, {x + 28, y + 10}, {x - 2, y + 10}}, Shade(b, 1.05));
    p.Line(x - gun, y + 3, x + 4, y + 4, Shade(b, 0.5), 3);
  };
  auto mast = [&](double x, double top, double base) {
    p.Line(x, base, x, top, MakeRgb(60, 64, 68), 2);
    p.Line(x - 8, top + 8, x + 8, top + 8, MakeRgb(60, 64, 68), 2);
  };
  switch (variant) {
    case 5:  // carrier
      p.Poly({{0, 70}, {356, 70}, {340, wl + 6}, {40, wl + 6}}, b, 1.15, 0.55);
      p.Box(-2, 66, 358, 72, Shade(b, 0.85));
      p.Box(220, 30, 262, 66, Shade(b, 1.05));
      mast(244, 8, 30);
      for (int i = 0; i < 3; ++i) p.Poly({{40 + 50.0 * i, 60}, {70 + 50.0 * i, 60}, {84 + 50.0 * i, 66}, {44 + 50.0 * i, 66}}, MakeRgb(150, 156, 160));
      return;
    // The two small craft share this case because they use neither the long hull nor the
    // superstructure below. They still keep to the same water line through wl.
    case 4:  // fast attack boat
    case 7:  // hovercraft
      if (variant == 7) {
        p.Poly({{40, 80}, {220, 80}, {226, wl + 4}, {30, wl + 4}}, MakeRgb(40, 40, 40), 1.1, 0.6);
        p.Box(50, 50, 210, 82, b);
        p.Oval(180, 22, 226, 62, Shade(b, 0.8));
        p.Box(70, 56, 120, 66, kGlass);
      } else {
        p.Poly({{6, 84}, {210, 88}, {206, wl + 6}, {40, wl + 6}}, b, 1.15, 0.55);
        p.Box(80, 64, 150, 86, Shade(b, 1.05));
        p.Box(88, 68, 120, 74, kGlass);
        mast(130, 36, 64);
        p.Poly({{160, 72}, {200, 78}, {200, 86}, {160, 84}}, MakeRgb(210, 210, 200));
        turret(30, 76, 16);
      }
      return;
    case 6:  // transport
      hull(4, 356, 70);
      p.Box(260, 36, 320, 72, MakeRgb(220, 220, 214));
      p.Box(266, 42, 314, 50, kGlass);
      // The stacks are 40 wide at a pitch of 46, with alternating colours and tops 4 apart. Their
      // bottom at y 72 reaches below the bow end of the deck at 70, so no gap opens there.
      for (int i = 0; i < 4; ++i) p.Box(60 + i * 46, 52 + (i % 2) * 4, 100 + i * 46, 72, i % 2 ? MakeRgb(170, 70, 50) : MakeRgb(70, 100, 140));
      mast(120, 24, 52);
      return;
    default: break;
  }
  // Variants 0, 1, 2 and the rest differ mainly in length, and everything amidships hangs on mid.
  // At 356 long mid is 160.2, at 270 it is 121.5, so the superstructure, mast and funnel move with
  // the hull while keeping their own size.
  const double len = variant == 0 ? 356 : variant == 1 ? 330 : variant == 2 ? 300 : 270;
  hull(4, len, 72);
  const double mid = len * 0.45;
  p.Box(mid - 30, 46, mid + 50, 74, Shade(b, 1.04));                          // superstructure
  p.Box(mid - 10, 30, mid + 26, 48, Shade(b, 1.08));
  p.Box(mid - 6, 34, mid + 22, 40, kGlass);
  mast(mid + 10, 2, 30);
  p.Box(mid + 60, 40, mid + 76, 72, Shade(b, 0.8));                           // funnel
  turret(40, 62, variant == 0 ? 30 : 20);
  if (variant == 0) {
    turret(80, 56, 30);
    turret(len - 60, 62, -30);
  } else {
    p.Box(len - 80, 62, len - 40, 72, Shade(b, 0.9));                         // missile cells
    for (int i = 0; i < 4; ++i) p.Box(len - 78 + i * 10, 63, len - 72 + i * 10, 66, MakeRgb(60, 60, 60));
  }
}

// Submarines: frame 0 deep, 1 at periscope depth, 2 surfaced (320 × 100).
void Sub(FilmPen& p, Rgb b, int variant, int frame) {
  const double len = variant == 2 ? 190 : variant == 1 ? 316 : 290;
  // Surfaced, the hull sits 6 units lower in the picture. Every part is placed relative to y and
  // len, so the boat shifts as a whole.
  const double y = frame == 2 ? 56 : 50;
  p.Poly({{6, y}, {24, y - 12}, {len - 40, y - 12}, {len, y - 2}, {len, y + 2}, {len - 40, y + 12}, {24, y + 12}}, b, 1.4, 0.5);
  p.Poly({{80, y - 12}, {90, y - 34}, {126, y - 34}, {134, y - 12}}, b, 1.3, 0.55);  // sail
  p.Poly({{len - 24, y - 4}, {len - 8, y - 20}, {len - 4, y - 20}, {len - 6, y + 20}, {len - 10, y + 20}}, Shade(b, 0.8));
  if (variant == 1) p.Box(140, y - 18, 240, y - 12, Shade(b, 1.1));          // missile deck
  if (frame == 2) {
    p.Line(100, y - 34, 100, y - 50, MakeRgb(70, 70, 70), 2);
    p.Line(60, y - 10, 40, y - 16, MakeRgb(60, 60, 60), 3);                  // deck gun
    // A generator of its own with a fixed seed keeps the foam from depending on the pen's noise,
    // so it follows the same random sequence for every surfaced boat.
    PictureNoise n(7);
    for (int i = 0; i < 60; ++i)
      FilmPuff(p.c, p.P(14 + i * (len - 14) / 60 + 3 * n.Unit(), y + 6).x, p.P(0, y + 7 + 3 * n.Unit()).y, (5 + 3 * n.Unit()) * p.sx,
               MakeRgb(226, 238, 244), 0.85, n);
  }
  // This tints the whole canvas, not just the current frame. In a strip with several frames it is
  // right only because frame 0 is painted first, before the frames that should stay untinted
  // exist; painting the frames in another order would darken them too.
  if (frame == 0) p.c.Transform([](Rgb c) { return Mix(c, MakeRgb(20, 50, 80), 0.45); });
}

}  // namespace

void PaintFilmFigure(PictureCanvas& c, int x0, int y0, const FilmPictureRecipe& r, int frame) {
  // The scale is picture size over design size, so a 320 × 160 jet in its 160 × 80 design gets 2
  // both ways. The seed mixes number and frame, which gives the same result on each run but
  // different noise from frame to frame.
  auto pen = [&](double dw, double dh) { return FilmPen(c, x0, y0, r.width / dw, r.height / dh, r.number * 31 + frame); };
  const std::string& k = r.painter;
  // The design size given here has to match the coordinates used inside the painter, including the
  // two painters whose size depends on the variant. A name that matches no branch throws before
  // anything is drawn.
  if (k == "jet") { FilmPen p = pen(160, 80); Jet(p, r.colour, r.variant, frame); }
  else if (k == "attacker") { FilmPen p = pen(220, 80); Attacker(p, r.colour, r.variant, frame); }
  else if (k == "bigplane") { FilmPen p = pen(220, 160); BigPlane(p, r.colour, r.variant); }
  else if (k == "heli") { FilmPen p = pen(160, r.variant == 2 ? 160 : 80); Heli(p, r.colour, r.variant); }
  else if (k == "tank") { FilmPen p = pen(160, 80); Tank(p, r.colour, r.variant); }
  else if (k == "spg") { FilmPen p = pen(220, 80); Spg(p, r.colour); }
  else if (k == "wheeled") { FilmPen p = pen(160, 80); Wheeled(p, r.colour, r.variant); }
  else if (k == "launcher") { FilmPen p = pen(r.variant == 1 ? 160 : 220, 80); Launcher(p, r.colour, r.variant); }
  else if (k == "towed") { FilmPen p = pen(160, 80); Towed(p, r.colour, r.variant); }
  else if (k == "battery") { FilmPen p = pen(320, 160); Battery(p, r.colour, r.variant); }
  else if (k == "tel") { FilmPen p = pen(300, 130); Tel(p, r.colour, r.variant); }
  else if (k == "camp") { FilmPen p = pen(300, 130); Camp(p, r.colour, r.variant); }
  else if (k == "soldier") { FilmPen p = pen(64, 64); Soldier(p, r.colour, frame); }
  else if (k == "warhead") { FilmPen p = pen(300, 130); Warhead(p, r.colour); }
  else if (k == "cruise") { FilmPen p = pen(60, 30); Cruise(p, r.colour); }
  else if (k == "ship") { FilmPen p = pen(360, 130); Ship(p, r.colour, r.variant); }
  else if (k == "sub") { FilmPen p = pen(320, 100); Sub(p, r.colour, r.variant, frame); }
  else throw std::runtime_error("film/pictures.csv: no painter named " + k);
}
