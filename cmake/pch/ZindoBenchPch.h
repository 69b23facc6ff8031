// The shared headers of ZindoPch.h and the benchmark frame, for benchmark programs.
#pragma once

#include "ZindoPch.h"

#include <benchmark/benchmark.h>
