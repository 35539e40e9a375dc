// Paints the posters of the studio's other games that the bundled house-ad catalogue promotes
// (assets/houseads/*.png): bright, simple pictures a child recognises, with the game's name.
//
// Build and run from the project folder:
//   g++ -std=c++20 -O2 tools/make_house_ad_posters.cpp -lstb -o /tmp/posters
//   /tmp/posters assets/houseads /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Side of the square poster in pixels. The scenes and Frame place things by fixed numbers such as
// the centre 256, so changing this alone crops or pads the pictures and does not scale them.
constexpr int kSize = 512;

// Channels run from 0 to 1 and are turned into bytes only in Canvas::Write.
struct Colour {
    float r, g, b;
};

// Takes 0xRRGGBB: 0xFF7A59 splits into 255, 122 and 89, giving about 1.0, 0.48 and 0.35.
Colour Hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f};
}

// An opaque picture stored row by row from the top left, black at first. There are no layers: each
// call paints over what is already there, so the order of calls in a scene decides what is in
// front.
class Canvas {
  public:
    Canvas() : pixels_(std::size_t(kSize) * kSize) {}

    // Moves the pixel towards `c` by `alpha`: a channel at 0.2 blended with 1.0 at alpha 0.5
    // becomes 0.6. Pixels off the canvas are dropped, so shapes and letters may hang over the
    // edge.
    void Blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize || alpha <= 0.0f) return;
        alpha = std::min(alpha, 1.0f);
        Colour& p = pixels_[std::size_t(y) * kSize + std::size_t(x)];
        p.r += (c.r - p.r) * alpha;
        p.g += (c.g - p.g) * alpha;
        p.b += (c.b - p.b) * alpha;
    }

    // Paints every pixel whose centre lies in the shape; `coverage` gives an edge softness.
    void Shape(int x0, int y0, int x1, int y1, Colour c,
               const std::function<float(float, float)>& coverage) {
        // The box is clipped to the canvas and its far sides are exclusive. A hill centred at y
        // 640 with radius 280 therefore visits only rows 358 to 511.
        for (int y = std::max(0, y0); y < std::min(kSize, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kSize, x1); ++x)
                Blend(x, y, c, coverage(float(x) + 0.5f, float(y) + 0.5f));
    }

    // Overwrites every pixel without blending, so it has to be the first call of a scene.
    void VerticalGradient(Colour top, Colour bottom) {
        for (int y = 0; y < kSize; ++y) {
            // Dividing by kSize - 1 makes t exactly 1 on the last row, so the bottom colour is
            // really reached.
            float t = float(y) / float(kSize - 1);
            Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                     top.b + (bottom.b - top.b) * t};
            for (int x = 0; x < kSize; ++x)
                pixels_[std::size_t(y) * kSize + std::size_t(x)] = c;
        }
    }

    // The box is 2 pixels wider than the radius on each side, leaving room for the soft edge and
    // for the rounding to int.
    void Circle(float cx, float cy, float r, Colour c, float alpha = 1.0f) {
        Shape(int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2), c,
              [=](float x, float y) {
                  float d = std::hypot(x - cx, y - cy);
                  // Coverage falls from 1 to 0 across one pixel: 1 half a pixel inside the edge,
                  // 0.5 on it, 0 half a pixel outside.
                  return alpha * std::clamp(r - d + 0.5f, 0.0f, 1.0f);
              });
    }

    void Ellipse(float cx, float cy, float rx, float ry, Colour c) {
        Shape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 2), int(cy + ry + 2), c,
              [=](float x, float y) {
                  float dx = (x - cx) / rx, dy = (y - cy) / ry;
                  // An approximate distance to the edge: the normalised radius times the shorter
                  // half-axis. With rx 34 and ry 40, a point at 1.01 counts as 0.34 pixels outside
                  // and gets coverage 0.16. It is exact along the short axis and slightly softer
                  // along the long one. Both radii must be above 0.
                  float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
                  return std::clamp(0.5f - d, 0.0f, 1.0f);
              });
    }

    void Ring(float cx, float cy, float inner, float outer, Colour c, bool upperHalfOnly) {
        Shape(int(cx - outer - 2), int(cy - outer - 2), int(cx + outer + 2), int(cy + outer + 2), c,
              [=](float x, float y) {
                  // y grows downwards, so this drops everything below the centre and leaves an
                  // arch with flat feet.
                  if (upperHalfOnly && y > cy) return 0.0f;
                  float d = std::hypot(x - cx, y - cy);
                  // The nearer of the two edges decides, which softens the inside and the outside
                  // of the band alike.
                  return std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f);
              });
    }

    void RoundRect(float x0, float y0, float x1, float y1, float radius, Colour c) {
        Shape(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2, c, [=](float x, float y) {
            // qx and qy measure how far the point lies beyond an inner box shrunk by `radius`.
            // Along a straight side one of them is 0; at a corner both count, and hypot makes the
            // rounding. The radius must not exceed half the shorter side.
            float qx = std::max(std::abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0.0f);
            float qy = std::max(std::abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0.0f);
            return std::clamp(radius - std::hypot(qx, qy) + 0.5f, 0.0f, 1.0f);
        });
    }

    void Rect(float x0, float y0, float x1, float y1, Colour c) {
        // A radius of 0.5 keeps whole-number edges crisp: the last pixel centre inside gets
        // coverage 1 and the next one outside gets 0, so neighbouring squares such as the picnic
        // blanket's meet without a seam.
        RoundRect(x0, y0, x1, y1, 0.5f, c);
    }

    bool Write(const std::string& path) const {
        std::vector<unsigned char> bytes;
        // Three bytes per pixel, red, green, blue, with no alpha; the row stride given to the PNG
        // writer below must agree with this.
        bytes.reserve(pixels_.size() * 3);
        for (const Colour& p : pixels_)
            for (float v : {p.r, p.g, p.b})
                bytes.push_back((unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        return stbi_write_png(path.c_str(), kSize, kSize, 3, bytes.data(), kSize * 3) != 0;
    }

  private:
    std::vector<Colour> pixels_;
};

// Load must have succeeded before Width or Draw is called, since both read the parsed font.
class Font {
  public:
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        // An unreadable path gives no bytes and fails here. stb_truetype keeps a pointer into the
        // bytes instead of copying them, so data_ has to stay unchanged for as long as font_ is
        // used.
        return !data_.empty() &&
               stbtt_InitFont(&font_, reinterpret_cast<unsigned char*>(data_.data()), 0);
    }

    // Adds up the advances without kerning. Draw steps through the letters in the same way, and
    // the two must stay alike or the text is no longer centred. Each char is taken as one code
    // point, so the text should be plain ASCII.
    float Width(const std::string& text, float scale) const {
        float width = 0;
        for (char ch : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font_, ch, &advance, &bearing);
            width += float(advance) * scale;
        }
        return width;
    }

    // Centred on cx with its baseline at `baseline`, in `pixelHeight` letters, with an outline.
    void Draw(Canvas& canvas, const std::string& text, float cx, float baseline, float pixelHeight,
              Colour fill, Colour outline, int outlineWidth) const {
        const float scale = stbtt_ScaleForPixelHeight(&font_, pixelHeight);
        const float left = cx - Width(text, scale) / 2;
        // The outline of the whole text goes down before any fill; in a single pass, a letter's
        // outline would cover part of the letter before it.
        for (int pass = 0; pass < 2; ++pass) {
            float x = left;
            for (char ch : text) {
                int w = 0, h = 0, xoff = 0, yoff = 0;
                // A space gives a bitmap of size 0, so the loops below do nothing and only the
                // advance moves the pen.
                unsigned char* glyph =
                    stbtt_GetCodepointBitmap(&font_, 0, scale, ch, &w, &h, &xoff, &yoff);
                for (int gy = 0; gy < h; ++gy)
                    for (int gx = 0; gx < w; ++gx) {
                        float a = float(glyph[gy * w + gx]) / 255.0f;
                        // x keeps its fraction and is cut to a whole pixel only here, so rounding
                        // does not add up along the word. yoff is counted from the baseline and is
                        // negative for the parts above it.
                        int px = int(x) + xoff + gx, py = int(baseline) + yoff + gy;
                        if (pass == 0) {
                            // Stamps a disc around each glyph pixel. With width 7 the offset (4,
                            // 5) is inside, as 41 <= 49, while (5, 5) is not, as 50 > 49. Width 0
                            // leaves just the pixel itself, which the fill then covers.
                            for (int oy = -outlineWidth; oy <= outlineWidth; ++oy)
                                for (int ox = -outlineWidth; ox <= outlineWidth; ++ox)
                                    if (ox * ox + oy * oy <= outlineWidth * outlineWidth)
                                        canvas.Blend(px + ox, py + oy, outline, a);
                        } else {
                            canvas.Blend(px, py, fill, a);
                        }
                    }
                // stb_truetype allocates a bitmap for each letter in each pass, so it is released
                // before moving on.
                stbtt_FreeBitmap(glyph, nullptr);
                int advance = 0, bearing = 0;
                stbtt_GetCodepointHMetrics(&font_, ch, &advance, &bearing);
                x += float(advance) * scale;
            }
        }
    }

  private:
    std::vector<char> data_;
    stbtt_fontinfo font_{};
};

