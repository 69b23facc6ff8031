// The shared headers of ZindoPch.h and the test frame, for test executables.
#pragma once

#include "ZindoPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
