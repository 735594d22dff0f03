# Every target installs the packages that it needs. CMakePresets.json has the builds behind them.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
SOURCES = $(shell find src tests bench fuzz examples -name '*.h' -o -name '*.cpp')

# $(call build,preset,package groups[,cmake options[,targets]])
build = scripts/install-packages $(2) && cmake --preset $(1) $(3) --log-level=WARNING >/dev/null && \
        cmake --build build/$(1) --parallel $(JOBS) $(if $(4),--target $(4))
run_tests = $(call build,$(1),build test) && ctest --test-dir build/$(1) --parallel $(JOBS) --output-on-failure

.PHONY: all demo dev test test-threads bench fuzz unreached lint format check-format clean
.NOTPARALLEL:

all: ## The release build: build/release/bin/ombrel
	@$(call build,release,build)

demo: all ## Write a sample library and print its tree
	@rm -rf build/Demo.cvlibrary
	@build/release/bin/ombrel-sample build/Demo.cvlibrary
	build/release/bin/ombrel tree build/Demo.cvlibrary

dev: ## Everything, tests, benchmarks and fuzzers too, compiled file by file: shows an include that a file lacks
	@$(call build,dev,build test bench,-DOMBREL_BENCHMARKS=ON -DOMBREL_FUZZERS=ON)

test: ## Every test, under the address and undefined-behaviour sanitizers
	@$(call run_tests,asan)

test-threads: ## Every test, under the thread sanitizer
	@$(call run_tests,tsan)

bench: ## Speed and memory, as ratios against plain yardsticks
	@$(call build,release,build bench,-DOMBREL_BENCHMARKS=ON)
	@for program in build/release/bin/*Bench; do $$program || exit; done

fuzz: ## Each fuzzer for FUZZ_SECONDS
	@$(call build,fuzz,build test,,fuzzers)
	@scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

unreached: ## The functions of the layers inside the plug-in that its module leaves out: build/unreached/unreached.txt
	@$(call build,unreached,build,,plugin)
	@scripts/list-unreached build/unreached >build/unreached/unreached.txt
	@head -n 1 build/unreached/unreached.txt && echo "Listed in build/unreached/unreached.txt"

lint: check-format ## Formatting and clang-tidy
	@scripts/install-packages build test && cmake --preset asan >/dev/null
	@cmake --build build/asan --parallel $(JOBS) --target generated_test_sources >/dev/null
	@run-clang-tidy-16 -p build/asan -j $(JOBS) -quiet \
	  '$(CURDIR)/(build/asan/)?(src|tests)/(?!layers/|generator/CMakeFiles/generated_sources\.dir/)'

format:
	@scripts/install-packages lint && clang-format-16 -i $(SOURCES)

check-format:
	@scripts/install-packages lint && clang-format-16 --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