const Colour kWhite = Hex(0xFFFFFF);
const Colour kInk = Hex(0x3B2A4D);

// The name at the top and a "PLAY FREE" ribbon at the bottom, the same on every poster.
void Frame(Canvas& c, const Font& font, const std::string& line1, const std::string& line2,
           Colour title, Colour ribbon) {
    // Scenes call Frame last, so that the title and ribbon lie over the scenery. An empty second
    // line is left out.
    font.Draw(c, line1, 256, 92, 78, title, kWhite, 7);
    if (!line2.empty()) font.Draw(c, line2, 256, 164, 78, title, kWhite, 7);
    // The white shape is 6 pixels larger on every side and becomes the ribbon's border. Both radii
    // are half the height, 33 of 66 and 27 of 54, which makes the ends half circles.
    c.RoundRect(126, 430, 386, 496, 33, Hex(0xFFFFFF));
    c.RoundRect(132, 436, 380, 490, 27, ribbon);
    font.Draw(c, "PLAY FREE", 256, 477, 40, kWhite, kInk, 0);
}

void Sparkles(Canvas& c, Colour colour) {
    // Each row is x, y and radius.
    const float spots[][3] = {{40, 220, 7}, {470, 200, 9}, {60, 390, 6}, {455, 380, 8}};
    for (auto& s : spots)
        c.Circle(s[0], s[1], s[2], colour, 0.9f);
}

