# The two entry points of a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts Zindo
#   make test   installs what is missing, builds and runs every test, runs each benchmark once
#               briefly (scripts/bench-smoke.sh), the fuzz targets (scripts/fuzz-tests.sh, in
#               build-fuzz/), the audio-path tests again under RealtimeSanitizer
#               (scripts/rtsan-tests.sh, in build-rtsan/) and the threaded modules' tests under
#               ThreadSanitizer (scripts/tsan-tests.sh, in build-tsan/). After the main build
#               and its tests, these run as two chains side by side (scripts/checks.sh): the
#               benchmarks and fuzzing beside the two sanitizer builds and their runs (one after
#               the other when the disk has less than 12 GB free). Each phase prints its
#               time ("phase: NAME N s"), and the times are listed at the end. A sanitizer build
#               folder that passed is removed when its phase ends (a failing one is kept to look
#               into).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24"
CONFIGURE := cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING
COMPILE := cmake --build $(BUILD_DIR) -j $(JOBS)
PHASE := bash scripts/phase.sh
PHASE_LOG := $(abspath $(BUILD_DIR))/phases.log

.PHONY: run test build deps configure clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@$(CONFIGURE)

build: configure
	@$(COMPILE)

run: build
	@$(BUILD_DIR)/bin/Zindo

test: export PHASE_LOG := $(PHASE_LOG)
test:
	@mkdir -p $(BUILD_DIR) && rm -f $(PHASE_LOG)
	@$(PHASE) deps bash scripts/install-deps.sh
	@$(PHASE) configure $(CONFIGURE)
	@$(PHASE) build $(COMPILE)
	@status=0; JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) bash scripts/checks.sh || status=$$?; \
	  echo "time of each phase:" && cat $(PHASE_LOG); exit $$status

clean:
	@rm -rf $(BUILD_DIR) build-rtsan build-fuzz build-tsan
