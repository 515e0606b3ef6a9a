# Two commands matter: `make play` and `make test`. Both install what is missing, configure and build first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# CI asks for line tables only (DEBUG_INFO=-g1): stacks stay readable and the build is faster; a developer's
# build keeps full debug information.
DEBUG_INFO ?= -g
# The sanitizers find the same faults at -O1 and the suite runs about twice as fast as at -O0; line tables
# are all a report's stack needs.
ASAN_OPT ?= -O1 -g1 -fno-omit-frame-pointer

.PHONY: deps configure build play test test-asan content check screenshots clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" $(CMAKE_FLAGS) >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play $(BUILD)/curbside

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCURBSIDE_SANITIZE=ON -DCURBSIDE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(ASAN_OPT)" -DCMAKE_C_FLAGS_DEBUG="$(ASAN_OPT)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) --timeout 1800

# Regenerates the models under content/models/, the level scene from the city description under
# content/city/, and the music from its scores under content/music/scores/ (recording it needs tools that
# only this step installs).
content: configure
	@cmake --build $(BUILD) --target citybuilder modelmaker musicmaker -j $(JOBS)
	@$(BUILD)/tools/modelmaker/modelmaker
	@$(BUILD)/tools/citybuilder/citybuilder
	@scripts/install-music-tools
	@$(BUILD)/tools/musicmaker/musicmaker --render

check: build
	@$(BUILD)/curbside check content

# The README's pictures under docs/, taken in the window under Xvfb from fixed seeds and moments.
screenshots: build
	@scripts/screenshots $(BUILD)/curbside docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