void BubbleFarm(Canvas& c, const Font& font) {
    c.VerticalGradient(Hex(0x8FE3FF), Hex(0xD8F6FF));
    c.Circle(420, 230, 46, Hex(0xFFD54A));
    // The hills are big circles centred below the canvas, so only their tops show, here from y 600
    // - 260 = 340 down.
    c.Circle(170, 600, 260, Hex(0x7BD46A));
    c.Circle(430, 640, 280, Hex(0x5CC25A));
    // A sheep: a woolly cloud of circles with a dark face
    for (auto [x, y, r] : {std::tuple{200.f, 330.f, 48.f},
                           {250.f, 310.f, 52.f},
                           {300.f, 330.f, 48.f},
                           {225.f, 360.f, 46.f},
                           {280.f, 360.f, 46.f}})
        c.Circle(x, y, r, kWhite);
    c.Ellipse(325, 300, 34, 40, Hex(0x4A3B52));
    c.Circle(314, 292, 6, kWhite);
    c.Circle(336, 292, 6, kWhite);
    c.Circle(314, 293, 3, kInk);
    c.Circle(336, 293, 3, kInk);
    c.Rect(215, 395, 231, 425, Hex(0x4A3B52));
    c.Rect(275, 395, 291, 425, Hex(0x4A3B52));
    for (auto [x, y, r] : {std::tuple{90.f, 260.f, 26.f},
                           {130.f, 205.f, 16.f},
                           {395.f, 330.f, 22.f},
                           {440.f, 300.f, 12.f},
                           {70.f, 340.f, 14.f}}) {
        // A bubble is a see-through disc, a thin rim and a highlight up and to the left: for r =
        // 26 the highlight sits about 8.7 pixels off centre with radius 5.2.
        c.Circle(x, y, r, Hex(0xFFFFFF), 0.45f);
        c.Ring(x, y, r - 3, r, Hex(0x6EC6FF), false);
        c.Circle(x - r / 3, y - r / 3, r / 5, kWhite);
    }
    Frame(c, font, "Bubble", "Farm", Hex(0x2E9E4F), Hex(0xFF7A59));
}

