#pragma once
// What the built-in ad network advertises: the game's own cross-promotion posters, read from the
// bundled house-ad catalogue (a JSON array of entries with "name", "desc" and an "image_url" of
// the form asset://PATH inside the assets folder). Each ad shown takes the next poster in turn.
// Pictures are decoded the first time a poster is shown and kept for the process. A missing or
// damaged catalogue leaves no posters (a warning line), and the ads show the game's colours only.

#include <memory>
#include <string>
#include <vector>

namespace bh {

struct Sprite;

class AdPosters {
  public:
    struct Poster {
        std::string name;
        std::string desc;
        std::string picturePath;          // a file inside the assets folder
        std::shared_ptr<Sprite> picture;  // decoded on first use; nullptr when it cannot be
    };

    static constexpr const char* kDefaultCatalogue = "houseads/catalogue.json";

    // The next poster in turn, nullptr when the catalogue holds none.
    static const Poster* Next();
    // The catalogue to read, relative to the assets folder; read again at the next poster.
    static void SetCatalogue(const std::string& relativePath);
    // Back to the first poster and the default catalogue, read again when next needed (tests).
    static void Reset();

  private:
    static void Load();
    static std::shared_ptr<Sprite> Decode(const std::string& path);

    static inline std::string catalogue_ = kDefaultCatalogue;
    static inline bool loaded_ = false;
    static inline std::vector<Poster> posters_;
    static inline std::size_t next_ = 0;
};

}  // namespace bh
