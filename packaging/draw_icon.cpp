// Draws the game's launcher icon, a tent and a camp fire under a crescent moon, from one list of
// shapes: as SVG, and as PNGs rasterised here so the two always show the same picture.
// Usage: draw_icon DIR  (writes DIR/nightcamp.svg and DIR/nightcamp-SIZE.png for 64, 128, 256)
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr float kCanvas = 256;  // the drawing's own units; every size is scaled from these
constexpr float kCorner = 48;   // radius of the background's rounded corners

struct Point {
  float x, y;
};

struct Color {
  float r, g, b;  // 0..1
};

// Takes 0xRRGGBB: 0xff7a1a splits into 255, 122 and 26, each then divided by 255.
Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

std::string HexText(Color c) {
  // Room for '#', six digits and the closing zero. Components have to stay within 0..1, as a
  // larger one would need a third digit and the text would be cut.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
  return text;
}

// The kind decides which fields of a Shape are read. A new kind needs a case in both Coverage and
// Svg, or the PNGs and the SVG will differ.
enum class Kind { Polygon, Circle, Crescent, Glow };

// Polygon: `points`. Circle: `center`, `radius`. Crescent: the circle less the circle at `cut`
// with `cutRadius`. Glow: a circle fading from `opacity` at the centre to nothing at the rim.
struct Shape {
  Kind kind;
  Color color;
  float opacity = 1;
  std::vector<Point> points = {};
  Point center = {};
  float radius = 0;
  Point cut = {};
  float cutRadius = 0;
};

const Color kSkyTop = Hex(0x0b1530);
const Color kSkyBottom = Hex(0x24386b);

// The order of the list is the order of painting: a later shape covers an earlier one, so the
// flame's core has to follow the flame. Coordinates are canvas units with y growing downward,
// which puts the tent's top at 92 and its foot at 204. Points may lie beyond the canvas, like the
// pine's corner at x 258; the frame cuts them off.
std::vector<Shape> Picture() {
  const Color star = Hex(0xe8eefc);
  return {
      {.kind = Kind::Circle, .color = star, .center = {40, 44}, .radius = 3.5f},
      {.kind = Kind::Circle, .color = star, .center = {92, 28}, .radius = 2.5f},
      {.kind = Kind::Circle, .color = star, .center = {128, 62}, .radius = 3},
      {.kind = Kind::Circle, .color = star, .center = {64, 88}, .radius = 2.5f},
      {.kind = Kind::Circle, .color = star, .center = {226, 120}, .radius = 2.5f},
      {.kind = Kind::Crescent,
       .color = Hex(0xf4e9c1),
       .center = {188, 68},
       .radius = 32,
       .cut = {204, 56},
       .cutRadius = 28},
      // Pines behind the camp.
      {.kind = Kind::Polygon, .color = Hex(0x0c2219), .points = {{4, 204}, {26, 120}, {48, 204}}},
      {.kind = Kind::Polygon,
       .color = Hex(0x0c2219),
       .points = {{214, 200}, {236, 130}, {258, 200}}},
      {.kind = Kind::Glow,
       .color = Hex(0xff9a3c),
       .opacity = 0.55f,
       .center = {190, 196},
       .radius = 70},
      {.kind = Kind::Polygon,
       .color = Hex(0x12301f),
       .points = {{0, 204}, {64, 194}, {136, 200}, {204, 190}, {256, 196}, {256, 256}, {0, 256}}},
      // The tent, its lit side and its open door.
      {.kind = Kind::Polygon, .color = Hex(0xb8662a), .points = {{30, 204}, {98, 92}, {166, 204}}},
      {.kind = Kind::Polygon, .color = Hex(0xe08a3a), .points = {{98, 92}, {166, 204}, {112, 204}}},
      {.kind = Kind::Polygon,
       .color = Hex(0x2e170b),
       .points = {{82, 204}, {100, 146}, {118, 204}}},
      // The fire: two crossed logs, the flame and its hot core.
      {.kind = Kind::Polygon,
       .color = Hex(0x6b3b1f),
       .points = {{164, 220}, {212, 204}, {216, 212}, {168, 228}}},
      {.kind = Kind::Polygon,
       .color = Hex(0x55301a),
       .points = {{166, 206}, {170, 198}, {218, 216}, {214, 224}}},
      {.kind = Kind::Polygon,
       .color = Hex(0xff7a1a),
       .points =
           {{172, 212}, {176, 184}, {184, 192}, {190, 150}, {200, 182}, {206, 170}, {212, 212}}},
      {.kind = Kind::Polygon,
       .color = Hex(0xffd34a),
       .points = {{182, 212}, {186, 192}, {192, 198}, {196, 174}, {204, 212}}},
  };
}

