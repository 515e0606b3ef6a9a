# Two commands matter: `make play` and `make test`. Both install what is missing, configure and build first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-asan content check clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play $(BUILD)/curbside

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCURBSIDE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) --timeout 1800

# Regenerates the models under content/models/ and the level scene from the city description under
# content/city/.
content: configure
	@cmake --build $(BUILD) --target citybuilder modelmaker -j $(JOBS)
	@$(BUILD)/tools/modelmaker/modelmaker
	@$(BUILD)/tools/citybuilder/citybuilder

check: build
	@$(BUILD)/curbside check content

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
