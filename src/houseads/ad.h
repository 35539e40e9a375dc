#pragma once
// A house ad whose picture has arrived: the entry's texts and the picture as a sprite, which the
// ad owns.

#include <memory>
#include <optional>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

struct Ad {
    std::string id;
    std::string name;
    std::shared_ptr<Sprite> image;
    std::string value;
    std::string desc;
};

// The held ad, or null while there is none. The picture reads as its sprite's name; a driver can
// read the ad but not make one.
template <>
struct FieldCodec<std::optional<Ad>> {
    static const char* TypeName() { return "house ad"; }
    static Json Encode(const std::optional<Ad>& ad) {
        if (!ad) return nullptr;
        return {{"id", ad->id},
                {"name", ad->name},
                {"image", FieldCodec<std::shared_ptr<Sprite>>::Encode(ad->image)},
                {"value", ad->value},
                {"desc", ad->desc}};
    }
    static void Decode(const Json& v, std::optional<Ad>& out, RefResolver*) {
        if (!v.is_null()) ThrowExpected("null (a house ad is only made by its download)", v);
        out.reset();
    }
};

}  // namespace bh