void PuppyBath(Canvas& c, const Font& font) {
    c.VerticalGradient(Hex(0xB9A7FF), Hex(0xE6DEFF));
    // Tiles
    for (int y = 190; y < 430; y += 40)
        for (int x = (y / 40) % 2 ? 0 : 20; x < kSize; x += 40)
            c.Circle(float(x), float(y), 3, kWhite, 0.6f);
    // The puppy's head above the tub
    c.Ellipse(256, 276, 82, 72, Hex(0xE0A86A));
    // The ears come after the head and overlap its sides, so they seem to hang in front.
    c.Ellipse(186, 266, 28, 56, Hex(0x9C6236));
    c.Ellipse(326, 266, 28, 56, Hex(0x9C6236));
    c.Circle(226, 262, 11, kInk);
    c.Circle(286, 262, 11, kInk);
    c.Circle(230, 258, 4, kWhite);
    c.Circle(290, 258, 4, kWhite);
    c.Ellipse(256, 294, 20, 14, kInk);
    c.Ellipse(256, 318, 16, 10, Hex(0xFF7A8A));
    // Tub
    c.RoundRect(100, 340, 412, 420, 36, kWhite);
    // A straight rim over the tub's rounded top; the lower corners stay round.
    c.Rect(100, 340, 412, 360, kWhite);
    c.Rect(140, 416, 160, 432, Hex(0xC0C4D6));
    c.Rect(352, 416, 372, 432, Hex(0xC0C4D6));
    // Painted after the tub so the foam hides its rim; the last three bubbles float higher up,
    // beside and above the head.
    for (auto [x, y, r] : {std::tuple{130.f, 340.f, 30.f},
                           {175.f, 330.f, 34.f},
                           {225.f, 345.f, 28.f},
                           {290.f, 342.f, 30.f},
                           {340.f, 330.f, 34.f},
                           {385.f, 340.f, 28.f},
                           {256, 196, 18},
                           {384, 214, 24},
                           {128, 210, 20}}) {
        c.Circle(x, y, r, Hex(0xFFFFFF), 0.9f);
        c.Ring(x, y, r - 2.5f, r, Hex(0x9DD9FF), false);
    }
    Frame(c, font, "Puppy", "Bath Time", Hex(0x6A4CE0), Hex(0x2EB8E6));
}

void RainbowTrain(Canvas& c, const Font& font) {
    c.VerticalGradient(Hex(0xFFE6F1), Hex(0xFFF6D9));
    const unsigned bands[] = {0xFF5E6C, 0xFFA53D, 0xFFE14D, 0x6BD66B, 0x4DB8FF, 0x9B7BFF};
    // Each band is 16 wide and its outer radius is the previous inner one, so no gap shows: the
    // first runs from 150 to 166, the last from 70 to 86.
    for (int i = 0; i < 6; ++i)
        c.Ring(256, 400, 150.0f - float(i) * 16.0f, 166.0f - float(i) * 16.0f, Hex(bands[i]), true);
    // The grass starts at 370, above the arch's centre line at 400, and so hides the rainbow's
    // feet.
    c.Rect(0, 370, kSize, 430, Hex(0x8BD47A));
    c.Rect(0, 400, kSize, 406, Hex(0x9C6236));
    // Engine and two carriages
    const unsigned cars[] = {0xFF5E6C, 0x4DB8FF, 0xFFB830};
    for (int i = 0; i < 3; ++i) {
        // Cars start at x 70, 198 and 326; each is 112 wide, leaving gaps of 16. Wheels at 28 and
        // 84 lie evenly about the middle, 56.
        float x0 = 70.0f + float(i) * 128.0f;
        c.RoundRect(x0, 320, x0 + 112, 392, 14, Hex(cars[i]));
        c.RoundRect(x0 + 18, 332, x0 + 94, 362, 8, Hex(0xFFFFFF));
        c.Circle(x0 + 28, 396, 16, kInk);
        c.Circle(x0 + 84, 396, 16, kInk);
        c.Circle(x0 + 28, 396, 6, Hex(0xFFE14D));
        c.Circle(x0 + 84, 396, 6, Hex(0xFFE14D));
    }
    // The chimney stands on the first car and reaches 2 pixels into it, so no sky shows between
    // them. The puffs then grow and fade as they drift right.
    c.Rect(84, 286, 108, 322, kInk);
    c.Circle(96, 268, 16, Hex(0xFFFFFF), 0.9f);
    c.Circle(118, 248, 20, Hex(0xFFFFFF), 0.8f);
    c.Circle(148, 232, 24, Hex(0xFFFFFF), 0.7f);
    Frame(c, font, "Rainbow", "Train", Hex(0xE8457A), Hex(0x6BD66B));
}

