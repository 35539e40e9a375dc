#pragma once
// The network: reachability, downloads, blocking HTTP, and the analytics client with its queue.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../net/analytics_client.h"
#include "../../net/analytics_queue.h"
#include "../../net/http_client.h"
#include "../../net/network.h"
#include "../../net/web_request.h"
