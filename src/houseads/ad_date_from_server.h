#pragma once
// One entry of the house-ad catalogue as it was read: every member as text.

#include <string>

#include "engine/reflection.h"

namespace bh {

struct AdDateFromServer {
    std::string desc;
    std::string id;  // the promoted app: package name, store or web address
    std::string image_url;
    std::string name;
    std::string value;  // "1": the entry is active
};

// {"desc", "id", "image_url", "name", "value"}: the entry as the driver reads and writes it.
template <>
struct FieldCodec<AdDateFromServer> {
    static const char* TypeName() { return "house-ad entry"; }
    static Json Encode(const AdDateFromServer& e) {
        return {{"desc", e.desc},
                {"id", e.id},
                {"image_url", e.image_url},
                {"name", e.name},
                {"value", e.value}};
    }
    static void Decode(const Json& v, AdDateFromServer& out, RefResolver* r) {
        if (!v.is_object()) ThrowExpected("a house-ad entry {\"id\", \"name\", ...}", v);
        AdDateFromServer e;
        for (auto& [key, text] : v.items()) {
            std::string* member = key == "desc"        ? &e.desc
                                  : key == "id"        ? &e.id
                                  : key == "image_url" ? &e.image_url
                                  : key == "name"      ? &e.name
                                  : key == "value"     ? &e.value
                                                       : nullptr;
            if (!member) throw FieldError("a house-ad entry has no member \"" + key + "\"");
            FieldCodec<std::string>::Decode(text, *member, r);
        }
        out = std::move(e);
    }
};

}  // namespace bh
