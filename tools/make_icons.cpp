// Paints the game's icons and pictures (assets/icons/*.png): the HUD's jump button, cash and
// coins, the pictures of the things a level asks for (a child who cannot read yet follows them),
// and the white symbols on the word buttons. Soft, rounded shapes in the game's colours, drawn
// from distance functions so the edges stay smooth.
//
// Build and run from the project folder:
//   g++ -std=c++20 -O2 tools/make_icons.cpp -lstb -o /tmp/icons
//   /tmp/icons assets/icons /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Renders a fixed list of PNG images on the CPU. A paint function describes each shape as a
// function from a point to a signed distance, negative inside and zero on the edge, and hands it
// with a colour to Picture, which turns the distance into pixel coverage and blends it over what
// is already there. Later calls cover earlier ones, so the order of calls in a paint function is
// the stacking order. Shapes combine by arithmetic: min joins, max intersects, and subtracting a
// constant grows a shape and rounds its corners. Colours are passed in with plain alpha and become
// premultiplied only inside Picture. main loads the font first, then paints and saves one job at a
// time.
struct Colour {
    float r, g, b, a;
};

// Takes 0xRRGGBB with the alpha apart, so 0xFFC53D gives about 1.0, 0.773 and 0.239. The channels
// are not multiplied by the alpha here; Picture::Over does that.
Colour Hex(unsigned rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, a};
}

struct P {
    float x, y;
};

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Signed distances in picture units (0..1 across the picture, y down).
float Circle(P p, P c, float r) {
    return Length(p.x - c.x, p.y - c.y) - r;
}
// Scales the plane to a unit circle and back by the smaller radius. The sign and the zero line are
// right, but away from the edge the value is a true distance only when rx equals ry. With radii
// 0.30 and 0.12, a point 0.1 past the long end gives 0.04, so an outline comes out wider at the
// long ends than at the flat sides.
float Ellipse(P p, P c, float rx, float ry) {
    return (Length((p.x - c.x) / rx, (p.y - c.y) / ry) - 1.0f) * std::min(rx, ry);
}
// The half sizes hw and hh already include the rounding: the box is shrunk by the radius,
// measured, then grown back. Keep the radius no larger than the smaller half size, or the box
// outgrows its stated size. When the two are equal, the ends become full half circles.
float RoundBox(P p, P c, float hw, float hh, float radius) {
    float qx = std::abs(p.x - c.x) - hw + radius, qy = std::abs(p.y - c.y) - hh + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}
// A line with round caps. The two ends must differ, since the squared length is a divisor.
float Segment(P p, P a, P b, float halfWidth) {
    float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    // The nearest point on the line as a fraction from a to b. The clamp holds it between the
    // ends, and this is what makes the caps round.
    float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return Length(px - bx * t, py - by * t) - halfWidth;
}
// A convex or concave polygon, corners in order.
float Polygon(P p, const std::vector<P>& v) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, Segment(p, v[j], v[i], 0.0f));
        // The first test passes only when the edge's ends lie on opposite sides of p.y, so the
        // division in the second never meets a horizontal edge. Counting one end as strictly above
        // and the other not keeps a shared corner from being counted twice.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}
// The band reaches halfWidth to both sides of r, so it is twice that wide in all.
float Ring(P p, P c, float r, float halfWidth) {
    return std::abs(Length(p.x - c.x, p.y - c.y) - r) - halfWidth;
}

using Shape = std::function<float(P)>;

// A square canvas that starts fully transparent. Shapes are given in 0..1 units, so the same
// drawing code works at any pixel size.
class Picture {
  public:
    explicit Picture(int size) : size_(size), pixels_(std::size_t(size) * size, {0, 0, 0, 0}) {}