// Even-odd test: counts the edges that a ray running right from `p` crosses, and an odd count
// means inside. For the tent (30,204), (98,92), (166,204) and p = (70,148), the sloping edges meet
// the ray's line at x 64 and 132; only 132 lies to the right, so one flip leaves `inside` true.
bool InsidePolygon(const std::vector<Point>& points, Point p) {
  bool inside = false;
  // `j` trails `i` by one and starts at the last point, so the closing edge is tested too. With no
  // points the loop body never runs.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Point& a = points[i];
    const Point& b = points[j];
    // The first comparison lets through only edges with ends on different sides of p.y. That drops
    // horizontal edges, so the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

float Distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// How much of the shape covers `p`, 0..1.
float Coverage(const Shape& shape, Point p) {
  switch (shape.kind) {
    case Kind::Polygon:
      return InsidePolygon(shape.points, p) ? shape.opacity : 0;
    case Kind::Circle:
      return Distance(p, shape.center) <= shape.radius ? shape.opacity : 0;
    case Kind::Crescent:
      return Distance(p, shape.center) <= shape.radius && Distance(p, shape.cut) > shape.cutRadius
                 ? shape.opacity
                 : 0;
    case Kind::Glow:
      // Falls off linearly: the fire's glow, opacity 0.55 and radius 70, gives 0.275 at 35 units.
      // Without the max it would turn negative beyond the rim and Mix would push colours the wrong
      // way.
      return shape.opacity * std::max(0.0f, 1 - Distance(p, shape.center) / shape.radius);
  }
  return 0;
}

// Measures how far `p` lies outside the inner square from 48 to 208, so the circle test bites only
// near the corners. At (4,4) dx and dy are both 44 and 3872 exceeds 48 * 48 = 2304, so it is
// outside; at (4,128) dy is 0 and 1936 passes.
bool InsideBackground(Point p) {
  float dx = std::max({kCorner - p.x, p.x - (kCanvas - kCorner), 0.0f});
  float dy = std::max({kCorner - p.y, p.y - (kCanvas - kCorner), 0.0f});
  return p.x >= 0 && p.y >= 0 && p.x <= kCanvas && p.y <= kCanvas &&
         dx * dx + dy * dy <= kCorner * kCorner;
}

// `t` 0 gives `a` and 1 gives `b`. It serves both the sky's gradient and painting a shape over
// what lies beneath.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Square RGBA image of `size` pixels, each the average of 4x4 samples so edges are smooth.
std::vector<unsigned char> Rasterise(const std::vector<Shape>& shapes, int size) {
  constexpr int kSamples = 4;
  // Widening to size_t first keeps the product from being computed in int.
  std::vector<unsigned char> pixels(size_t(size) * size * 4);
  // Canvas units per pixel: 4 for the 64-pixel image, 1 for the 256-pixel one.
  const float scale = kCanvas / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::array<float, 4> sum{};  // premultiplied r, g, b, and alpha
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4x4 grid within the pixel, at offsets 0.125, 0.375,
          // 0.625 and 0.875.
          Point p{(x + (sx + 0.5f) / kSamples) * scale, (y + (sy + 0.5f) / kSamples) * scale};
          // A sample outside the frame adds neither colour nor alpha, which leaves the corners
          // transparent.
          if (!InsideBackground(p)) continue;
          Color c = Mix(kSkyTop, kSkyBottom, p.y / kCanvas);
          for (const Shape& shape : shapes) c = Mix(c, shape.color, Coverage(shape, p));
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
          sum[3] += 1;
        }
      }
      unsigned char* out = &pixels[(size_t(y) * size + x) * 4];
      // Colour is divided by the alpha sum, not by 16, because PNG stores unpremultiplied colour.
      // A corner pixel with 4 of 16 samples inside keeps its full colour and gets alpha 64;
      // dividing by 16 would darken the edge.
      for (int i = 0; i < 3; ++i)
        out[i] = sum[3] > 0 ? (unsigned char)std::lround(sum[i] / sum[3] * 255) : 0;
      out[3] = (unsigned char)std::lround(sum[3] / (kSamples * kSamples) * 255);
    }
  }
  return pixels;
}

// The first pine becomes "4,204 26,120 48,204".
std::string PointsText(const std::vector<Point>& points) {
  std::string text;
  for (const Point& p : points) {
    if (!text.empty()) text += ' ';
    char pair[48];
    std::snprintf(pair, sizeof pair, "%g,%g", p.x, p.y);
    text += pair;
  }
  return text;
}

