#!/usr/bin/env bash
# The Debian package and the install layout: builds the .deb with cpack from
# the build tree, checks its control fields and file list, unpacks it into a
# temporary root and runs the unpacked command-line tool there; then the
# same layout through `cmake --install --prefix`.
# Usage: package_test.sh BUILD_DIR BUILT_CLI
set -euo pipefail
build=$1
built_cli=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" > "$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$tmp"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# ---- control fields
[ "$(dpkg-deb -f "$deb" Package)" = varnokel ] || fail "package name"
version=$(grep -m1 -oP 'project\(Varnokel VERSION \K[0-9.]+' "$src/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version) != $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
has_dep() { tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$1"; }
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 fonts-ipafont-gothic libc6 libstdc++6; do
  has_dep "$dep" || fail "Depends lacks $dep"
done
# Every Qt library the programs are linked with is named.
for path in $(ldd "$built_cli" "$build/bin/varnokel" "$build/bin/varnokel-draw" | grep -oP '=> \K/\S*libQt6\w+\.so\S*' | sort -u); do
  pkg=$( (dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path") | head -1 | cut -d: -f1)
  [ -n "$pkg" ] || fail "no package owns $path"
  has_dep "$pkg" || fail "Depends lacks $pkg (for $path)"
done

# ---- file list
dpkg-deb -c "$deb" > "$tmp/list"
awk '{print $2}' "$tmp/list" | sort -u | grep -vx 'root/root' && fail "files not owned by root/root"
has() { grep -qE "$1" "$tmp/list" || fail "package lacks $1"; }
has ' \./usr/lib/varnokel/varnokel$'
has ' \./usr/lib/varnokel/varnokel-cli$'
has ' \./usr/lib/varnokel/varnokel-draw$'
has ' \./usr/bin/varnokel -> \.\./lib/varnokel/varnokel$'
has ' \./usr/bin/varnokel-cli -> \.\./lib/varnokel/varnokel-cli$'
has ' \./usr/share/applications/varnokel\.desktop$'
has ' \./usr/share/icons/hicolor/scalable/apps/varnokel\.svg$'
has ' \./usr/share/doc/varnokel/LICENSE$'
grep -E '^-rwxr-xr-x .* \./usr/lib/varnokel/varnokel$' "$tmp/list" >/dev/null || fail "varnokel not executable"
# Every port file and help page, and nothing else in those folders.
expect_dir() {  # source folder, folder in the package
  (cd "$1" && find . -type f | sed 's|^\./||' | sort) > "$tmp/want"
  grep -oP " \./usr/lib/varnokel/$2/\K[^/]+$" "$tmp/list" | sort > "$tmp/got"
  diff "$tmp/want" "$tmp/got" > /dev/null || { diff "$tmp/want" "$tmp/got" | head >&2; fail "$2 differs from the source"; }
}
expect_dir "$src/data/DT" DT
expect_dir "$src/help" help
grep -q '\.stamp' "$tmp/list" && fail "build stamps in the package"

# ---- unpack and run
dpkg -x "$deb" "$tmp/root"
"$built_cli" table 東京 2024-06-21 > "$tmp/built.txt"
"$tmp/root/usr/bin/varnokel-cli" table 東京 2024-06-21 > "$tmp/unpacked.txt" || fail "unpacked varnokel-cli failed"
grep -q '東京' "$tmp/unpacked.txt" || fail "no 東京 in the output"
diff "$tmp/built.txt" "$tmp/unpacked.txt" || fail "the unpacked tool prints otherwise than the built one"
# The unpacked tool reads the unpacked data, not the build tree's.
mv "$tmp/root/usr/lib/varnokel/DT" "$tmp/root/usr/lib/varnokel/DT.away"
if "$tmp/root/usr/bin/varnokel-cli" table 東京 2024-06-21 > /dev/null 2>&1; then
  fail "the unpacked tool found port data outside its own folder"
fi
mv "$tmp/root/usr/lib/varnokel/DT.away" "$tmp/root/usr/lib/varnokel/DT"
# The drawing commands run the unpacked drawing program beside the tool.
"$tmp/root/usr/bin/varnokel-cli" render 東京 2024-06-21 --period 1 --out "$tmp/unpacked.png" \
  || fail "unpacked varnokel-cli render failed"
[ "$(head -c 8 "$tmp/unpacked.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "render wrote no PNG"
mv "$tmp/root/usr/lib/varnokel/varnokel-draw" "$tmp/root/usr/lib/varnokel/varnokel-draw.away"
if "$tmp/root/usr/bin/varnokel-cli" render 東京 2024-06-21 --period 1 --out "$tmp/x.png" 2> /dev/null; then
  fail "the unpacked tool drew with a drawing program outside its own folder"
fi
mv "$tmp/root/usr/lib/varnokel/varnokel-draw.away" "$tmp/root/usr/lib/varnokel/varnokel-draw"

# ---- desktop entry
desktop="$tmp/root/usr/share/applications/varnokel.desktop"
field() { grep -m1 -oP "^$1=\K.*" "$desktop"; }
[ "$(head -1 "$desktop")" = "[Desktop Entry]" ] || fail "desktop entry header"
[ "$(field Type)" = Application ] || fail "Type"
grep -qP '\p{Han}|\p{Katakana}|\p{Hiragana}' <<<"$(field 'Name\[ja\]')" || fail "Name[ja] is not Japanese"
[ -e "$tmp/root/usr/bin/$(field Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
[ -f "$tmp/root/usr/share/icons/hicolor/scalable/apps/$(field Icon).svg" ] || fail "Icon names no installed icon"
[ "$(field Categories)" = "Utility;Science;" ] || fail "Categories"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop"; fi

# ---- cmake --install into a prefix of our own
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fail "cmake --install"; }
for f in lib/varnokel/varnokel lib/varnokel/varnokel-cli lib/varnokel/varnokel-draw lib/varnokel/DT/SOURCE.txt lib/varnokel/help/index.html \
         share/applications/varnokel.desktop share/icons/hicolor/scalable/apps/varnokel.svg; do
  [ -e "$tmp/prefix/$f" ] || fail "cmake --install lacks $f"
done
[ "$(readlink "$tmp/prefix/bin/varnokel")" = ../lib/varnokel/varnokel ] || fail "bin/varnokel link"
"$tmp/prefix/bin/varnokel-cli" table 東京 2024-06-21 > "$tmp/installed.txt"
diff "$tmp/built.txt" "$tmp/installed.txt" || fail "the installed tool prints otherwise"
echo "package and install layout: ok"