    // Paints the shape ("over" the picture so far), edges a pixel wide.
    void Fill(const Shape& shape, Colour c) {
        const float unit = 1.0f / float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                // Sampled at the pixel's centre; without the half pixel the picture would shift up
                // and left.
                P p{(float(x) + 0.5f) * unit, (float(y) + 0.5f) * unit};
                // Dividing by the size of a pixel gives the distance in pixels. An edge through
                // the pixel's centre gives a cover of 0.5, a quarter pixel outside gives 0.25, and
                // half a pixel or more inside gives 1. This needs shapes that change by about one
                // unit of value per unit of length; a steeper one gets a harder edge.
                float cover = std::clamp(0.5f - shape(p) / unit, 0.0f, 1.0f);
                if (cover > 0.0f) Over(x, y, c, cover);
            }
    }
    // The shape with a darker outline and a soft drop shadow: the game's sticker look.
    void Sticker(const Shape& shape, Colour fill, Colour outline, float outlineWidth = 0.025f) {
        // Subtracting 0.02 from the sample's y moves the shape down by 0.02, about 4 pixels at
        // 192. The shadow is grown by the outline width too, or the outline would hide most of it.
        Fill([&](P p) { return shape(P{p.x, p.y - 0.02f}) - outlineWidth; }, Hex(0x2A1745, 0.22f));
        // The outline is the whole shape grown outwards, not a hollow band, so a see-through fill
        // would let its colour show. It lies outside the shape: leave room for it near the
        // picture's border.
        Fill([&](P p) { return shape(p) - outlineWidth; }, outline);
        Fill(shape, fill);
    }
    // Centres the glyph by the box of its bitmap and leaves the baseline offsets xoff and yoff
    // unused, so a single symbol sits in the middle whatever its place on a text line.
    void Glyph(const stbtt_fontinfo& font, int codepoint, P centre, float height, Colour c) {
        // The height covers the font's span from ascent to descent, so the symbol itself is
        // usually smaller. For 0.26 at 192 pixels the span is about 50 pixels.
        const float scale = stbtt_ScaleForPixelHeight(&font, height * float(size_));
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap =
            stbtt_GetCodepointBitmap(&font, 0, scale, codepoint, &w, &h, &xoff, &yoff);
        const int x0 = int(centre.x * float(size_)) - w / 2;
        const int y0 = int(centre.y * float(size_)) - h / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < size_ && y0 + y < size_)
                    Over(x0 + x, y0 + y, c, float(bitmap[y * w + x]) / 255.0f);
        // stb_truetype allocated the bitmap, so it has to be handed back once its coverage has
        // been blended.
        stbtt_FreeBitmap(bitmap, nullptr);
    }

    // Returns false when the PNG cannot be written.
    bool Save(const std::string& path) const {
        std::vector<unsigned char> bytes(pixels_.size() * 4);
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            const Colour& c = pixels_[i];
            // PNG wants plain alpha, so the multiplication is undone: half-transparent white is
            // stored as 0.5 in each channel and becomes 1.0 again. For an empty pixel, dividing by
            // 1 instead of 0 keeps the channels at zero.
            const float a = c.a > 0.0f ? c.a : 1.0f;  // stored premultiplied
            const float channels[4] = {c.r / a, c.g / a, c.b / a, c.a};
            for (int k = 0; k < 4; ++k)
                bytes[i * 4 + std::size_t(k)] =
                    (unsigned char)std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f);
        }
        return stbi_write_png(path.c_str(), size_, size_, 4, bytes.data(), size_ * 4) != 0;
    }

  private:
    // Blends one pixel; the caller must keep x and y inside the picture. The incoming colour has
    // plain alpha, the stored one is premultiplied, so only the incoming one is multiplied by a.
    // Half-transparent white on an empty pixel gives an alpha of 0.5, and a second coat gives 0.5
    // + 0.5 * 0.5 = 0.75.
    void Over(int x, int y, Colour c, float cover) {
        Colour& d = pixels_[std::size_t(y) * std::size_t(size_) + std::size_t(x)];
        const float a = c.a * cover;
        d.r = c.r * a + d.r * (1.0f - a);
        d.g = c.g * a + d.g * (1.0f - a);
        d.b = c.b * a + d.b * (1.0f - a);
        d.a = a + d.a * (1.0f - a);
    }

    int size_;
    std::vector<Colour> pixels_;  // premultiplied
};

const Colour kWhite = Hex(0xFFFFFF);
const Colour kOutline = Hex(0x4A2C6B);
// Side of a picture in pixels unless its job names another size.
constexpr int kSize = 192;

// ---- HUD