// Fills two strings side by side: `defs` with the gradients, masks and clip path, and `body` with
// the elements that refer to them. SVG paints in document order, so `body` keeps the order of the
// list, as Rasterise does.
std::string Svg(const std::vector<Shape>& shapes) {
  std::string defs, body;
  // Shared by all the formatting below, so each result has to be appended before the next call
  // overwrites it. snprintf cuts anything longer than 511 characters.
  char line[512];
  std::snprintf(
      line, sizeof line,
      "  <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      "<stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" stop-color=\"%s\"/>"
      "</linearGradient>\n"
      "  <clipPath id=\"frame\"><rect width=\"%g\" height=\"%g\" rx=\"%g\"/></clipPath>\n",
      HexText(kSkyTop).c_str(), HexText(kSkyBottom).c_str(), kCanvas, kCanvas, kCorner);
  defs += line;
  // Advances for every shape, so mask and gradient names are unique but not consecutive: this
  // picture yields cut5 and glow8.
  int id = 0;
  for (const Shape& shape : shapes) {
    std::string fill = "fill=\"" + HexText(shape.color) + "\"";
    if (shape.opacity < 1) fill += " fill-opacity=\"" + std::to_string(shape.opacity) + "\"";
    switch (shape.kind) {
      case Kind::Polygon:
        body += "    <polygon points=\"" + PointsText(shape.points) + "\" " + fill + "/>\n";
        break;
      case Kind::Circle:
        std::snprintf(line, sizeof line, "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\" %s/>\n",
                      shape.center.x, shape.center.y, shape.radius, fill.c_str());
        body += line;
        break;
      case Kind::Crescent:
        // White parts of a mask show and black parts hide, so the black circle removes what
        // Coverage excludes with `cut`.
        std::snprintf(line, sizeof line,
                      "  <mask id=\"cut%d\"><rect width=\"%g\" height=\"%g\" fill=\"#fff\"/>"
                      "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#000\"/></mask>\n",
                      id, kCanvas, kCanvas, shape.cut.x, shape.cut.y, shape.cutRadius);
        defs += line;
        std::snprintf(line, sizeof line,
                      "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\" %s mask=\"url(#cut%d)\"/>\n",
                      shape.center.x, shape.center.y, shape.radius, fill.c_str(), id);
        body += line;
        break;
      case Kind::Glow:
        // A radial gradient by default spans the bounding box of the element it fills, so it
        // reaches zero at the circle's rim, as in Coverage. The opacity goes into the first stop,
        // and `fill` is not used here.
        std::snprintf(line, sizeof line,
                      "  <radialGradient id=\"glow%d\"><stop offset=\"0\" stop-color=\"%s\" "
                      "stop-opacity=\"%g\"/><stop offset=\"1\" stop-color=\"%s\" "
                      "stop-opacity=\"0\"/></radialGradient>\n",
                      id, HexText(shape.color).c_str(), shape.opacity,
                      HexText(shape.color).c_str());
        defs += line;
        std::snprintf(line, sizeof line,
                      "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"url(#glow%d)\"/>\n",
                      shape.center.x, shape.center.y, shape.radius, id);
        body += line;
        break;
    }
    ++id;
  }
  std::snprintf(line, sizeof line,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                "viewBox=\"0 0 %g %g\">\n",
                kCanvas, kCanvas, kCanvas, kCanvas);
  // The sky rectangle precedes the shapes so that it lies beneath them, and the group's clip path
  // rounds the corners of everything.
  return std::string(line) + " <defs>\n" + defs + " </defs>\n <g clip-path=\"url(#frame)\">\n" +
         "    <rect width=\"100%\" height=\"100%\" fill=\"url(#sky)\"/>\n" + body +
         " </g>\n</svg>\n";
}

}  // namespace

// Returns 2 for wrong usage and 1 when a file cannot be written; files finished before a failure
// stay in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<Shape> shapes = Picture();
  const std::string svgPath = dir + "/nightcamp.svg";
  std::ofstream svg(svgPath);
  svg << Svg(shapes);
  // Flushing first brings out errors still hidden by buffering; a failed open is caught here as
  // well.
  if (!svg.flush()) {
    std::fprintf(stderr, "%s: cannot write the icon\n", svgPath.c_str());
    return 1;
  }
  for (int size : {64, 128, 256}) {
    const std::string path = dir + "/nightcamp-" + std::to_string(size) + ".png";
    std::vector<unsigned char> pixels = Rasterise(shapes, size);
    // The last argument is the row length in bytes: four per pixel, with no padding between rows.
    // The call returns 0 on failure.
    if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "%s: cannot write the icon\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
