# The commands of the README. Each one installs what it needs first and
# builds with a preset of CMakePresets.json (dev by default: make test PRESET=asan).
PRESET ?= dev
BUILD := $(if $(filter dev,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc)
# Extra cache settings for the first configure, e.g. CMAKE_FLAGS=-DVC_WERROR=ON
CMAKE_FLAGS ?=
# Extra options of the headless player for make play, e.g. PLAY_FLAGS=--render-all
PLAY_FLAGS ?=

.PHONY: setup configure build play test desktop screenshots promotion-screenshots bench format check-format clean

setup:
	@bash scripts/setup

$(BUILD)/build.ninja:
	@$(MAKE) --no-print-directory setup
	cmake --preset $(PRESET) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: setup configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Plays the whole game headless; the photo the game took goes to out/photo.png, the trace to out/play.jsonl.
play: setup configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target velvetcrest-play velvetcrest_pack
	@mkdir -p out
	$(BUILD)/tools/play/velvetcrest-play --photo out/photo.png --trace out/play.jsonl --strict $(PLAY_FLAGS)

# Builds everything and runs every test.
test: build
	ctest --preset $(PRESET) -j $(JOBS)

# Opens the game in a desktop window (mouse = finger, Escape/Backspace = back key).
desktop: setup configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target velvetcrest-desktop velvetcrest_pack
	$(BUILD)/tools/desktop/velvetcrest-desktop

# Screenshots of the flow in out/screenshots: the splash, the main menu after
# its fly-in, the selection with its marker, hair wish (the hand at the cake,
# the friend's message), the end panel, shopping (the door, the racks, the
# till), its end panel; then the final photo without a photo taken.
screenshots: setup configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target velvetcrest-play velvetcrest_pack
	@mkdir -p out/screenshots out/screenshots/photo
	$(BUILD)/tools/play/velvetcrest-play --no-photo --quiet --screenshot-dir out/screenshots \
	  --screenshot-at 2.5 --screenshot-at 9.6 --screenshot-at 14 --screenshot-at 21 --screenshot-at 40 \
	  --screenshot-at 82 --screenshot-at 84 --screenshot-at 100 --screenshot-at 124 --screenshot-at 130.5
	$(BUILD)/tools/play/velvetcrest-play --no-photo --quiet --scene GamePlaySceneSnapShot \
	  --screenshot-each-scene --screenshot-dir out/screenshots/photo

# The promotion forms with the sample promotion folder served on 127.0.0.1:
# the main menu's promotion picture, the thumbnail sheet (two cells), the exit
# dialog with two promoted apps; the trace shows the store page opened.
PROMOTION_PORT ?= 18080
promotion-screenshots: setup configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target velvetcrest-play velvetcrest_pack velvetcrest_promotion_sample
	@mkdir -p out/promotion
	@python3 -m http.server $(PROMOTION_PORT) --bind 127.0.0.1 -d $(BUILD)/promotion-sample >/dev/null 2>&1 & \
	  server=$$!; sleep 1; \
	  $(BUILD)/tools/play/velvetcrest-play --no-photo --quiet --promotion-server http://127.0.0.1:$(PROMOTION_PORT) \
	    --replay tests/tools/play/fixtures/promotion_menu.json --trace out/promotion/trace.jsonl \
	    --screenshot-dir out/promotion --screenshot-at 11 --screenshot-at 13 --screenshot-at 13.7 \
	    --screenshot-at 15.5; status=$$?; kill $$server; exit $$status

bench: setup
	@test -f build-release/build.ninja || cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release -j $(JOBS)
	@for b in build-release/tests/bench/bench_*; do echo "== $$b"; $$b; done

# Formats every C and C++ file in place; check-format only reports (CI runs it).
format: setup
	@bash scripts/format

check-format: setup
	@bash scripts/format --check

clean:
	rm -rf build build-release build-asan build-tsan build-fuzz