void JumpButton(Picture& pic) {
    // The round button itself, so switching its image off hides the symbol too.
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.52f}, 0.47f); }, Hex(0xE08A00, 0.85f));
    // The face sits higher than the darker disc: it ends at 0.95 and the disc at 0.99, which
    // leaves a lip 0.04 deep at the bottom. Both let some background through, but together their
    // alpha is 0.88 + 0.85 * 0.12, about 0.98.
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.49f}, 0.46f); }, Hex(0xFFC53D, 0.88f));
    pic.Fill([](P p) { return Ellipse(p, {0.5f, 0.25f}, 0.30f, 0.12f); }, Hex(0xFFFFFF, 0.30f));
    // A bouncing arrow over a little ground line: "jump up".
    const std::vector<P> arrow = {{0.5f, 0.17f},  {0.76f, 0.45f}, {0.60f, 0.45f}, {0.60f, 0.66f},
                                  {0.40f, 0.66f}, {0.40f, 0.45f}, {0.24f, 0.45f}};
    pic.Fill(
        [&](P p) {
            // The same arrow moved down by 0.015 as a shadow; the 0.02 taken off rounds its
            // corners.
            return Polygon(P{p.x, p.y - 0.015f}, arrow) - 0.02f;
        },
        Hex(0xB35C00, 0.55f));
    pic.Fill([&](P p) { return Polygon(p, arrow) - 0.02f; }, kWhite);
    pic.Fill([](P p) { return Segment(p, {0.30f, 0.79f}, {0.70f, 0.79f}, 0.035f); }, kWhite);
}

void Cash(Picture& pic, const stbtt_fontinfo& font) {
    // A banknote, a little tilted, with a second one behind it.
    auto note = [](float dx, float dy, float turn) {
        // Captures by value, since the returned shape is used after the parameters of note are
        // gone.
        return [=](P p) {
            float c = std::cos(turn), s = std::sin(turn);
            float x = p.x - 0.5f - dx, y = p.y - 0.5f - dy;
            // Turns the sample point backwards, which turns the note forwards. With y pointing
            // down, a positive turn is clockwise on screen: 0.18 is about 10 degrees.
            P q{0.5f + c * x + s * y, 0.5f - s * x + c * y};
            return RoundBox(q, {0.5f, 0.5f}, 0.42f, 0.25f, 0.06f);
        };
    };
    pic.Sticker(note(0.03f, -0.06f, 0.18f), Hex(0x4CAF50), Hex(0x1B5E20));
    pic.Sticker(note(-0.02f, 0.06f, -0.10f), Hex(0x81C784), Hex(0x1B5E20));
    pic.Fill(
        [](P p) {
            // Repeats the turn and the centre of the front note: 0.5 - 0.02 is 0.48 and 0.5 + 0.06
            // is 0.56. The disc and the dollar sign below rely on that centre too, so move them
            // together.
            float c = std::cos(-0.10f), s = std::sin(-0.10f);
            float x = p.x - 0.48f, y = p.y - 0.56f;
            P q{0.5f + c * x + s * y, 0.5f - s * x + c * y};
            // Taking abs of a distance leaves only the edge line, here 0.012 to each side, which
            // draws a frame inside the note.
            return std::abs(RoundBox(q, {0.5f, 0.5f}, 0.34f, 0.17f, 0.04f)) - 0.012f;
        },
        Hex(0x2E7D32));
    pic.Fill([](P p) { return Circle(p, {0.48f, 0.56f}, 0.15f); }, Hex(0xE8F5E9));
    pic.Glyph(font, '$', {0.48f, 0.565f}, 0.26f, Hex(0x1B5E20));
}

void Coin(Picture& pic) {
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.53f}, 0.42f); }, Hex(0x2A1745, 0.2f));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.43f); }, Hex(0xC77800));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.39f); }, Hex(0xFFC928));
    pic.Fill([](P p) { return Ring(p, {0.5f, 0.5f}, 0.31f, 0.018f); }, Hex(0xE89B00));
    std::vector<P> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, far and near in turn, make five points. The quarter turn
        // taken off puts the first one straight up, as y points down: corner 0 lands at (0.5,
        // 0.29).
        float angle = float(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        float r = i % 2 == 0 ? 0.22f : 0.095f;
        star.push_back({0.5f + r * std::cos(angle), 0.51f + r * std::sin(angle)});
    }
    pic.Fill([&](P p) { return Polygon(p, star) - 0.01f; }, Hex(0xFFF3C4));
    pic.Fill([](P p) { return Ellipse(p, {0.38f, 0.28f}, 0.09f, 0.05f); }, Hex(0xFFFFFF, 0.6f));
}

// ---- pictures of the things to find and the places to go

