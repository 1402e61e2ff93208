// Writes the interface's sprites under <assets>/Sprites: simple, clean shapes and icons drawn from
// distance functions, one PNG per sprite, one folder per atlas, and a sprites.json per folder with
// the nine-slice borders of the stretchable ones. Usage: tolvar_sprites <assets folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Raster.h"

using namespace sprites;

namespace {

// Builds a table of named drawing callbacks grouped by output folder, then runs each callback on a
// blank Picture and saves the result as a PNG. Nothing is drawn while the table is built: main
// calls the callbacks later, so they must own whatever they capture. Inside a callback the order
// of calls matters, because a later Fill paints over an earlier one and Outline works from what
// has been drawn up to that point. Coordinates are absolute pixels, so a helper written for a 64
// by 64 canvas does not adapt to another size. Entries with a border also end up in their folder's
// sprites.json.
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kInk = Hex(0x1C2230);
// Translucent on purpose of blending: at 0.55 the halo darkens the background without hiding it.
const Rgba kShade = Hex(0x000000, 0.55f);
const Rgba kRed = Hex(0xE0402A);
const Rgba kGreen = Hex(0x2DBE6C);
const Rgba kBlue = Hex(0x3A7BD5);
const Rgba kGold = Hex(0xF2C230);
const Rgba kGrey = Hex(0xA8B0BC);
constexpr float kPi = 3.14159265f;

// One sprite. The name serves as both the file name and the JSON key, so it must be unique within
// its folder, or the later picture replaces the earlier one. It goes into the JSON unescaped, so
// keep quotes and backslashes out of it.
struct Entry {
  std::string name;
  int width, height;
  std::function<void(Picture&)> draw;
  // Measured in pixels and kept last so that entries which don't stretch can leave it out. Twice
  // the border has to stay below the smaller side or no middle is left to stretch: Pill is 32 high
  // with a border of 15, which leaves 2 rows.
  int border = 0;  // nine-slice border on all sides, 0 for none
};

// One output directory. The name is a path relative to the assets folder and may have several
// levels, since main creates the missing ones.
struct Folder {
  std::string name;
  std::vector<Entry> entries;
};

// ---- shared pieces ----------------------------------------------------------------------------

void Icon(Picture& p) { p.Outline(2.0f, kShade); }

// Turns one right-pointing arrow around the canvas centre (32, 32). Because y points down,
// positive angles turn clockwise on screen: at 90 degrees the tip (18, 0) lands on (32, 50), so
// the arrow points down.
void Arrow(Picture& p, float angleDeg) {
  float a = angleDeg * kPi / 180.0f;
  auto rot = [&](float x, float y) {
    return P{32 + x * std::cos(a) - y * std::sin(a), 32 + x * std::sin(a) + y * std::cos(a)};
  };
  p.Fill(Polygon({rot(18, 0), rot(-6, -18), rot(-6, -7), rot(-18, -7), rot(-18, 7), rot(-6, 7), rot(-6, 18)}), kWhite);
  Icon(p);
}

// Assembles a side view pointing right from lengths in pixels. The right end is at 6 + body +
// barrel, which must stay inside the 64 pixel canvas with some room for the halo: a body of 26 and
// a barrel of 30 end at 62.
void Gun(Picture& p, float barrel, float body, float grip, bool stock, bool magazine) {
  float top = 24;
  p.Fill(Box({6, top}, {6 + body, top + 10}, 2), kWhite);                                              // receiver
  // Starts 2 pixels inside the receiver so that the two soft edges overlap and leave no seam.
  p.Fill(Box({6 + body - 2, top + 2}, {6 + body + barrel, top + 7}, 1), kWhite);                       // barrel
  p.Fill(Polygon({{10, top + 9}, {18, top + 9}, {16, top + 9 + grip}, {8, top + 9 + grip}}), kWhite);  // grip
  if (stock) p.Fill(Polygon({{6, top + 1}, {0.5f, top + 4}, {0.5f, top + 14}, {6, top + 9}}), kWhite);
  // Sits at a fixed x from 22 to 28 under the receiver, which ends at 6 + body, so a gun with a
  // magazine needs a body of at least 22.
  if (magazine) p.Fill(Polygon({{22, top + 9}, {28, top + 9}, {30, top + 21}, {24, top + 22}}), kWhite);
  Icon(p);
}

// The facets are translucent black and white laid over the base colour, so one helper shades a gem
// of whatever colour is passed in.
void Gem(Picture& p, Rgba color) {
  p.Fill(Polygon({{14, 22}, {22, 12}, {42, 12}, {50, 22}, {32, 52}}), color);
  p.Fill(Polygon({{14, 22}, {50, 22}, {32, 52}}), Hex(0x000000, 0.15f));
  p.Fill(Polygon({{22, 12}, {28, 22}, {20, 22}}), Hex(0xFFFFFF, 0.45f));
  Icon(p);
}

// The mark is drawn 22 pixels high inside the inner ring, which leaves room for about one
// character; a longer one would run across the ring.
void Coin(Picture& p, Rgba color, const std::string& mark) {
  p.Fill(Circle({32, 32}, 20), color);
  p.Fill(Ring({32, 32}, 16, 2), Hex(0xFFFFFF, 0.5f));
  p.Text(mark, {32, 32}, 22, kInk);
  Icon(p);
}

void Car(Picture& p, Rgba color) {
  p.Fill(Box({6, 30}, {58, 44}, 4), color);
  // The cabin reaches down to y 31, one pixel into the body that starts at 30, so no gap shows
  // between them. The windows and wheels follow because they must cover the paint.
  p.Fill(Polygon({{16, 31}, {22, 20}, {42, 20}, {50, 31}}), color);
  p.Fill(Polygon({{20, 30}, {24, 23}, {31, 23}, {31, 30}}), Hex(0xBFE3FF));
  p.Fill(Polygon({{34, 30}, {34, 23}, {41, 23}, {46, 30}}), Hex(0xBFE3FF));
  p.Fill(Circle({18, 45}, 6), kInk);
  p.Fill(Circle({46, 45}, 6), kInk);
  p.Fill(Circle({18, 45}, 2.5f), kGrey);
  p.Fill(Circle({46, 45}, 2.5f), kGrey);
  Icon(p);
}

// The big variant lifts the hull, turret and gun by 4 pixels and stretches the tracks upward to
// match, while the wheels and the bottom edge stay put. The track top moves from y 36 to 32 and
// the hull from 28 to 24.
void Tank(Picture& p, Rgba color, bool big) {
  float h = big ? 4 : 0;
  p.Fill(Box({6, 36 - h}, {58, 50}, 6), kInk);
  // Wheel centres are 10 pixels apart, at x 12, 22, 32, 42 and 52, which is symmetric around the
  // centre of the tracks.
  for (int i = 0; i < 5; ++i) p.Fill(Circle({12 + 10.0f * static_cast<float>(i), 44}, 3.5f), kGrey);
  p.Fill(Box({10, 28 - h}, {54, 38 - h}, 3), color);
  p.Fill(Box({20, 18 - h}, {40, 30 - h}, 5), color);
  p.Fill(Box({38, 21 - h}, {62, 25 - h}, 1.5f), color);
  // With the lift applied this second barrel spans y 23 to 26, just below the first one at 17 to
  // 21 and still within the turret's height.
  if (big) p.Fill(Box({38, 27 - h}, {60, 30 - h}, 1.5f), color);
  Icon(p);
}

// The nose points left. The mast is drawn before the body, which then hides its lower end.
void Helicopter(Picture& p, Rgba color, bool gunship) {
  p.Fill(Box({4, 14}, {60, 17}, 1.5f), kInk);  // rotor
  p.Fill(Box({30, 16}, {34, 24}, 1), kInk);
  // Joined into one shape so that the soft edges are blended once; two separate fills could leave
  // a faint line where the tail meets the body.
  p.Fill(Union(Box({14, 22}, {42, 42}, 10), Box({38, 28}, {60, 33}, 2)), color);  // body and tail
  p.Fill(Box({54, 22}, {59, 34}, 2), color);
  p.Fill(Box({17, 26}, {28, 33}, 3), Hex(0xBFE3FF));
  p.Fill(Box({14, 46}, {44, 48}, 1), kInk);  // skids
  p.Fill(Segment({20, 41}, {20, 46}, 1), kInk);
  p.Fill(Segment({36, 41}, {36, 46}, 1), kInk);
  if (gunship) p.Fill(Box({6, 36}, {18, 39}, 1), kInk);
  Icon(p);
}

// The outline runs clockwise from the nose at the top and is mirrored around x 32. To keep the jet
// symmetric, change points in pairs: a point at x on one side has its twin at 64 - x, such as 58
// and 6 for the wing tips.
void Jet(Picture& p, Rgba color) {
  p.Fill(Polygon({{32, 4},
                  {37, 20},
                  {37, 30},
                  {58, 42},
                  {58, 47},
                  {37, 42},
                  {36, 52},
                  {44, 58},
                  {44, 61},
                  {32, 58},
                  {20, 61},
                  {20, 58},
                  {28, 52},
                  {27, 42},
                  {6, 47},
                  {6, 42},
                  {27, 30},
                  {27, 20}}),
         color);
  p.Fill(Box({30, 14}, {34, 26}, 2), Hex(0xBFE3FF));
  Icon(p);
}

void Turret(Picture& p, Rgba color, bool missiles) {
  p.Fill(Box({14, 44}, {50, 56}, 3), kInk);
  // The dome reaches down to y 48 and the base starts at 44, so they overlap. The tubes or the gun
  // barrel below also start inside the dome, which keeps the turret in one piece.
  p.Fill(Circle({32, 36}, 12), color);
  if (missiles) {
    p.Fill(Box({22, 16}, {30, 34}, 3), color);
    p.Fill(Box({34, 16}, {42, 34}, 3), color);
    p.Fill(Circle({26, 16}, 4), kRed);
    p.Fill(Circle({38, 16}, 4), kRed);
  } else {
    p.Fill(Segment({32, 34}, {54, 16}, 3), color);
  }
  Icon(p);
}

void Person(Picture& p, Rgba color) {
  p.Fill(Circle({32, 21}, 11), color);
  p.Fill(Box({14, 36}, {50, 64}, 14), color);
  Icon(p);
}

// Picks the drawing by comparing the style with fixed strings. An unknown or misspelled style
// raises no error and falls through to the last branch, so a new style needs its own branch here
// as well as an entry in the list in Atlases.
void Crosshair(Picture& p, const std::string& style, Rgba c) {
  P m{32, 32};
  if (style == "Default") {
    p.Fill(Ring(m, 10, 2.5f), c);
    p.Fill(Circle(m, 2), c);
  } else if (style == "SubMachineGun") {
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
      float r = a * kPi / 180.0f;
      // Each tick runs outward from 7 to 18 pixels from the centre, leaving a gap around the dot
      // in the middle.
      p.Fill(Segment({m.x + 7 * std::cos(r), m.y + 7 * std::sin(r)}, {m.x + 18 * std::cos(r), m.y + 18 * std::sin(r)},
                     1.5f),
             c);
    }
    p.Fill(Circle(m, 1.8f), c);
  } else if (style == "Shotgun") {
    p.Fill(Ring(m, 20, 2.5f), c);
    p.Fill(Ring(m, 8, 1.5f), c);
  } else if (style == "RocketLauncher") {
    p.Fill(Subtract(Box({10, 10}, {54, 54}, 3), Box({13, 13}, {51, 51}, 1)), c);
    p.Fill(Subtract(Box({10, 24}, {54, 40}), Box({10, 10}, {54, 54})), c);
    p.Fill(Circle(m, 3), c);
    p.Fill(Segment({32, 16}, {32, 24}, 1.5f), c);
    p.Fill(Segment({32, 40}, {32, 48}, 1.5f), c);
  } else {  // MiniGun
    p.Fill(Ring(m, 16, 2), c);
    for (int i = 0; i < 6; ++i) {
      // Six dots spaced 60 degrees apart on the ring of radius 16: the one for i = 1 sits near
      // (40, 45.9).
      float r = static_cast<float>(i) * kPi / 3.0f;
      p.Fill(Circle({m.x + 16 * std::cos(r), m.y + 16 * std::sin(r)}, 3), c);
    }
    p.Fill(Circle(m, 2), c);
  }
  p.Outline(1.5f, Hex(0x000000, 0.5f));
}

