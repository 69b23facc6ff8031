# The two entry points of a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts Zindo
#   make test   installs what is missing, builds and runs every test, runs each benchmark once
#               briefly (scripts/bench-smoke.sh), then the audio-path tests again under
#               RealtimeSanitizer (scripts/rtsan-tests.sh, in build-rtsan/), the fuzz targets
#               (scripts/fuzz-tests.sh, in build-fuzz/) and the threaded modules' tests under
#               ThreadSanitizer (scripts/tsan-tests.sh, in build-tsan/). Each phase prints its
#               time ("phase: NAME N s"), and the times are summed up at the end. A sanitizer
#               build folder that passed is removed before the next is built, so that the run
#               needs the disk of the main build and one sanitizer build at a time (a failing
#               one is kept to look into).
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
	@status=0; $(PHASE) tests $(XVFB) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300 || status=$$?; \
	  bash scripts/slowest-tests.sh $(BUILD_DIR); exit $$status
	@$(PHASE) benchmarks bash scripts/bench-smoke.sh $(BUILD_DIR)
	@JOBS=$(JOBS) bash scripts/rtsan-tests.sh && rm -rf build-rtsan
	@bash scripts/fuzz-tests.sh && rm -rf build-fuzz
	@JOBS=$(JOBS) bash scripts/tsan-tests.sh
	@echo "time of each phase:" && cat $(PHASE_LOG)

clean:
	@rm -rf $(BUILD_DIR) build-rtsan build-fuzz build-tsan