void Bottle(Picture& pic) {
    auto body = [](P p) { return RoundBox(p, {0.5f, 0.62f}, 0.19f, 0.28f, 0.10f); };
    auto teat = [](P p) {
        return std::min(Ellipse(p, {0.5f, 0.17f}, 0.07f, 0.10f),
                        RoundBox(p, {0.5f, 0.27f}, 0.11f, 0.04f, 0.03f));
    };
    // Painted from the top down, so each part covers the lower edge of the one before: the teat
    // ends at 0.31 under the collar, and the collar at 0.38 under the body, which starts at 0.34.
    pic.Sticker(teat, Hex(0xFFB74D), kOutline);
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.5f, 0.33f}, 0.2f, 0.05f, 0.03f);
        },
        Hex(0xFF6FA5), kOutline);
    pic.Sticker(body, Hex(0xE3F2FD), kOutline);
    pic.Fill(
        [](P p) {
            return RoundBox(p, {0.5f, 0.71f}, 0.165f, 0.17f, 0.08f);
        },
        Hex(0xFFFDF5));  // milk
    // The marks are 0.1 apart. The milk begins at 0.54, so the first mark stands above it and the
    // other two are on it.
    for (float y : {0.5f, 0.6f, 0.7f})
        pic.Fill([=](P p) { return Segment(p, {0.6f, y}, {0.66f, y}, 0.012f); }, Hex(0x90A4AE));
    pic.Fill(
        [](P p) {
            return RoundBox(p, {0.38f, 0.6f}, 0.025f, 0.14f, 0.025f);
        },
        Hex(0xFFFFFF, 0.8f));
}

void Shirt(Picture& pic) {
    const std::vector<P> shirt = {{0.36f, 0.18f}, {0.44f, 0.22f}, {0.56f, 0.22f}, {0.64f, 0.18f},
                                  {0.88f, 0.34f}, {0.78f, 0.50f}, {0.70f, 0.45f}, {0.70f, 0.84f},
                                  {0.30f, 0.84f}, {0.30f, 0.45f}, {0.22f, 0.50f}, {0.12f, 0.34f}};
    // Taking 0.02 off the polygon softens the corners of the cloth and makes the shirt that much
    // larger all round.
    pic.Sticker([&](P p) { return Polygon(p, shirt) - 0.02f; }, Hex(0x4FC3F7), kOutline);
    pic.Fill([](P p) { return Ellipse(p, {0.5f, 0.2f}, 0.09f, 0.06f); }, kOutline);
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.52f}, 0.09f); }, Hex(0xFFEB3B));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.52f}, 0.045f); }, Hex(0xFF8A65));
}

void WashingMachine(Picture& pic) {
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.5f, 0.52f}, 0.33f, 0.38f, 0.06f);
        },
        kWhite, kOutline);
    pic.Fill([](P p) { return RoundBox(p, {0.5f, 0.22f}, 0.30f, 0.06f, 0.03f); }, Hex(0xCFD8DC));
    pic.Fill([](P p) { return Circle(p, {0.29f, 0.22f}, 0.03f); }, Hex(0xFF6FA5));
    pic.Fill([](P p) { return Circle(p, {0.39f, 0.22f}, 0.03f); }, Hex(0x66BB6A));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.58f}, 0.22f); }, Hex(0x90A4AE));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.58f}, 0.18f); }, Hex(0x4FC3F7));
    pic.Fill(
        [](P p) {
            // max keeps only what is inside both shapes, here the window and everything below y =
            // 0.6. At (0.5, 0.7) the values are -0.06 and -0.1, so the point is water; at (0.5,
            // 0.5) the second is +0.1, so it is not.
            return std::max(Circle(p, {0.5f, 0.58f}, 0.18f), -(p.y - 0.6f));  // water below
        },
        Hex(0x0288D1));
    pic.Fill([](P p) { return Circle(p, {0.44f, 0.52f}, 0.035f); }, Hex(0xFFFFFF, 0.85f));
    pic.Fill([](P p) { return Circle(p, {0.56f, 0.66f}, 0.025f); }, Hex(0xFFFFFF, 0.85f));
}