// Centres the text on whatever size the picture has, but the height is fixed at 30 pixels and
// isn't reduced for long text. The entry's width therefore has to be chosen to fit its label.
void Banner(Picture& p, const std::string& text, Rgba color) {
  p.Text(text, {static_cast<float>(p.width()) / 2, static_cast<float>(p.height()) / 2}, 30, color);
  p.Outline(2.5f, Hex(0x000000, 0.7f));
}

// Numbers start at 1. The ribbon colours repeat after seven, so 8 would look like 1 again; n must
// not be below 1, because a negative remainder would index before the array.
void Medal(Picture& p, int n) {
  static const uint32_t ribbons[] = {0xE0402A, 0x3A7BD5, 0x2DBE6C, 0xF08A24, 0x8E44AD, 0x16A8A8, 0xD63384};
  Rgba ribbon = Hex(ribbons[(n - 1) % 7]);
  p.Fill(Polygon({{20, 4}, {30, 4}, {36, 26}, {26, 26}}), ribbon);
  p.Fill(Polygon({{44, 4}, {34, 4}, {28, 26}, {38, 26}}), ribbon);
  // Drawn after the crossed ribbons, whose ends at y 26 disappear under the disc, as it starts at
  // y 22.
  p.Fill(Circle({32, 40}, 18), kGold);
  p.Fill(Ring({32, 40}, 14, 2), Hex(0xFFFFFF, 0.6f));
  p.Text(std::to_string(n), {32, 40}, 20, kInk);
  Icon(p);
}

