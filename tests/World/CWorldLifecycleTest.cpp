#include <gtest/gtest.h>

#include "WJEngine2/World/CWorld.h"

TEST(CWorldLifecycle, Placeholder) { CWorld world; }