void TeddyPicnic(Canvas& c, const Font& font) {
    c.VerticalGradient(Hex(0xA8E6FF), Hex(0xC9F2C7));
    c.Rect(0, 330, kSize, kSize, Hex(0x86D46F));
    // A checked blanket
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col)
            c.Rect(float(64 + col * 48), float(340 + row * 22), float(64 + col * 48 + 48),
                   float(340 + row * 22 + 22), (row + col) % 2 ? kWhite : Hex(0xFF6F7D));
    // Teddy
    c.Circle(196, 212, 30, Hex(0xB87A48));
    // The ears are painted before the head, which covers their lower inner parts.
    c.Circle(316, 212, 30, Hex(0xB87A48));
    c.Circle(196, 212, 15, Hex(0xF3C99B));
    c.Circle(316, 212, 15, Hex(0xF3C99B));
    c.Ellipse(256, 300, 84, 70, Hex(0xB87A48));
    // The head follows the body and overlaps its top, which hides the join.
    c.Circle(256, 262, 74, Hex(0xC98A55));
    c.Ellipse(256, 288, 34, 26, Hex(0xF3C99B));
    c.Circle(228, 248, 9, kInk);
    c.Circle(284, 248, 9, kInk);
    c.Ellipse(256, 278, 12, 9, kInk);
    // Cake and an apple
    c.RoundRect(360, 330, 440, 376, 10, Hex(0xFFD1E0));
    // The icing is a plain strip over the rounded top of the cake, and the cherry rests on its
    // upper edge.
    c.Rect(360, 330, 440, 344, Hex(0xFF8FB8));
    c.Circle(400, 320, 9, Hex(0xFF4D5E));
    c.Circle(106, 350, 24, Hex(0xFF4D5E));
    c.Ellipse(112, 322, 10, 6, Hex(0x4CAF50));
    Sparkles(c, Hex(0xFFE14D));
    Frame(c, font, "Teddy", "Picnic", Hex(0xB5612E), Hex(0xFF6F7D));
}

}  // namespace

// Returns 2 for wrong arguments, 1 when the font cannot be loaded or a poster cannot be written,
// and 0 when all are done.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT.ttf\n", argv[0]);
        return 2;
    }
    Font font;
    if (!font.Load(argv[2])) {
        std::fprintf(stderr, "cannot read the font %s\n", argv[2]);
        return 1;
    }
    const std::string dir = argv[1];
    // Pairs each output file with the function that paints it; a new poster needs a scene function
    // and an entry here.
    const std::pair<const char*, void (*)(Canvas&, const Font&)> posters[] = {
        {"bubble_farm.png", BubbleFarm},
        {"puppy_bath_time.png", PuppyBath},
        {"rainbow_train.png", RainbowTrain},
        {"teddy_picnic.png", TeddyPicnic}};
    for (const auto& [file, paint] : posters) {
        // A fresh canvas for each poster, while the one loaded font is shared and only read.
        Canvas canvas;
        paint(canvas, font);
        // The first failure ends the run and leaves the posters already written in place. The
        // output folder must exist beforehand, as nothing here creates it.
        if (!canvas.Write(dir + "/" + file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), file);
            return 1;
        }
    }
    return 0;
}
