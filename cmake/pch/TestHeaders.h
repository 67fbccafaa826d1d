#pragma once
// The test programs' common headers: the core set and GoogleTest.
#include "CoreHeaders.h"
#include <gtest/gtest.h>
