#!/usr/bin/env bash
# `make install`: installs the built Horalux like a Linux application and sets it up for the person running
# it. As root: the installation ("AppPath") in /opt/horalux, the programs on the PATH in /usr/local/bin, the
# machine settings in /etc/horalux, the menu entry and icon below /usr/local/share. As a user: the
# installation in $XDG_DATA_HOME/horalux, the programs in ~/.local/bin, the menu entry and icon below
# $XDG_DATA_HOME. Every file it makes is listed with its checksum in the installation's manifest, so
# `make uninstall` removes exactly those and nothing a user made.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/locations.sh"
build=${1:-build/default}

programs=(
  "$build/cli/horalux"
  "$build/hosts/desktop/horalux-desktop"
  "$build/setup/storeprep/storeprep"
  "$build/setup/verprobe/verprobe"
)
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "make install: $program is missing: build first (make build)" >&2; exit 1; }
done
[ -f "$build/addin/plugin/libhoralux.so" ] || { echo "make install: the add-in library is missing: build first" >&2; exit 1; }
desktop-file-validate "$repo/data/desktop/horalux.desktop"

# The installation's own locations, never the ones a demo or a test points to.
unset HORALUX_USER_REGISTRY HORALUX_MACHINE_REGISTRY

# What is there before, so that only what this run makes is claimed (a file claimed by an earlier run
# stays claimed).
declare -A before=()
snapshot() {
  local path
  while IFS= read -r -d '' path; do before["$path"]=1; done < <(find "$@" -mindepth 1 -print0 2>/dev/null || true)
}
snapshot "$app" "$machine_dir"
declare -A claimed=()
if [ -f "$manifest" ]; then
  while read -r kind _ path; do claimed["$path"]=$kind; done < "$manifest"
fi
ours() { [ -z "${before[$1]:-}" ] || [ -n "${claimed[$1]:-}" ]; }

made_dirs=()
# The machine settings' folder is made by the first write into it.
[ -d "$machine_dir" ] || made_dirs+=("$machine_dir")
make_dir() {
  local dir=$1 missing=()
  while [ ! -d "$dir" ]; do missing=("$dir" "${missing[@]}"); dir=$(dirname "$dir"); done
  for dir in "${missing[@]}"; do mkdir -m 755 "$dir"; made_dirs+=("$dir"); done
}

make_dir "$app/bin"
for program in "${programs[@]}"; do
  install -m 755 "$program" "$app/bin/$(basename "$program")"
done

# The installation itself: report definitions, templates, the add-in, the help, the empty store and the
# home page; the add-in registered for this user.
"$build/cli/horalux" setup --app-path "$app"

make_dir "$bin"
links=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  link="$bin/$name"
  if [ -e "$link" ] && [ "$(readlink "$link" || true)" != "$app/bin/$name" ]; then
    echo "make install: $link exists and is not Horalux's: left as it is" >&2
    continue
  fi
  ln -sfn "$app/bin/$name" "$link"
  links+=("$link")
done

make_dir "$share/applications"
make_dir "$share/icons/hicolor/scalable/apps"
make_dir "$share/icons/hicolor/64x64/apps"
entry="$share/applications/horalux.desktop"
sed -e "s|^Exec=.*|Exec=$bin/horalux-desktop|" -e "s|^TryExec=.*|TryExec=$bin/horalux-desktop|" \
  "$repo/data/desktop/horalux.desktop" > "$entry"
chmod 644 "$entry"
desktop-file-validate "$entry"
install -m 644 "$repo/data/desktop/horalux.svg" "$share/icons/hicolor/scalable/apps/horalux.svg"
install -m 644 "$repo/hosts/desktop/resources/horalux.png" "$share/icons/hicolor/64x64/apps/horalux.png"

# The host's version for installers that read it, then this user's store.
"$app/bin/verprobe"
"$app/bin/storeprep" --yes

# The manifest: every file and link this run or an earlier one made, with what it holds now.
{
  while IFS= read -r -d '' path; do
    case "$path" in "$app/data"|"$app/data/"*|"$manifest"|"$manifest.new") continue ;; esac
    if [ -f "$path" ] && [ ! -L "$path" ] && ours "$path"; then
      echo "file $(sha256sum "$path" | cut -d' ' -f1) $path"
    fi
  done < <(find "$app" "$machine_dir" -path "$app/data" -prune -o -print0 2>/dev/null)
  for path in "$entry" "$share/icons/hicolor/scalable/apps/horalux.svg" "$share/icons/hicolor/64x64/apps/horalux.png"; do
    echo "file $(sha256sum "$path" | cut -d' ' -f1) $path"
  done
  for link in "${links[@]}"; do echo "link $(readlink "$link") $link"; done
  for dir in "${made_dirs[@]}"; do echo "dir - $dir"; done
  if [ -f "$manifest" ]; then grep '^dir ' "$manifest" || true; fi
} | awk '!seen[$3]++' > "$manifest.new"
mv "$manifest.new" "$manifest"
chmod 644 "$manifest"

echo
echo "Horalux is installed in $app; the programs are on the PATH in $bin."
echo "Start it from the application menu (Horalux) or with: horalux-desktop"
if [ "$(id -u)" -eq 0 ]; then
  echo "Other users get their own store in ~/.local/share/horalux/data the first time they start Horalux."
fi
echo "Remove it again with: make uninstall (stores, backups and settings stay)"
