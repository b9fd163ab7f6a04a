#include "tests/support/WorldFixture.h"
