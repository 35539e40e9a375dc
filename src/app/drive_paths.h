#pragma once
// The driver's object paths: /A/B/C, #Tag, $Class, @Class.field, @Class.field[3], each optionally
// followed by /Name/... or /[N] descents.

#include <string>

#include "platform/scene/field_codec.h"

namespace bh {

class DrivePaths : public RefResolver {
  public:
    SceneObject* ResolveObject(const std::string& path, std::string* error) override;
    // The first component of a registered class in scene order, its object active or not.
    static Component* FirstOfClass(const std::string& className);
    static Component* OnObject(SceneObject* object, const std::string& className);
};

}  // namespace bh
