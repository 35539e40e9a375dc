/*
 * Reaches the catalogue through the reflection registry: the class is found by name, its static
 * instance field leads to a scene object, and the component is looked up on that object. The
 * queries then read fields as JSON, where anything absent comes back as null and turns into false
 * or nullopt.
 */
#include "services/house_ad_link.h"

#include "engine/log.h"
#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {
namespace {

const ClassInfo* CatalogueClass() {
    return Registry::Find(HouseAdLink::kClassName);
}

// A field of the catalogue as JSON; null when the class or the field is missing.
Json ReadField(Component* catalogue, const char* field) {
    const ClassInfo* info = CatalogueClass();
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f || !catalogue) return nullptr;
    return f->get(catalogue);
}

}  // namespace

Component* HouseAdLink::Instance() {
    const ClassInfo* info = CatalogueClass();
    const FieldInfo* field = info ? info->FindField("HouseAd_instance") : nullptr;
    if (!field || !field->isStatic || !field->target) return nullptr;
    // The field is static, so no object is passed in.
    SceneObject* holder = field->target(nullptr, 0);
    return holder ? FindComponentByClass(holder, kClassName) : nullptr;
}

bool HouseAdLink::IsLoaded() {
    Json loaded = ReadField(Instance(), "isLoaded");
    // A null or non-boolean value counts as not loaded.
    return loaded.is_boolean() && loaded.get<bool>();
}

void HouseAdLink::DownloadCatalogue() {
    Component* catalogue = Instance();
    if (!catalogue) return;
    try {
        // The class cannot be null here, because Instance has just found the component through it.
        InvokeOperation(catalogue, *CatalogueClass(), "DownloadCatalogue", {}, nullptr);
    } catch (const FieldError& e) {
        Log::Error(std::string("Could not restart the house-ad catalogue download: ") + e.what());
    }
}

std::optional<std::string> HouseAdLink::HeldAdId() {
    Json ad = ReadField(Instance(), "ad");
    if (!ad.is_object() || !ad.contains("id") || !ad["id"].is_string()) return std::nullopt;
    return ad["id"].get<std::string>();
}

}  // namespace bh