void Wardrobe(Picture& pic) {
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.5f, 0.5f}, 0.32f, 0.40f, 0.05f);
        },
        Hex(0xA1887F), kOutline);
    // The two doors span 0.21 to 0.48 and 0.52 to 0.79, and the darker body showing through
    // between them is the gap.
    pic.Fill([](P p) { return RoundBox(p, {0.345f, 0.48f}, 0.135f, 0.33f, 0.03f); }, Hex(0xD7A86E));
    pic.Fill([](P p) { return RoundBox(p, {0.655f, 0.48f}, 0.135f, 0.33f, 0.03f); }, Hex(0xD7A86E));
    pic.Fill([](P p) { return Circle(p, {0.45f, 0.5f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return Circle(p, {0.55f, 0.5f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return RoundBox(p, {0.5f, 0.92f}, 0.30f, 0.03f, 0.02f); }, kOutline);
    // a little shirt peeking on the door, so the wardrobe reads as "clothes"
    const std::vector<P> tee = {{0.27f, 0.30f}, {0.33f, 0.28f}, {0.37f, 0.28f}, {0.43f, 0.30f},
                                {0.43f, 0.36f}, {0.40f, 0.36f}, {0.40f, 0.45f}, {0.30f, 0.45f},
                                {0.30f, 0.36f}, {0.27f, 0.36f}};
    pic.Fill([&](P p) { return Polygon(p, tee) - 0.01f; }, Hex(0xFF6FA5));
}

void Bed(Picture& pic) {
    pic.Sticker(
        [](P p) {
            // Joined with min before the sticker is made, so one outline runs round the whole
            // frame. Separate stickers would draw outlines across the joints.
            return std::min({RoundBox(p, {0.5f, 0.62f}, 0.40f, 0.13f, 0.04f),
                             RoundBox(p, {0.15f, 0.52f}, 0.06f, 0.30f, 0.04f),
                             RoundBox(p, {0.85f, 0.62f}, 0.05f, 0.20f, 0.04f)});
        },
        Hex(0xFFB74D), kOutline);
    pic.Fill([](P p) { return RoundBox(p, {0.53f, 0.52f}, 0.30f, 0.07f, 0.05f); }, Hex(0x9575CD));
    pic.Fill([](P p) { return Ellipse(p, {0.31f, 0.44f}, 0.11f, 0.07f); }, kWhite);
    // Adding to the distance shrinks the shape, so a white rim of the pillow beneath stays
    // visible.
    pic.Fill([](P p) { return Ellipse(p, {0.31f, 0.44f}, 0.11f, 0.07f) + 0.012f; }, Hex(0xF3E5F5));
    // "zz": sleep
    pic.Fill(
        [](P p) {
            // Three strokes that share their ends; the round caps close the corners of the letter.
            return std::min({Segment(p, {0.58f, 0.16f}, {0.70f, 0.16f}, 0.018f),
                             Segment(p, {0.70f, 0.16f}, {0.58f, 0.30f}, 0.018f),
                             Segment(p, {0.58f, 0.30f}, {0.70f, 0.30f}, 0.018f)});
        },
        Hex(0x5C6BC0));
    pic.Fill(
        [](P p) {
            return std::min({Segment(p, {0.76f, 0.24f}, {0.84f, 0.24f}, 0.014f),
                             Segment(p, {0.84f, 0.24f}, {0.76f, 0.33f}, 0.014f),
                             Segment(p, {0.76f, 0.33f}, {0.84f, 0.33f}, 0.014f)});
        },
        Hex(0x7986CB));
}

void Toilet(Picture& pic) {
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.62f, 0.33f}, 0.14f, 0.17f, 0.04f);
        },
        kWhite, kOutline);
    // Comes after the tank so that the bowl stands in front of it.
    pic.Sticker(
        [](P p) {
            return std::min(Ellipse(p, {0.45f, 0.57f}, 0.30f, 0.11f),
                            RoundBox(p, {0.47f, 0.72f}, 0.16f, 0.14f, 0.05f));
        },
        kWhite, kOutline);
    pic.Fill([](P p) { return Ellipse(p, {0.45f, 0.56f}, 0.22f, 0.06f); }, Hex(0x81D4FA));
    pic.Fill([](P p) { return RoundBox(p, {0.62f, 0.24f}, 0.05f, 0.02f, 0.02f); }, Hex(0x90A4AE));
}

void Basin(Picture& pic) {
    // A wash basin with a tap and water drops: wash the hands.
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.5f, 0.33f}, 0.05f, 0.13f, 0.03f);
        },
        Hex(0xB0BEC5), kOutline);
    pic.Sticker(
        [](P p) {
            return RoundBox(p, {0.6f, 0.22f}, 0.13f, 0.04f, 0.03f);
        },
        Hex(0xB0BEC5), kOutline);
    pic.Sticker(
        [](P p) {
            // The second term is negative only below y = 0.5, so max cuts the ellipse to a bowl
            // with a flat top.
            return std::max(Ellipse(p, {0.5f, 0.55f}, 0.40f, 0.26f), 0.5f - p.y);
        },
        kWhite, kOutline);
    pic.Fill([](P p) { return RoundBox(p, {0.5f, 0.86f}, 0.07f, 0.08f, 0.02f); }, kOutline);
    // Each drop is a circle with a triangle on top. The triangle's base, 0.01 above the centre and
    // 0.033 to each side, ends just inside the circle of radius 0.035, so the two join without a
    // step.
    for (P drop : {P{0.70f, 0.35f}, P{0.66f, 0.45f}}) {
        pic.Fill(
            [=](P p) {
                return std::min(Circle(p, drop, 0.035f),
                                Polygon(p, {{drop.x, drop.y - 0.07f},
                                            {drop.x + 0.033f, drop.y - 0.01f},
                                            {drop.x - 0.033f, drop.y - 0.01f}}));
            },
            Hex(0x29B6F6));
    }
    // soap bubbles
    pic.Fill([](P p) { return Ring(p, {0.30f, 0.38f}, 0.05f, 0.012f); }, Hex(0x4FC3F7));
    pic.Fill([](P p) { return Ring(p, {0.22f, 0.28f}, 0.03f, 0.01f); }, Hex(0x4FC3F7));
}

