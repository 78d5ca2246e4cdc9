# The two commands of the README:
#   make run    builds the program and runs its main job (ARGS="..." passes arguments)
#   make test   builds everything and runs every test
# and make install PREFIX=... (see the README's Installing).
.PHONY: run test deps bench fuzz asan clean install

PREFIX ?= /usr/local

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target kestrova
	./build/release/src/cli/kestrova $(ARGS)

test: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci
	ctest --preset ci -j2

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan -j2

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	scripts/run-benchmarks.sh

# make fuzz [SECONDS=60] [TARGETS="pe_image profile"]
fuzz: deps
	scripts/fuzz.sh $(or $(SECONDS),60) $(TARGETS)

# make install [PREFIX=/usr/local] [DESTDIR=...]: the program with its menu entry, icon, manual
# page and completions, from the release build.
install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target kestrova
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

deps:
	@scripts/install-deps.sh

clean:
	rm -rf build
