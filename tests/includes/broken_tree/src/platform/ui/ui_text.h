#pragma once
#include "../scene/component.h"
