/*
 * Holds a house-ad list entry and converts it to and from JSON. Encode writes all the members,
 * while Decode takes an object with any subset of them and refuses names it does not know. The ids
 * and values of both platforms stay side by side as text; nothing here chooses between them or
 * parses them.
 */
#pragma once
// One entry of the house-ad list as it was read: every member as text, per platform.

#include <string>

#include "engine/reflection.h"

namespace bh {

struct AdData {
    std::string id_android;  // the promoted app's Android package name
    std::string id_ios;
    std::string name;
    std::string image_url;
    std::string value_ios;
    std::string value_android;  // a decimal integer; 1: switched on for Android
    std::string desc;
};

template <>
struct FieldCodec<AdData> {
    static const char* TypeName() { return "house-ad list entry"; }
    static Json Encode(const AdData& e) {
        return {{"id_android", e.id_android},
                {"id_ios", e.id_ios},
                {"name", e.name},
                {"image_url", e.image_url},
                {"value_ios", e.value_ios},
                {"value_android", e.value_android},
                {"desc", e.desc}};
    }
    static void Decode(const Json& v, AdData& out, RefResolver* r) {
        if (!v.is_object()) ThrowExpected("a house-ad list entry {\"id_android\", ...}", v);
        // Filled aside and moved out at the end, so an error halfway leaves the target as it was.
        // It also means that members missing from the object come out empty instead of keeping
        // their old text.
        AdData e;
        for (auto& [key, text] : v.items()) {
            // Finds the member that the key fills; null marks an unknown key, so a misspelt name
            // raises an error instead of being dropped.
            std::string* member = key == "id_android"      ? &e.id_android
                                  : key == "id_ios"        ? &e.id_ios
                                  : key == "name"          ? &e.name
                                  : key == "image_url"     ? &e.image_url
                                  : key == "value_ios"     ? &e.value_ios
                                  : key == "value_android" ? &e.value_android
                                  : key == "desc"          ? &e.desc
                                                           : nullptr;
            if (!member) throw FieldError("a house-ad list entry has no member \"" + key + "\"");
            FieldCodec<std::string>::Decode(text, *member, r);
        }
        out = std::move(e);
    }
};

}  // namespace bh
