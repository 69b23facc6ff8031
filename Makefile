# The two entry points of a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts Zindo
#   make test   installs what is missing, builds and runs every test, then the audio-path tests
#               again under RealtimeSanitizer (scripts/rtsan-tests.sh, in build-rtsan/), the fuzz
#               targets (scripts/fuzz-tests.sh, in build-fuzz/) and the threaded modules' tests
#               under ThreadSanitizer (scripts/tsan-tests.sh, in build-tsan/)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24"

.PHONY: run test build deps configure clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/bin/Zindo

test: build
	@$(XVFB) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/rtsan-tests.sh
	@bash scripts/fuzz-tests.sh
	@JOBS=$(JOBS) bash scripts/tsan-tests.sh

clean:
	@rm -rf $(BUILD_DIR) build-rtsan build-fuzz build-tsan
