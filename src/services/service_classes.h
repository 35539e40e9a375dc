#pragma once
// Registers the service layer's classes (ad mediator, analytics mediator, countdown, ad status
// panel, connectivity check) and their enumerations; a second call does nothing.

namespace bh {

void RegisterServiceClasses();

}  // namespace bh