void Bath(Picture& pic) {
    pic.Fill([](P p) { return Segment(p, {0.82f, 0.62f}, {0.82f, 0.14f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return Segment(p, {0.82f, 0.14f}, {0.62f, 0.14f}, 0.025f); }, kOutline);
    pic.Sticker(
        [](P p) {
            // A circle cut flat at y = 0.22, painted over the end of the pipe.
            return std::max(Circle(p, {0.62f, 0.24f}, 0.10f), 0.22f - p.y);
        },
        Hex(0xB0BEC5), kOutline);
    for (float x : {0.54f, 0.62f, 0.70f})
        pic.Fill(
            [=](P p) {
                return Segment(p, {x, 0.32f}, {x - 0.03f, 0.42f}, 0.014f);
            },
            Hex(0x29B6F6));
    // bubbles over the tub
    for (P b : {P{0.25f, 0.50f}, P{0.36f, 0.45f}, P{0.47f, 0.50f}, P{0.58f, 0.49f}})
        pic.Sticker([=](P p) { return Circle(p, b, 0.075f); }, Hex(0xFFFFFF), Hex(0x81D4FA),
                    0.012f);
    pic.Sticker(
        [](P p) {
            return std::min(RoundBox(p, {0.45f, 0.66f}, 0.38f, 0.12f, 0.1f),
                            RoundBox(p, {0.45f, 0.58f}, 0.40f, 0.035f, 0.03f));
        },
        Hex(0x4FC3F7), kOutline);
    pic.Fill([](P p) { return Segment(p, {0.2f, 0.78f}, {0.18f, 0.86f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return Segment(p, {0.7f, 0.78f}, {0.72f, 0.86f}, 0.025f); }, kOutline);
}

void Teddy(Picture& pic) {
    auto bear = [](P p) {
        // Head, ears, body and paws are one joined shape, so the outline follows the whole bear
        // and no lines cross the fur where the parts overlap.
        return std::min({Circle(p, {0.5f, 0.36f}, 0.20f), Circle(p, {0.33f, 0.19f}, 0.08f),
                         Circle(p, {0.67f, 0.19f}, 0.08f), Ellipse(p, {0.5f, 0.70f}, 0.22f, 0.2f),
                         Circle(p, {0.28f, 0.62f}, 0.07f), Circle(p, {0.72f, 0.62f}, 0.07f),
                         Circle(p, {0.34f, 0.86f}, 0.08f), Circle(p, {0.66f, 0.86f}, 0.08f)});
    };
    pic.Sticker(bear, Hex(0xC68B59), kOutline);
    pic.Fill([](P p) { return Circle(p, {0.33f, 0.19f}, 0.04f); }, Hex(0xF5C6A5));
    pic.Fill([](P p) { return Circle(p, {0.67f, 0.19f}, 0.04f); }, Hex(0xF5C6A5));
    pic.Fill([](P p) { return Ellipse(p, {0.5f, 0.43f}, 0.09f, 0.07f); }, Hex(0xF5C6A5));
    pic.Fill([](P p) { return Ellipse(p, {0.5f, 0.72f}, 0.12f, 0.11f); }, Hex(0xF5C6A5));
    pic.Fill([](P p) { return Circle(p, {0.42f, 0.32f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return Circle(p, {0.58f, 0.32f}, 0.025f); }, kOutline);
    pic.Fill([](P p) { return Ellipse(p, {0.5f, 0.41f}, 0.035f, 0.025f); }, kOutline);
    pic.Fill(
        [](P p) {
            // Two triangles that touch at (0.5, 0.55) form a bow, painted last so it lies over
            // both head and body.
            return std::min(Polygon(p, {{0.5f, 0.55f}, {0.38f, 0.5f}, {0.38f, 0.6f}}),
                            Polygon(p, {{0.5f, 0.55f}, {0.62f, 0.5f}, {0.62f, 0.6f}}));
        },
        Hex(0xFF6FA5));
}

void Candy(Picture& pic) {
    auto wraps = [](P p) {
        return std::min(Polygon(p, {{0.32f, 0.5f}, {0.1f, 0.34f}, {0.1f, 0.66f}}),
                        Polygon(p, {{0.68f, 0.5f}, {0.9f, 0.34f}, {0.9f, 0.66f}})) -
               0.02f;
    };
    // The wrapper ends go first: their inner tips, at 0.32 and 0.68, vanish under the sweet, which
    // reaches from 0.28 to 0.72.
    pic.Sticker(wraps, Hex(0xFF8AC0), kOutline);
    pic.Sticker([](P p) { return Circle(p, {0.5f, 0.5f}, 0.22f); }, Hex(0xFF4F8B), kOutline);
    pic.Fill([](P p) { return Ring(p, {0.5f, 0.5f}, 0.12f, 0.03f); }, Hex(0xFFFFFF, 0.9f));
    pic.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.04f); }, Hex(0xFFFFFF, 0.9f));
}

void ToyCar(Picture& pic) {
    pic.Sticker(
        [](P p) {
            return std::min(RoundBox(p, {0.5f, 0.58f}, 0.40f, 0.12f, 0.06f),
                            RoundBox(p, {0.46f, 0.42f}, 0.20f, 0.10f, 0.06f));
        },
        Hex(0xEF5350), kOutline);
    pic.Fill([](P p) { return RoundBox(p, {0.40f, 0.42f}, 0.07f, 0.06f, 0.02f); }, Hex(0xB3E5FC));
    pic.Fill([](P p) { return RoundBox(p, {0.55f, 0.42f}, 0.06f, 0.06f, 0.02f); }, Hex(0xB3E5FC));
    // Each wheel comes after the body so it covers the lower edge; x is captured by value for its
    // own pair of shapes.
    for (float x : {0.28f, 0.72f}) {
        pic.Sticker(
            [=](P p) {
                return Circle(p, {x, 0.72f}, 0.10f);
            },
            Hex(0x37474F), kOutline, 0.015f);
        pic.Fill([=](P p) { return Circle(p, {x, 0.72f}, 0.04f); }, Hex(0xFFCA28));
    }
    pic.Fill([](P p) { return Circle(p, {0.87f, 0.54f}, 0.03f); }, Hex(0xFFF59D));
}

// ---- white symbols for the word buttons (drawn on the buttons' coloured faces)

void Symbol(Picture& pic, const Shape& shape) {
    pic.Fill([&](P p) { return shape(P{p.x, p.y - 0.03f}); }, Hex(0x000000, 0.22f));
    pic.Fill(shape, kWhite);
}

Shape Check() {
    return [](P p) {
        // Both strokes end at (0.42, 0.74), where their round caps make a smooth elbow.
        return std::min(Segment(p, {0.2f, 0.52f}, {0.42f, 0.74f}, 0.075f),
                        Segment(p, {0.42f, 0.74f}, {0.82f, 0.28f}, 0.075f));
    };
}
Shape Play() {
    return [](P p) { return Polygon(p, {{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}) - 0.04f; };
}
Shape House() {
    return [](P p) {
        float roof = Polygon(p, {{0.5f, 0.12f}, {0.9f, 0.48f}, {0.1f, 0.48f}}) - 0.03f;
        float walls = RoundBox(p, {0.5f, 0.64f}, 0.28f, 0.22f, 0.03f);
        float door = RoundBox(p, {0.5f, 0.74f}, 0.07f, 0.13f, 0.03f);
        // max with the negated door cuts the door out of the house, so the button's face shows
        // there. The door reaches 0.87 and the walls end at 0.86, so the opening runs through the
        // bottom edge with no white strip left under it.
        return std::max(std::min(roof, walls), -door);
    };
}
Shape Again() {
    return [](P p) {
        // Most of a ring that ends in an arrow head: go round once more.
        const float a = -1.9f, r = 0.28f;
        const P c{0.5f, 0.54f};
        const float angle = std::atan2(p.y - c.y, p.x - c.x);
        // Angles grow clockwise on screen, with -1.57 straight up. The ring is left out between
        // -1.9 and -0.55, a gap of about 77 degrees over the top and right; 1e9 there means no
        // cover, and min then leaves only the head.
        const float arc = (angle > a && angle < -0.55f) ? 1e9f : Ring(p, c, r, 0.07f);
        const P end{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        // At the ring's end, along points clockwise into the gap and out points away from the
        // centre. The head's tip therefore lies 0.17 further round, at about (0.57, 0.22), and its
        // base reaches 0.15 to each side, wider than the ring's 0.07.
        const P along{-std::sin(a), std::cos(a)}, out{std::cos(a), std::sin(a)};
        const float head = Polygon(p, {{end.x + along.x * 0.17f, end.y + along.y * 0.17f},
                                       {end.x + out.x * 0.15f, end.y + out.y * 0.15f},
                                       {end.x - out.x * 0.15f, end.y - out.y * 0.15f}}) -
                           0.015f;
        return std::min(arc, head);
    };
}
Shape Next() {
    return [](P p) {
        // The first arrow's tip at 0.52 runs into the back of the second at 0.5, so the pair reads
        // as one symbol.
        return std::min(Polygon(p, {{0.18f, 0.2f}, {0.52f, 0.5f}, {0.18f, 0.8f}}) - 0.035f,
                        Polygon(p, {{0.5f, 0.2f}, {0.84f, 0.5f}, {0.5f, 0.8f}}) - 0.035f);
    };
}

// The font info keeps pointing into the loaded bytes, so data must outlive font and must not be
// changed or resized while it is in use. A file that cannot be opened leaves data empty, and the
// result is false.
bool ReadFont(const std::string& path, std::vector<char>* data, stbtt_fontinfo* font) {
    std::ifstream in(path, std::ios::binary);
    data->assign(std::istreambuf_iterator<char>(in), {});
    return !data->empty() &&
           stbtt_InitFont(font, reinterpret_cast<unsigned char*>(data->data()), 0) != 0;
}

}  // namespace

// The HUD's panels and buttons, white so a panel's colour tints it: the face over a darker lip
// along the bottom (the shine is an image of its own over it). A nine-slice picture: sprites.json
// gives its borders, 48 of its 104 pixels, so every size keeps the same rounding, and the middle
// is narrow so a small panel samples it without blurring.
constexpr int kPanelSize = 104;
void CandyPanel(Picture& p) {
    p.Fill([&](P q) { return RoundBox(q, {0.5f, 0.5f}, 0.5f, 0.5f, 0.23f); }, Hex(0x9C9C9C));
    // The face fills the full width but ends at 0.89, so the grey below shows as a lip about 11
    // pixels deep at 104. The corner radii, about 24 pixels, fit inside the 48-pixel borders and
    // are not stretched.
    p.Fill([&](P q) { return RoundBox(q, {0.5f, 0.445f}, 0.5f, 0.445f, 0.22f); }, kWhite);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT.ttf\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::vector<char> fontData;
    stbtt_fontinfo font{};
    // The font is needed for the cash picture alone, yet a failure here ends the run before any
    // picture is written.
    if (!ReadFont(argv[2], &fontData, &font)) {
        std::fprintf(stderr, "cannot read the font %s\n", argv[2]);
        return 1;
    }
    // The name becomes the file name without its ending; a job without a size gets kSize.
    struct Job {
        const char* name;
        std::function<void(Picture&)> paint;
        int size = kSize;
    };
    // The cash job holds a reference to font, so font and the bytes behind it have to live until
    // the loop below is done.
    const std::vector<Job> jobs = {
        {"jump_button", JumpButton},
        {"cash", [&](Picture& p) { Cash(p, font); }},
        {"coin", Coin},
        {"bottle", Bottle},
        {"clothes", Shirt},
        {"washing_machine", WashingMachine},
        {"wardrobe", Wardrobe},
        {"bed", Bed},
        {"toilet", Toilet},
        {"wash_basin", Basin},
        {"bath", Bath},
        {"teddy", Teddy},
        {"candy", Candy},
        {"toy_car", ToyCar},
        {"symbol_ok", [](Picture& p) { Symbol(p, Check()); }},
        {"symbol_resume", [](Picture& p) { Symbol(p, Play()); }},
        {"symbol_home", [](Picture& p) { Symbol(p, House()); }},
        {"symbol_again", [](Picture& p) { Symbol(p, Again()); }},
        {"symbol_next", [](Picture& p) { Symbol(p, Next()); }},
        {"panel_candy", CandyPanel, kPanelSize},
    };
    for (const Job& job : jobs) {
        // A fresh, transparent picture for each job, so nothing carries over from the one before.
        Picture picture(job.size);
        job.paint(picture);
        const std::string path = out + "/" + job.name + ".png";
        // Stops at the first file that cannot be written, for instance when the output directory
        // does not exist. Pictures saved before it stay on disk.
        if (!picture.Save(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
