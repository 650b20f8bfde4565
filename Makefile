# SPDX-License-Identifier: GPL-2.0-or-later
# Two entry points: `make run` builds and starts the program in a demo directory with the
# simulator as its tool; `make test` builds and runs every test under its own X server.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-demo.sh $(BUILD)

test: deps
	@bash scripts/run-tests.sh

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-fuzz demo-run
