#pragma once
// A house-ad list entry whose picture has arrived; the sprite belongs to it.

#include <memory>
#include <optional>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

struct MyAd {
    std::string id_android;
    std::string id_ios;
    std::string name;
    std::shared_ptr<Sprite> image;
    std::string value_ios;
    std::string value_android;
    std::string desc;
};

// The held entry, or null while there is none; read-only for a driver, like the catalogue's ad.
template <>
struct FieldCodec<std::optional<MyAd>> {
    static const char* TypeName() { return "house-ad list ad"; }
    static Json Encode(const std::optional<MyAd>& ad) {
        if (!ad) return nullptr;
        return {{"id_android", ad->id_android},
                {"id_ios", ad->id_ios},
                {"name", ad->name},
                {"image", FieldCodec<std::shared_ptr<Sprite>>::Encode(ad->image)},
                {"value_ios", ad->value_ios},
                {"value_android", ad->value_android},
                {"desc", ad->desc}};
    }
    static void Decode(const Json& v, std::optional<MyAd>& out, RefResolver*) {
        if (!v.is_null()) ThrowExpected("null (a house ad is only made by its download)", v);
        out.reset();
    }
};

}  // namespace bh