// Numbers start at 1 here too, for the same indexing reason. There are six colours, so tile 7 has
// the colour of tile 1 and the number is what tells them apart.
void Tile(Picture& p, int n) {
  static const uint32_t colors[] = {0x2DBE6C, 0x3A7BD5, 0xF08A24, 0xE0402A, 0x8E44AD, 0x16A8A8};
  p.Fill(Box({2, 2}, {62, 62}, 10), Hex(colors[(n - 1) % 6]));
  // A faint white layer over the upper half lightens the tile colour there, whichever colour was
  // picked.
  p.Fill(Box({2, 2}, {62, 32}, 10), Hex(0xFFFFFF, 0.12f));
  p.Fill(Ring({32, 32}, 20, 3), Hex(0xFFFFFF, 0.85f));
  p.Text(std::to_string(n), {32, 32}, 22, kWhite);
}

// An empty mark is allowed and gives a plain disc with a rim.
void MapMarker(Picture& p, Rgba color, const std::string& mark) {
  p.Fill(Circle({32, 32}, 22), color);
  p.Fill(Ring({32, 32}, 22, 3), kWhite);
  if (!mark.empty()) p.Text(mark, {32, 32}, 24, kWhite);
  p.Outline(1.5f, kShade);
}

// ---- the atlases ------------------------------------------------------------------------------

