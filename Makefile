# Entry points of the README. Every target installs missing Debian packages first.
.PHONY: deps configure build test test-asan bench bench-peers bench-team demo gui format clean install uninstall

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

test: build
	@ctest --preset default

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

bench: build
	@for b in build/default/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

# Horalux beside Timewarrior, hledger and libxlsxwriter on the same year (installs the peers when missing).
# BENCH_PEERS_ARGS="--entries 20000 --runs 1" makes a quick run.
bench-peers: configure
	@command -v timew >/dev/null && command -v hledger >/dev/null || apt-get install -y timewarrior hledger
	@cmake --build --preset default --target horalux peerdata bench_workbook bench_reports bench_store bench_desktop
	@bench/peers/bench-peers.sh build/default $(BENCH_PEERS_ARGS)

# The same year's report from a file store and from a team store on a private PostgreSQL server.
bench-team: build
	@bench/teamstore/bench-team-report.sh build/default $(BENCH_TEAM_ARGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build

# Builds, then makes a demo installation, store and every starter report (and its PDF) in ./demo
# (settings kept inside it).
demo: build
	@build/default/cli/horalux demo demo

# Builds, makes the demo when there is none yet, and opens the desktop on the demo's store with the demo's
# own settings files (your own settings are never touched). The demo's add-in is set up again from the build
# first, so the desktop loads the add-in just built (also in a demo made before the add-in was registered).
gui: build
	@[ -f demo/registry/user.json ] || build/default/cli/horalux demo demo
	@export HORALUX_USER_REGISTRY=$$PWD/demo/registry/user.json HORALUX_MACHINE_REGISTRY=$$PWD/demo/registry/machine.json; \
		build/default/cli/horalux setup --app-path demo/app >/dev/null \
			|| echo "make gui: the add-in could not be set up in the demo; the desktop starts without it" >&2; \
		build/default/hosts/desktop/horalux-desktop

# Installs Horalux like a Linux application and sets it up for you (see setup/install/install.sh): as root
# system-wide (/opt/horalux, /usr/local/bin, /etc/horalux), otherwise for you alone ($XDG_DATA_HOME/horalux,
# ~/.local/bin). Every other user gets their own store the first time they start Horalux.
install: configure
	@cmake --build --preset default --target horalux horalux-desktop storeprep verprobe horalux_plugin \
		horalux_productfiles
	@setup/install/install.sh build/default

# Removes what `make install` put there; stores, backups and settings stay (it says where).
uninstall:
	@setup/install/uninstall.sh
