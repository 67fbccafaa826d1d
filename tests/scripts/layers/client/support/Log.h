#pragma once
#include "client/support/Text.h"
#include "client/ui/Colours.h"  // up