std::vector<Folder> Atlases() {
  // Each folder is filled as a local variable and then copied into this list by push_back, so an
  // entry added to the local after that point would not be generated.
  std::vector<Folder> out;

  Folder ui{"Sprites/Tolvar2Interface", {}};
  // The border has to cover the rounded corners, or stretching would distort them. The box starts
  // 1 pixel in and has a radius of 14, so its curve ends at 15, inside the border of 18.
  ui.entries.push_back({"Button", 64, 64, [](Picture& p) { p.Fill(Box({1, 1}, {63, 63}, 14), kWhite); }, 18});
  ui.entries.push_back({"ButtonOutline", 64, 64,
                        [](Picture& p) {
                          // The inner radius is the outer one minus the 4 pixel inset, 14 - 4 =
                          // 10, so the line keeps its thickness around the corners.
                          p.Fill(Subtract(Box({1, 1}, {63, 63}, 14), Box({5, 5}, {59, 59}, 10)), kWhite);
                        },
                        18});
  ui.entries.push_back({"Panel", 64, 64, [](Picture& p) { p.Fill(Box({0, 0}, {64, 64}, 20), kWhite); }, 24});
  ui.entries.push_back({"PanelFrame", 64, 64,
                        [](Picture& p) {
                          p.Fill(Box({0, 0}, {64, 64}, 20), kWhite);
                          // A darker stripe between 3 and 6 pixels from the edge. Its radii shrink
                          // by the same amounts, from 20 to 17 and 14, so it runs parallel to the
                          // panel's corner.
                          p.Fill(Subtract(Box({3, 3}, {61, 61}, 17), Box({6, 6}, {58, 58}, 14)), Hex(0x000000, 0.25f));
                        },
                        24});
  // The radius is half of the 30 pixel height, which makes both ends semicircles.
  ui.entries.push_back({"Pill", 64, 32, [](Picture& p) { p.Fill(Box({1, 1}, {63, 31}, 15), kWhite); }, 15});
  ui.entries.push_back({"SliderTrack", 64, 16, [](Picture& p) { p.Fill(Box({1, 3}, {63, 13}, 5), kWhite); }, 7});
  ui.entries.push_back({"SliderHandle", 48, 48, [](Picture& p) {
                          // The shadow comes first, one pixel lower and one pixel larger than the
                          // knob, so it shows mostly along the bottom: it ends at y 45 and the
                          // knob at 43.
                          p.Fill(Circle({24, 25}, 20), Hex(0x000000, 0.3f));
                          p.Fill(Circle({24, 24}, 19), kWhite);
                        }});
  ui.entries.push_back({"BarFill", 32, 16, [](Picture& p) { p.Fill(Box({0, 0}, {32, 16}, 4), kWhite); }, 6});
  ui.entries.push_back({"BarFrame", 32, 16,
                        [](Picture& p) {
                          p.Fill(Subtract(Box({0, 0}, {32, 16}, 5), Box({2, 2}, {30, 14}, 3)), kWhite);
                        },
                        7});
  ui.entries.push_back({"Circle", 64, 64, [](Picture& p) { p.Fill(Circle({32, 32}, 31), kWhite); }});
  ui.entries.push_back({"Ring", 64, 64, [](Picture& p) { p.Fill(Ring({32, 32}, 28, 5), kWhite); }});
  ui.entries.push_back({"Square", 8, 8, [](Picture& p) { p.Fill(Box({0, 0}, {8, 8}), kWhite); }});
  ui.entries.push_back(
      {"Vignette", 64, 64,
       [](Picture& p) {
         // Each layer darkens what lies outside its inner box, and that box moves in by 2 pixels a
         // side each time, so the layers pile up towards the edges. Layer 0 touches just the
         // corners. In the middle of an edge the other 15 overlap and give 1 - 0.95^15, about 54
         // percent black.
         for (int i = 0; i < 16; ++i)
           p.Fill(Subtract(Box({0, 0}, {64, 64}), Box({2.0f * i, 2.0f * i}, {64.0f - 2 * i, 64.0f - 2 * i}, 24)),
                  Hex(0x000000, 0.05f));
       },
       30});
  ui.entries.push_back({"ArrowRight", 64, 64, [](Picture& p) { Arrow(p, 0); }});
  ui.entries.push_back({"ArrowDown", 64, 64, [](Picture& p) { Arrow(p, 90); }});
  ui.entries.push_back({"ArrowLeft", 64, 64, [](Picture& p) { Arrow(p, 180); }});
  ui.entries.push_back({"ArrowUp", 64, 64, [](Picture& p) { Arrow(p, 270); }});
  ui.entries.push_back({"Check", 64, 64, [](Picture& p) {
                          // The strokes share the point (27, 47) and are filled as one shape, so
                          // the joint has no double-blended edge.
                          p.Fill(Union(Segment({14, 34}, {27, 47}, 4.5f), Segment({27, 47}, {51, 19}, 4.5f)), kWhite);
                          Icon(p);
                        }});
  ui.entries.push_back({"Close", 64, 64, [](Picture& p) {
                          p.Fill(Union(Segment({16, 16}, {48, 48}, 5), Segment({48, 16}, {16, 48}, 5)), kWhite);
                          Icon(p);
                        }});
  ui.entries.push_back({"Pause", 64, 64, [](Picture& p) {
                          p.Fill(Box({16, 12}, {28, 52}, 3), kWhite);
                          p.Fill(Box({36, 12}, {48, 52}, 3), kWhite);
                          Icon(p);
                        }});
  ui.entries.push_back({"Play", 64, 64, [](Picture& p) {
                          p.Fill(Polygon({{18, 10}, {52, 32}, {18, 54}}), kWhite);
                          Icon(p);
                        }});
  ui.entries.push_back({"Lock", 64, 64, [](Picture& p) {
                          p.Fill(Ring({32, 24}, 11, 5), kWhite);
                          // Covers the lower part of the shackle ring, leaving an arch above the
                          // body, so it must come after the ring.
                          p.Fill(Box({14, 26}, {50, 56}, 5), kWhite);
                          p.Fill(Circle({32, 38}, 4), kInk);
                          p.Fill(Box({30, 38}, {34, 48}, 1), kInk);
                          Icon(p);
                        }});
  ui.entries.push_back({"Star", 64, 64, [](Picture& p) {
                          std::vector<P> v;
                          for (int i = 0; i < 10; ++i) {
                            // Ten corners, 36 degrees apart, alternate between radius 26 and 11.
                            // The start at -90 degrees is straight up, so the first corner is (32,
                            // 8). The centre is at y 34 because the lower tips reach down to about
                            // 55; this keeps the margins above and below nearly equal.
                            float r = (i % 2 ? 11.0f : 26.0f), a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
                            v.push_back({32 + r * std::cos(a), 34 + r * std::sin(a)});
                          }
                          p.Fill(Polygon(v), kGold);
                          Icon(p);
                        }});
  // The callback captures i by value because it runs after this loop has finished.
  for (int i = 1; i <= 3; ++i) {
    ui.entries.push_back(
        {"Hit" + std::to_string(i), 128, 128,
         [i](Picture& p) {
           // Red at the edges, clear in the middle; each strength a little further in.
           for (int k = 0; k < 12 + 4 * i; ++k) {
             // Works like the vignette with 3 pixel steps, and a higher strength adds four more
             // layers. Strength 1 has 16 layers with a last inset of 45 and is about 60 percent
             // red at the middle of an edge; strength 2 has 20, ends at 57 and reaches about 69
             // percent.
             float in = 3.0f * static_cast<float>(k);
             p.Fill(Subtract(Box({0, 0}, {128, 128}), Box({in, in}, {128 - in, 128 - in}, 40)), Hex(0xC01818, 0.06f));
           }
         },
         56});
  }
  const std::pair<const char*, const char*> kills[] = {{"DoubleKill", "DOUBLE KILL"},
                                                       {"TripleKill", "TRIPLE KILL"},
                                                       {"MultiKill", "MULTI KILL"},
                                                       {"UltraKill", "ULTRA KILL"},
                                                       {"GodLikeKill", "GODLIKE"}};
  for (auto& [name, label] : kills) {
    // The callback needs its own copy, since it outlives this loop. A named string also avoids
    // capturing the structured binding itself, which C++17 doesn't allow.
    std::string text = label;
    ui.entries.push_back({name, 256, 48, [text](Picture& p) { Banner(p, text, kGold); }});
  }
  out.push_back(ui);

  Folder icons{"Sprites/Tolvar2Icons", {}};
  icons.entries.push_back({"DesertEagle", 64, 64, [](Picture& p) { Gun(p, 16, 22, 14, false, false); }});
  icons.entries.push_back({"Magnum", 64, 64, [](Picture& p) {
                             Gun(p, 24, 20, 14, false, false);
                             // Added after Gun has already laid the halo. That works because the
                             // cylinder, x 17 to 27, lies over the receiver and the start of the
                             // barrel and so needs no halo of its own.
                             p.Fill(Circle({22, 29}, 5), kGrey);
                           }});
  icons.entries.push_back({"Remington", 64, 64, [](Picture& p) { Gun(p, 30, 26, 10, true, false); }});
  icons.entries.push_back({"AK47", 64, 64, [](Picture& p) { Gun(p, 26, 26, 10, true, true); }});
  icons.entries.push_back({"Rpg", 64, 64, [](Picture& p) {
                             p.Fill(Box({4, 26}, {50, 34}, 2), kWhite);
                             // The warhead starts at x 48, 2 pixels before the tube ends, so the
                             // parts overlap.
                             p.Fill(Polygon({{48, 22}, {60, 30}, {48, 38}}), kRed);
                             p.Fill(Box({18, 33}, {24, 44}, 1), kWhite);
                             Icon(p);
                           }});
  icons.entries.push_back({"Grenade", 64, 64, [](Picture& p) {
                             p.Fill(Circle({30, 38}, 16), Hex(0x5C7A3A));
                             p.Fill(Box({24, 14}, {38, 24}, 2), kGrey);
                             p.Fill(Ring({44, 16}, 6, 2.5f), kGrey);
                             Icon(p);
                           }});
  icons.entries.push_back({"Infinity", 64, 64, [](Picture& p) {
                             p.Fill(Union(Ring({21, 32}, 10, 5), Ring({43, 32}, 10, 5)), kWhite);
                             Icon(p);
                           }});
  icons.entries.push_back({"TimeFreeze", 64, 64, [](Picture& p) {
                             p.Fill(Circle({32, 34}, 22), Hex(0x7FD3FF));
                             p.Fill(Ring({32, 34}, 22, 4), kWhite);
                             p.Fill(Segment({32, 34}, {32, 20}, 2.5f), kInk);
                             p.Fill(Segment({32, 34}, {42, 38}, 2.5f), kInk);
                             Icon(p);
                           }});
  icons.entries.push_back({"Pigeon", 64, 64, [](Picture& p) {
                             p.Fill(Circle({26, 36}, 14), kGrey);
                             p.Fill(Circle({40, 24}, 8), kGrey);
                             p.Fill(Polygon({{46, 22}, {56, 25}, {46, 28}}), kGold);
                             p.Fill(Polygon({{14, 30}, {2, 40}, {16, 44}}), kGrey);
                             p.Fill(Circle({42, 22}, 1.8f), kInk);
                             Icon(p);
                           }});
  icons.entries.push_back({"Magnet", 64, 64, [](Picture& p) {
                             p.Fill(Subtract(Box({12, 10}, {52, 50}, 20), Box({24, 10}, {40, 38}, 8)), kRed);
                             p.Fill(Subtract(Box({12, 10}, {52, 50}, 20), Box({12, 18}, {52, 64})), kRed);
                             p.Fill(Box({12, 42}, {24, 54}), kGrey);
                             p.Fill(Box({40, 42}, {52, 54}), kGrey);
                             p.Fill(Box({12, 18}, {24, 42}), kRed);
                             p.Fill(Box({40, 18}, {52, 42}), kRed);
                             Icon(p);
                           }});
  icons.entries.push_back({"CashForKills", 64, 64, [](Picture& p) { Coin(p, kGreen, "$"); }});
  icons.entries.push_back({"RapidFire", 64, 64, [](Picture& p) {
                             for (int i = 0; i < 3; ++i) {
                               // Three cartridges, 14 pixels apart and 9 wide, start at x 14, 28
                               // and 42. The round tip has a radius of 4.5, exactly half the
                               // width, so it continues the straight sides.
                               float x = 14 + 14.0f * static_cast<float>(i);
                               p.Fill(Union(Box({x, 24}, {x + 9, 52}, 1), Circle({x + 4.5f, 24}, 4.5f)), kGold);
                             }
                             Icon(p);
                           }});
  icons.entries.push_back({"Health", 64, 64, [](Picture& p) {
                             p.Fill(Union(Box({24, 10}, {40, 54}, 3), Box({10, 24}, {54, 40}, 3)), kRed);
                             Icon(p);
                           }});
  icons.entries.push_back({"Silver", 64, 64, [](Picture& p) { Coin(p, Hex(0xD8DEE6), "S"); }});
  icons.entries.push_back({"Gold", 64, 64, [](Picture& p) { Coin(p, kGold, "G"); }});
  icons.entries.push_back({"Ruby", 64, 64, [](Picture& p) { Gem(p, Hex(0xD8243C)); }});
  icons.entries.push_back({"Diamond", 64, 64, [](Picture& p) { Gem(p, Hex(0x9FE4FF)); }});
  icons.entries.push_back({"HiddenPackage", 64, 64, [](Picture& p) {
                             p.Fill(Box({10, 18}, {54, 54}, 3), Hex(0xC08A4A));
                             p.Fill(Box({8, 14}, {56, 24}, 2), Hex(0xD9A25E));
                             p.Fill(Box({29, 14}, {35, 54}), Hex(0x8A5A2A));
                             Icon(p);
                           }});
  icons.entries.push_back({"Headshot", 64, 64, [](Picture& p) {
                             p.Fill(Circle({32, 28}, 18), kWhite);
                             p.Fill(Box({22, 38}, {42, 52}, 4), kWhite);
                             p.Fill(Circle({25, 28}, 5), kInk);
                             p.Fill(Circle({39, 28}, 5), kInk);
                             Icon(p);
                           }});
  icons.entries.push_back({"Score", 64, 64, [](Picture& p) { Coin(p, kBlue, "+"); }});
  icons.entries.push_back({"Cash", 64, 64, [](Picture& p) { Coin(p, kGreen, "$"); }});
  icons.entries.push_back({"FastMo", 64, 64, [](Picture& p) {
                             p.Fill(Polygon({{10, 14}, {32, 32}, {10, 50}}), kWhite);
                             p.Fill(Polygon({{32, 14}, {54, 32}, {32, 50}}), kWhite);
                             Icon(p);
                           }});
  icons.entries.push_back({"SlowMo", 64, 64, [](Picture& p) {
                             p.Fill(Ring({32, 32}, 20, 5), kWhite);
                             p.Fill(Segment({32, 32}, {32, 18}, 3), kWhite);
                             p.Fill(Segment({32, 32}, {42, 32}, 3), kWhite);
                             Icon(p);
                           }});
  icons.entries.push_back(
      {"SuperJump", 64, 64, [](Picture& p) {
         p.Fill(Polygon({{32, 6}, {52, 30}, {40, 30}, {40, 56}, {24, 56}, {24, 30}, {12, 30}}), kWhite);
         Icon(p);
       }});
  out.push_back(icons);

  Folder targets{"Sprites/Tolvar2Targets", {}};
  targets.entries.push_back({"Tolvar", 64, 64, [](Picture& p) {
                               Person(p, kWhite);
                               // Person has already drawn the halo, so this bar gets none. It
                               // spans x 20 to 44 and the head 21 to 43, so it sticks out by a
                               // pixel on each side.
                               p.Fill(Box({20, 16}, {44, 22}, 3), kInk);  // sunglasses
                             }});
  targets.entries.push_back({"Enemy", 64, 64, [](Picture& p) { Person(p, kRed); }});
  targets.entries.push_back({"Unit", 64, 64, [](Picture& p) { Person(p, kGrey); }});
  targets.entries.push_back({"Traffic", 64, 64, [](Picture& p) { Car(p, kBlue); }});
  targets.entries.push_back({"Car", 64, 64, [](Picture& p) { Car(p, Hex(0xF08A24)); }});
  targets.entries.push_back({"Tank", 64, 64, [](Picture& p) { Tank(p, Hex(0x6E8B3D), false); }});
  targets.entries.push_back({"MammothTank", 64, 64, [](Picture& p) { Tank(p, Hex(0x4F6A2A), true); }});
  targets.entries.push_back({"Turret", 64, 64, [](Picture& p) { Turret(p, Hex(0x7D8794), false); }});
  targets.entries.push_back({"MissileTurret", 64, 64, [](Picture& p) { Turret(p, Hex(0x7D8794), true); }});
  targets.entries.push_back({"Helicopter", 64, 64, [](Picture& p) { Helicopter(p, Hex(0x3A7BD5), false); }});
  targets.entries.push_back({"Apache", 64, 64, [](Picture& p) { Helicopter(p, Hex(0x4F6A2A), true); }});
  targets.entries.push_back({"F22", 64, 64, [](Picture& p) { Jet(p, Hex(0x9AA4B2)); }});
  targets.entries.push_back({"Building", 64, 64, [](Picture& p) {
                               p.Fill(Box({14, 8}, {50, 60}, 2), kGrey);
                               for (int r = 0; r < 5; ++r) {
                                 for (int c = 0; c < 3; ++c) {
                                   // Three columns at x 19, 29 and 39 and five rows from y 13 to
                                   // 49. The last window ends at (45, 54), inside the wall that
                                   // ends at (50, 60).
                                   float x = 19 + 10.0f * static_cast<float>(c), y = 13 + 9.0f * static_cast<float>(r);
                                   p.Fill(Box({x, y}, {x + 6, y + 5}, 1), Hex(0xBFE3FF));
                                 }
                               }
                               Icon(p);
                             }});
  out.push_back(targets);

  Folder crosshairs{"Sprites/Tolvar2Crosshairs", {}};
  // These strings must match the ones Crosshair compares with. The On and Off sprites share the
  // same geometry and differ just in colour, so swapping them moves nothing on screen.
  for (const char* style : {"Default", "SubMachineGun", "Shotgun", "RocketLauncher", "MiniGun"}) {
    std::string s = style;
    crosshairs.entries.push_back({s + "On", 64, 64, [s](Picture& p) { Crosshair(p, s, Hex(0xFF3B2F)); }});
    crosshairs.entries.push_back({s + "Off", 64, 64, [s](Picture& p) { Crosshair(p, s, kWhite); }});
  }
  out.push_back(crosshairs);

  Folder options{"Sprites/Tolvar2Options", {}};
  // The entries capture this helper by value, as they do the other helpers below. It is a local of
  // Atlases, which has returned by the time main draws, so a reference would dangle.
  auto screen = [](Picture& p, bool full) {
    p.Fill(Subtract(Box({8, 12}, {56, 46}, 3), Box({12, 16}, {52, 42}, 1)), kWhite);
    p.Fill(Box({26, 46}, {38, 52}), kWhite);
    p.Fill(Box({18, 52}, {46, 55}, 1), kWhite);
    if (full) {
      // Four diagonal strokes, one near each corner of the screen, each given as its outer and
      // inner end.
      for (auto [a, b] :
           {std::pair<P, P>{{16, 20}, {23, 27}}, {{48, 20}, {41, 27}}, {{16, 38}, {23, 31}}, {{48, 38}, {41, 31}}}) {
        p.Fill(Segment(a, b, 1.5f), kWhite);
      }
    } else {
      p.Fill(Box({20, 22}, {44, 36}, 1), kWhite);
    }
    Icon(p);
  };
  options.entries.push_back({"Fullscreen", 64, 64, [screen](Picture& p) { screen(p, true); }});
  options.entries.push_back({"Windowed", 64, 64, [screen](Picture& p) { screen(p, false); }});
  auto bars = [](Picture& p, int level) {
    for (int i = 0; i < 3; ++i) {
      // The bars share the baseline at y 54 and grow by 12 pixels each: their tops are at 40, 28
      // and 16.
      float x = 12 + 15.0f * static_cast<float>(i), top = 40 - 12.0f * static_cast<float>(i);
      // Bars above the level are dimmed instead of left out, so the icon keeps its outline across
      // the three settings. At level 2 the first two are solid and the third is at 30 percent.
      p.Fill(Box({x, top}, {x + 11, 54}, 2), i < level ? kWhite : Hex(0xFFFFFF, 0.3f));
    }
    Icon(p);
  };
  options.entries.push_back({"QualityLow", 64, 64, [bars](Picture& p) { bars(p, 1); }});
  options.entries.push_back({"QualityMedium", 64, 64, [bars](Picture& p) { bars(p, 2); }});
  options.entries.push_back({"QualityHigh", 64, 64, [bars](Picture& p) { bars(p, 3); }});
  auto speaker = [](Picture& p, bool on) {
    p.Fill(Polygon({{10, 24}, {20, 24}, {32, 12}, {32, 52}, {20, 40}, {10, 40}}), kWhite);
    if (on) {
      // Cutting away x 0 to 34 leaves the right-hand part of each ring, which gives sound waves
      // that start just past the speaker cone at x 32.
      p.Fill(Subtract(Ring({32, 32}, 10, 4), Box({0, 0}, {34, 64})), kWhite);
      p.Fill(Subtract(Ring({32, 32}, 20, 4), Box({0, 0}, {34, 64})), kWhite);
    } else {
      p.Fill(Union(Segment({40, 24}, {54, 40}, 3), Segment({54, 24}, {40, 40}, 3)), kRed);
    }
    Icon(p);
  };
  options.entries.push_back({"SoundOn", 64, 64, [speaker](Picture& p) { speaker(p, true); }});
  options.entries.push_back({"SoundOff", 64, 64, [speaker](Picture& p) { speaker(p, false); }});
  auto note = [](Picture& p, bool on) {
    p.Fill(Circle({20, 46}, 8), kWhite);
    p.Fill(Circle({44, 40}, 8), kWhite);
    // The stems overlap the right side of the note heads: the first head ends at x 28 and its stem
    // spans 25 to 29.
    p.Fill(Box({25, 14}, {29, 46}), kWhite);
    p.Fill(Box({49, 8}, {53, 40}), kWhite);
    p.Fill(Polygon({{25, 14}, {53, 8}, {53, 16}, {25, 22}}), kWhite);
    // Must come after the note so that the slash crosses over it, and before Icon so that it gets
    // the halo too.
    if (!on) p.Fill(Segment({8, 56}, {56, 8}, 3), kRed);
    Icon(p);
  };
  options.entries.push_back({"MusicOn", 64, 64, [note](Picture& p) { note(p, true); }});
  options.entries.push_back({"MusicOff", 64, 64, [note](Picture& p) { note(p, false); }});
  out.push_back(options);

  Folder medals{"Sprites/Tolvar2Achievements", {}};
  // Seven medals match the seven ribbon colours in Medal, so no colour repeats.
  for (int n = 1; n <= 7; ++n)
    medals.entries.push_back({"Achievement" + std::to_string(n), 64, 64, [n](Picture& p) { Medal(p, n); }});
  out.push_back(medals);

  Folder shop{"Sprites/Tolvar2ShopItems", {}};
  // Twelve tiles over six colours in Tile, so each colour appears twice.
  for (int n = 1; n <= 12; ++n)
    shop.entries.push_back({"ShopItem" + std::to_string(n), 64, 64, [n](Picture& p) { Tile(p, n); }});
  out.push_back(shop);

  Folder minimap{"Sprites/Tolvar2MinimapIcons", {}};
  minimap.entries.push_back({"MinimapIconTarget", 64, 64, [](Picture& p) { MapMarker(p, kRed, "!"); }});
  minimap.entries.push_back({"MinimapIconSafe", 64, 64, [](Picture& p) { MapMarker(p, kGreen, "$"); }});
  minimap.entries.push_back({"MinimapIconColdOne", 64, 64, [](Picture& p) { MapMarker(p, kBlue, "C"); }});
  minimap.entries.push_back({"MinimapIconGetter", 64, 64, [](Picture& p) { MapMarker(p, Hex(0xF08A24), "M"); }});
  minimap.entries.push_back({"MinimapIconEnemy", 64, 64, [](Picture& p) { MapMarker(p, Hex(0xB02020), ""); }});
  minimap.entries.push_back({"MinimapIconVehicle", 64, 64, [](Picture& p) { MapMarker(p, kGrey, "V"); }});
  minimap.entries.push_back({"MinimapIconNorth", 64, 64, [](Picture& p) {
                               p.Text("N", {32, 32}, 36, kWhite);
                               p.Outline(2, kShade);
                             }});
  minimap.entries.push_back({"MinimapIconPlayer", 64, 64, [](Picture& p) {
                               // An arrowhead pointing up; the corner at (32, 44) lies above the
                               // two tails at y 56 and forms the notch.
                               p.Fill(Polygon({{32, 6}, {54, 56}, {32, 44}, {10, 56}}), kGold);
                               p.Outline(2, kShade);
                             }});
  out.push_back(minimap);

  // On-screen touch controls: drawn white and soft so the scene tints them.
  Folder touch{"Sprites/Tolvar2Touch", {}};
  touch.entries.push_back({"StickBase", 128, 128, [](Picture& p) {
                             p.Fill(Circle({64, 64}, 62), Hex(0xFFFFFF, 0.18f));
                             p.Fill(Ring({64, 64}, 58, 4), kWhite);
                             for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
                               float r = a * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
                               // Maps a distance outward from the centre and a sideways shift to
                               // canvas pixels, so one triangle serves four directions. At 90
                               // degrees c is 0 and s is 1: the tip (50, 0) becomes (64, 114) and
                               // the corner (41, -7) becomes (71, 105).
                               auto at = [&](float along, float side) {
                                 return P{64 + along * c - side * s, 64 + along * s + side * c};
                               };
                               p.Fill(Polygon({at(50, 0), at(41, -7), at(41, 7)}), Hex(0xFFFFFF, 0.8f));
                             }
                           }});
  touch.entries.push_back({"StickKnob", 64, 64, [](Picture& p) {
                             // The shadow is 2 pixels lower and 1 larger than the knob. Its bottom
                             // at y 63 just fits the 64 pixel canvas, so a larger offset would be
                             // cut off.
                             p.Fill(Circle({32, 34}, 29), Hex(0x000000, 0.3f));
                             p.Fill(Circle({32, 32}, 28), kWhite);
                             p.Fill(Ring({32, 32}, 20, 2), Hex(0x000000, 0.15f));
                           }});
  touch.entries.push_back({"ActionButton", 96, 96, [](Picture& p) {
                             p.Fill(Circle({48, 50}, 45), Hex(0x000000, 0.3f));
                             p.Fill(Circle({48, 48}, 44), Hex(0xFFFFFF, 0.85f));
                             p.Fill(Ring({48, 48}, 40, 3), kWhite);
                           }});
  touch.entries.push_back(
      {"LookArea", 64, 64,
       [](Picture& p) {
         p.Fill(Box({0, 0}, {64, 64}, 20), Hex(0xFFFFFF, 0.08f));
         // A stronger 3 pixel rim over the faint fill. The corner radius of 20 stays inside the
         // border of 24, so the corners keep their shape when the sprite is stretched.
         p.Fill(Subtract(Box({0, 0}, {64, 64}, 20), Box({3, 3}, {61, 61}, 17)), Hex(0xFFFFFF, 0.6f));
       },
       24});
  touch.entries.push_back(
      {"JumpIcon", 64, 64, [](Picture& p) {
         p.Fill(Polygon({{32, 8}, {54, 32}, {40, 32}, {40, 54}, {24, 54}, {24, 32}, {10, 32}}), kWhite);
         Icon(p);
       }});
  touch.entries.push_back({"FireIcon", 64, 64, [](Picture& p) {
                             p.Fill(Ring({32, 32}, 18, 4), kWhite);
                             p.Fill(Union(Box({30, 4}, {34, 20}), Box({30, 44}, {34, 60})), kWhite);
                             p.Fill(Union(Box({4, 30}, {20, 34}), Box({44, 30}, {60, 34})), kWhite);
                             p.Fill(Circle({32, 32}, 4), kWhite);
                             Icon(p);
                           }});
  touch.entries.push_back(
      {"CrouchIcon", 64, 64, [](Picture& p) {
         // The jump arrow turned upside down: each y is 64 minus its counterpart there, such as 8
         // and 56 for the tip.
         p.Fill(Polygon({{32, 56}, {54, 32}, {40, 32}, {40, 10}, {24, 10}, {24, 32}, {10, 32}}), kWhite);
         Icon(p);
       }});
  out.push_back(touch);
  return out;
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 as soon as a picture can't be saved, and 0
// otherwise. A failed run stops at once and leaves the pictures already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  int written = 0;
  // The loop keeps the temporary list alive until it ends, so the references to folders and
  // entries stay valid throughout.
  for (const Folder& folder : Atlases()) {
    std::filesystem::path dir = root / folder.name;
    // Does nothing when the folder already exists and throws when it can't be created.
    std::filesystem::create_directories(dir);
    // A sorted map, so the JSON lists sprites by name and doesn't change when entries are merely
    // reordered in the table.
    std::map<std::string, int> borders;
    for (const Entry& e : folder.entries) {
      Picture p(e.width, e.height);
      e.draw(p);
      std::filesystem::path file = dir / (e.name + ".png");
      if (!p.SavePng(file.string())) {
        std::fprintf(stderr, "%s: cannot write the picture\n", file.string().c_str());
        return 1;
      }
      if (e.border > 0) borders[e.name] = e.border;
      ++written;
    }
    std::filesystem::path settings = dir / "sprites.json";
    if (borders.empty()) {
      // Clears a settings file left by an earlier run, when the folder may still have had
      // stretchable sprites. A file that doesn't exist is not an error here.
      std::filesystem::remove(settings);
      continue;
    }
    std::ofstream out(settings);
    out << "{\n";
    size_t i = 0;
    for (auto& [name, b] : borders) {
      // The single border value is repeated for the four sides; Button gives "border": [18, 18,
      // 18, 18].
      out << "  \"" << name << "\": { \"border\": [" << b << ", " << b << ", " << b << ", " << b << "] }"
          << (++i < borders.size() ? ",\n" : "\n");
    }
    out << "}\n";
  }
  std::printf("%d sprites written under %s/Sprites\n", written, root.string().c_str());
  return 0;
}
