// Checks pixels of a screenshot for the window tests.
//   png_probe FILE color X Y "#RRGGBB" TOLERANCE   the pixel (origin top left) is that colour
//   png_probe FILE reddish X Y                      red clearly dominates green and blue
//   png_probe FILE lit X Y MIN                      some channel reaches MIN: not lost in black
//   png_probe FILE picture                          more than a handful of colours: a real picture
//   png_probe FILE like OTHER MEAN SHARE            the same size as OTHER, the channels differ by
//                                                   at most MEAN on average, and at most SHARE of
//                                                   the pixels differ clearly (by more than 48)
//   png_probe FILE nearer OTHER REFERENCE FACTOR    FILE is nearer REFERENCE than OTHER is: its
//                                                   root-mean-square difference at most FACTOR
//                                                   times OTHER's
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

struct Image {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    Image() = default;
    Image(Image&& o) noexcept : w(o.w), h(o.h), px(o.px) { o.px = nullptr; }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { stbi_image_free(px); }
    const unsigned char* At(int x, int y) const {
        return px + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
    }
};

int Usage() {
    std::fprintf(
        stderr,
        "usage: png_probe FILE color X Y #RRGGBB TOL | reddish X Y | lit X Y MIN | picture | like "
        "OTHER MEAN SHARE | nearer OTHER REFERENCE FACTOR\n");
    return 2;
}

Image Load(const char* path) {
    Image img;
    int channels = 0;
    img.px = stbi_load(path, &img.w, &img.h, &channels, 4);
    return img;
}

// Two pictures of one view drawn two ways: close overall, and few pixels far apart.
int Like(const Image& a, const char* otherPath, double mostMean, double mostShare) {
    const Image b = Load(otherPath);
    if (!b.px || b.w != a.w || b.h != a.h) {
        std::fprintf(stderr, "png_probe: %s is missing or of another size\n", otherPath);
        return 1;
    }
    double sum = 0.0;
    std::size_t clear = 0;
    const std::size_t pixels = std::size_t(a.w) * std::size_t(a.h);
    for (std::size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.px[i * 4 + c]) - int(b.px[i * 4 + c]));
            sum += d;
            most = std::max(most, d);
        }
        if (most > 48) ++clear;
    }
    const double mean = sum / double(pixels * 3), share = double(clear) / double(pixels);
    const bool ok = mean <= mostMean && share <= mostShare;
    std::printf(
        "%s against %s: mean difference %.3f (at most %.3f), %.4f%% of pixels clearly "
        "different (at most %.4f%%): %s\n",
        otherPath, "the reference", mean, mostMean, share * 100.0, mostShare * 100.0,
        ok ? "alike" : "different");
    return ok ? 0 : 1;
}

// Root-mean-square difference of the colour channels; negative when the sizes differ.
double Rms(const Image& a, const Image& b) {
    if (!a.px || !b.px || a.w != b.w || a.h != b.h) return -1.0;
    double sum = 0.0;
    const std::size_t values = std::size_t(a.w) * std::size_t(a.h) * 4;
    for (std::size_t i = 0; i < values; ++i)
        if (i % 4 != 3) {
            const double d = double(a.px[i]) - double(b.px[i]);
            sum += d * d;
        }
    return std::sqrt(sum / double(values / 4 * 3));
}

int Nearer(const Image& a, const char* otherPath, const char* referencePath, double factor) {
    const Image other = Load(otherPath), reference = Load(referencePath);
    const double mine = Rms(a, reference), theirs = Rms(other, reference);
    if (mine < 0.0 || theirs < 0.0) {
        std::fprintf(stderr,
                     "png_probe: the three pictures are not all readable and alike in size\n");
        return 1;
    }
    const bool ok = mine <= factor * theirs;
    std::printf("against %s: rms difference %.3f, %s's %.3f (at most x%.2f): %s\n", referencePath,
                mine, otherPath, theirs, factor, ok ? "nearer" : "not nearer");
    return ok ? 0 : 1;
}

bool InBounds(const Image& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.w && y < img.h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const Image img = Load(argv[1]);
    if (!img.px) {
        std::fprintf(stderr, "png_probe: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string mode = argv[2];
    if (mode == "picture") {
        std::set<unsigned> colours;
        for (int y = 0; y < img.h; y += 4)
            for (int x = 0; x < img.w; x += 4) {
                const unsigned char* p = img.At(x, y);
                colours.insert(unsigned(p[0] >> 3) << 10 | unsigned(p[1] >> 3) << 5 |
                               unsigned(p[2] >> 3));
            }
        std::printf("%s: %dx%d, %zu colours\n", argv[1], img.w, img.h, colours.size());
        return colours.size() >= 8 ? 0 : 1;
    }
    if (mode == "like" && argc == 6)
        return Like(img, argv[3], std::atof(argv[4]), std::atof(argv[5]));
    if (mode == "nearer" && argc == 6) return Nearer(img, argv[3], argv[4], std::atof(argv[5]));
    if (argc < 5) return Usage();
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    if (!InBounds(img, x, y)) {
        std::fprintf(stderr, "png_probe: %d,%d is outside the %dx%d picture\n", x, y, img.w, img.h);
        return 1;
    }
    const unsigned char* p = img.At(x, y);
    if (mode == "reddish") {
        bool ok = p[0] > p[1] + 50 && p[0] > p[2] + 50;
        std::printf("pixel %d,%d = %d %d %d: %s\n", x, y, p[0], p[1], p[2],
                    ok ? "reddish" : "not reddish");
        return ok ? 0 : 1;
    }
    if (mode == "lit" && argc == 6) {
        const int least = std::atoi(argv[5]);
        const bool ok = p[0] >= least || p[1] >= least || p[2] >= least;
        std::printf("pixel %d,%d = %d %d %d, wanted a channel of at least %d: %s\n", x, y, p[0],
                    p[1], p[2], least, ok ? "ok" : "too dark");
        return ok ? 0 : 1;
    }
    if (mode == "color" && argc == 7 && std::strlen(argv[5]) == 7 && argv[5][0] == '#') {
        unsigned want = unsigned(std::strtoul(argv[5] + 1, nullptr, 16));
        int tol = std::atoi(argv[6]);
        int wr = int(want >> 16) & 255, wg = int(want >> 8) & 255, wb = int(want) & 255;
        bool ok =
            std::abs(p[0] - wr) <= tol && std::abs(p[1] - wg) <= tol && std::abs(p[2] - wb) <= tol;
        std::printf("pixel %d,%d = %d %d %d, wanted %s within %d: %s\n", x, y, p[0], p[1], p[2],
                    argv[5], tol, ok ? "ok" : "different");
        return ok ? 0 : 1;
    }
    return Usage();
}
