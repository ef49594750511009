#!/usr/bin/env bash
# `make uninstall`: removes what `make install` put there, by its manifest: a file only while it still holds
# what was installed (a changed one is kept and named), the program links, and the folders left empty.
# Stores, their backups and every user's settings stay, and the end says where they are.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/locations.sh"
unset HORALUX_USER_REGISTRY HORALUX_MACHINE_REGISTRY

if [ ! -f "$manifest" ]; then
  echo "make uninstall: Horalux is not installed in $app (no $manifest)" >&2
  exit 1
fi

# The add-in's registration of the person who installed it goes with the library it names.
if [ -x "$app/bin/horalux" ]; then
  "$app/bin/horalux" setup --unregister >/dev/null 2>&1 || true
fi

kept=()
dirs=()
while read -r kind what path; do
  case "$kind" in
    file)
      [ -f "$path" ] || continue
      if [ "$(sha256sum "$path" | cut -d' ' -f1)" = "$what" ]; then
        rm -f "$path"
        echo "removed $path"
      else
        kept+=("$path")
      fi
      ;;
    link)
      if [ -L "$path" ] && [ "$(readlink "$path")" = "$what" ]; then
        rm -f "$path"
        echo "removed $path"
      fi
      ;;
    dir) dirs+=("$path") ;;
  esac
done < "$manifest"
rm -f "$manifest"

# Folders the installation made, and those inside it, once nothing is left in them.
find "$app" "$machine_dir" -depth -mindepth 1 -type d -empty -delete 2>/dev/null || true
for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
  rmdir "${dirs[$i]}" 2>/dev/null && echo "removed ${dirs[$i]}/" || true
done

echo
echo "Horalux is removed. What stays:"
for path in "${kept[@]}"; do
  echo "  $path (changed since it was installed)"
done
if [ -d "$app/data" ]; then
  echo "  $app/data: the stores and backups made there"
fi
echo "  each user's own store and its backups: ~/.local/share/horalux/data/"
echo "  each user's settings and profile: ~/.config/horalux/registry.json"
echo "Delete those yourself if you no longer need the data."
