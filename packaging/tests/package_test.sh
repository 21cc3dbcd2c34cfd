#!/usr/bin/env bash
# The Debian package as Debian checks it, and the install layout: builds the
# .deb with cpack from the build tree; lintian (no error and no warning but
# bogus-mail-host), the desktop entry, the AppStream metainfo, hardening-check
# on both programs, the manual pages, the control fields and the file list;
# unpacks it and runs the unpacked command-line tool; the same layout through
# `cmake --install --prefix`. As root it also installs the package on this
# machine, runs the installed program as root under Xvfb through start and
# close with a temporary HOME, checks that nothing was written under /usr and
# that the settings are in $HOME/.config/Varnokel, and purges the package,
# which must leave no file of it behind.
# Usage: package_test.sh BUILD_DIR BUILT_CLI
set -euo pipefail
build=$1
built_cli=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
installed_by_us=0
cleanup() {
  if ((installed_by_us)); then dpkg_locked --purge varnokel > /dev/null 2>&1 || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }
# dpkg, waiting for another package run (apt) to let go of its lock.
dpkg_locked() {
  local i out
  for ((i = 0; i < 120; i++)); do
    if out=$(dpkg "$@" 2>&1); then printf '%s\n' "$out"; return 0; fi
    grep -q 'lock' <<<"$out" || { printf '%s\n' "$out" >&2; return 1; }
    sleep 1
  done
  printf '%s\n' "$out" >&2
  return 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" > "$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$tmp"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# lintian runs in the background while the rest is checked (it takes a while).
lintian -EvIL +pedantic "$deb" > "$tmp/lintian.log" 2>&1 &
lintian_pid=$!

# ---- control fields
[ "$(dpkg-deb -f "$deb" Package)" = varnokel ] || fail "package name"
version=$(grep -m1 -oP 'project\(Varnokel VERSION \K[0-9.]+' "$src/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version) != $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
maintainer=$(grep -oP '^VARNOKEL_MAINTAINER:STRING=\K.*' "$build/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer is not the cache variable's"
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

# ---- file list against the layout
dpkg-deb -c "$deb" > "$tmp/list"
awk '{print $2}' "$tmp/list" | sort -u | grep -vx 'root/root' && fail "files not owned by root/root"
awk '{print $6}' "$tmp/list" | sed 's|^\./||; s|/$||' | grep -v '^$' | sort > "$tmp/paths"
has() { grep -qxE "$1" "$tmp/paths" || fail "package lacks $1"; }
has 'usr/lib/varnokel/varnokel'
has 'usr/lib/varnokel/varnokel-cli'
has 'usr/lib/varnokel/varnokel-draw'
grep -qE ' \./usr/bin/varnokel -> \.\./lib/varnokel/varnokel$' "$tmp/list" || fail "usr/bin/varnokel link"
grep -qE ' \./usr/bin/varnokel-cli -> \.\./lib/varnokel/varnokel-cli$' "$tmp/list" || fail "usr/bin/varnokel-cli link"
has 'usr/share/applications/varnokel\.desktop'
has 'usr/share/metainfo/org\.varnokel\.varnokel\.metainfo\.xml'
has 'usr/share/icons/hicolor/scalable/apps/varnokel\.svg'
has 'usr/share/man/man1/varnokel\.1\.gz'
has 'usr/share/man/man1/varnokel-cli\.1\.gz'
has 'usr/share/man/ja/man1/varnokel\.1\.gz'
has 'usr/share/man/ja/man1/varnokel-cli\.1\.gz'
has 'usr/share/doc/varnokel/copyright'
has 'usr/share/doc/varnokel/changelog\.gz'
grep -E '^-rwxr-xr-x .* \./usr/lib/varnokel/varnokel(-cli|-draw)?$' "$tmp/list" | wc -l | grep -qx 3 \
  || fail "the programs are not 0755"
# The program folder holds the three programs and nothing else; every port
# file and help page is in share/varnokel, and nothing else is there.
[ "$(grep -c '^usr/lib/varnokel/' "$tmp/paths")" -eq 3 ] || fail "more than the programs in usr/lib/varnokel"
expect_dir() {  # source folder, folder in the package
  (cd "$1" && find . -type f | sed 's|^\./||' | sort) > "$tmp/want"
  grep -oP "^usr/share/varnokel/$2/\K[^/]+$" "$tmp/paths" | sort > "$tmp/got"
  diff "$tmp/want" "$tmp/got" > /dev/null || { diff "$tmp/want" "$tmp/got" | head >&2; fail "$2 differs from the source"; }
}
expect_dir "$src/data/DT" DT
expect_dir "$src/help" help
expect_dir "$src/data/coast" coast
grep -vE '^usr/share/varnokel(/DT(/.*)?|/coast(/.*)?|/help(/.*)?)?$' "$tmp/paths" | grep '^usr/share/varnokel' && fail "more in share/varnokel"
# Nothing outside these folders.
grep -vE '^(usr|usr/bin(/varnokel(-cli)?)?|usr/lib|usr/lib/varnokel(/.*)?|usr/share|usr/share/varnokel(/.*)?|usr/share/applications(/varnokel\.desktop)?|usr/share/metainfo(/org\.varnokel\.varnokel\.metainfo\.xml)?|usr/share/icons(/hicolor(/scalable(/apps(/varnokel\.svg)?)?)?)?|usr/share/man(/ja)?(/man1(/varnokel(-cli)?\.1\.gz)?)?|usr/share/doc(/varnokel(/(copyright|changelog\.gz|README\.md\.gz))?)?|usr/share/lintian(/overrides(/varnokel)?)?)$' \
  "$tmp/paths" > "$tmp/stray" && { cat "$tmp/stray" >&2; fail "files outside the layout"; }
grep -q '\.stamp' "$tmp/paths" && fail "build stamps in the package"

# ---- unpack: the programs (stripped, hardened), the tool on the unpacked data
dpkg -x "$deb" "$tmp/root"
for program in varnokel varnokel-cli varnokel-draw; do
  file -L "$tmp/root/usr/lib/varnokel/$program" | grep -q ', stripped' || fail "$program is not stripped"
  # Control-flow protection cannot show on Debian 12: its crt1.o carries no
  # IBT/SHSTK note, so no program linked there gets one (not even /usr/bin/ls).
  hardening-check --nocfprotection "$tmp/root/usr/lib/varnokel/$program" > "$tmp/hardening.log" 2>&1 \
    || { cat "$tmp/hardening.log" >&2; fail "hardening-check $program"; }
  cat "$tmp/hardening.log"
done
"$built_cli" table 東京 2024-06-21 > "$tmp/built.txt"
"$tmp/root/usr/bin/varnokel-cli" table 東京 2024-06-21 > "$tmp/unpacked.txt" || fail "unpacked varnokel-cli failed"
grep -q '東京' "$tmp/unpacked.txt" || fail "no 東京 in the output"
diff "$tmp/built.txt" "$tmp/unpacked.txt" || fail "the unpacked tool prints otherwise than the built one"
# The unpacked tool reads the unpacked data (../../share/varnokel), not the build tree's.
mv "$tmp/root/usr/share/varnokel/DT" "$tmp/root/usr/share/varnokel/DT.away"
if "$tmp/root/usr/bin/varnokel-cli" table 東京 2024-06-21 > /dev/null 2>&1; then
  fail "the unpacked tool found port data outside its own prefix"
fi
mv "$tmp/root/usr/share/varnokel/DT.away" "$tmp/root/usr/share/varnokel/DT"
# The drawing commands run the unpacked drawing program beside the tool.
"$tmp/root/usr/bin/varnokel-cli" render 東京 2024-06-21 --period 1 --out "$tmp/unpacked.png" \
  || fail "unpacked varnokel-cli render failed"
[ "$(head -c 8 "$tmp/unpacked.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "render wrote no PNG"
mv "$tmp/root/usr/lib/varnokel/varnokel-draw" "$tmp/root/usr/lib/varnokel/varnokel-draw.away"
if "$tmp/root/usr/bin/varnokel-cli" render 東京 2024-06-21 --period 1 --out "$tmp/x.png" 2> /dev/null; then
  fail "the unpacked tool drew with a drawing program outside its own folder"
fi
mv "$tmp/root/usr/lib/varnokel/varnokel-draw.away" "$tmp/root/usr/lib/varnokel/varnokel-draw"

# ---- manual pages: English and Japanese, formatted without a warning
for page in usr/share/man/man1/varnokel.1.gz usr/share/man/man1/varnokel-cli.1.gz \
            usr/share/man/ja/man1/varnokel.1.gz usr/share/man/ja/man1/varnokel-cli.1.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$tmp/root/$page" > /dev/null 2> "$tmp/man.err" \
    || fail "man -l $page"
  if [ -s "$tmp/man.err" ]; then cat "$tmp/man.err" >&2; fail "groff warns about $page"; fi
  LANG=C.UTF-8 MANWIDTH=80 man -l "$tmp/root/$page" > "$tmp/man.txt" 2>&1 || fail "man -l $page"
  case $page in */ja/*) heading=名前 ;; *) heading=NAME ;; esac
  grep -q "^$heading" "$tmp/man.txt" || fail "$page has no $heading section"
done
# Every command and option of the command-line tool is in both of its pages.
options=$(grep -ohP -- '"\K--[a-z][a-z-]+(?=")' "$src/cli/"*.cpp | sort -u)
[ -n "$options" ] || fail "no options found in cli/"
for page in usr/share/man/man1/varnokel-cli.1.gz usr/share/man/ja/man1/varnokel-cli.1.gz; do
  LANG=C.UTF-8 MANWIDTH=200 man -l "$tmp/root/$page" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g' > "$tmp/man.txt"
  for word in table heights render month-table export $options --scale --constituents \
              /usr/share/varnokel/DT SOURCE.txt; do
    grep -qF -- "$word" "$tmp/man.txt" || fail "$page does not name $word"
  done
  awk '/^(EXIT STATUS|終了ステータス)$/ {on = 1; next} /^[^ ]/ {on = 0} on' "$tmp/man.txt" > "$tmp/status.txt"
  for status in 0 1 2; do
    if ! grep -qE "^ +$status +[^ ]" "$tmp/status.txt"; then fail "$page lacks exit status $status"; fi
  done
done
for page in usr/share/man/man1/varnokel.1.gz usr/share/man/ja/man1/varnokel.1.gz; do
  LANG=C.UTF-8 MANWIDTH=200 man -l "$tmp/root/$page" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g' > "$tmp/man.txt"
  for word in VARNOK.INI shortcut.dat VARNOK.lock .config/Varnokel /usr/share/varnokel/DT /usr/share/varnokel/help \
              F1 F2 F3 F4 F5 F8; do
    grep -qF -- "$word" "$tmp/man.txt" || fail "$page does not name $word"
  done
  awk '/^(EXIT STATUS|終了ステータス)$/ {on = 1; next} /^[^ ]/ {on = 0} on' "$tmp/man.txt" > "$tmp/status.txt"
  for status in 0 1; do
    if ! grep -qE "^ +$status +[^ ]" "$tmp/status.txt"; then fail "$page lacks exit status $status"; fi
  done
done

# ---- desktop entry and AppStream metainfo
desktop="$tmp/root/usr/share/applications/varnokel.desktop"
field() { grep -m1 -oP "^$1=\K.*" "$desktop"; }
grep -qP '\p{Han}|\p{Katakana}|\p{Hiragana}' <<<"$(field 'Name\[ja\]')" || fail "Name[ja] is not Japanese"
[ -e "$tmp/root/usr/bin/$(field Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
[ -f "$tmp/root/usr/share/icons/hicolor/scalable/apps/$(field Icon).svg" ] || fail "Icon names no installed icon"
# One main category, Science, with Geoscience as an additional one.
[ "$(field Categories)" = "Science;Geoscience;" ] || fail "Categories: $(field Categories)"
desktop-file-validate "$desktop" > "$tmp/dfv.log" 2>&1 || { cat "$tmp/dfv.log" >&2; fail "desktop-file-validate"; }
[ ! -s "$tmp/dfv.log" ] || { cat "$tmp/dfv.log" >&2; fail "desktop-file-validate has hints"; }
metainfo="$tmp/root/usr/share/metainfo/org.varnokel.varnokel.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" > "$tmp/as.log" 2>&1 || { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }
for want in '<launchable type="desktop-id">varnokel.desktop</launchable>' '<project_license>MIT</project_license>' \
            '<name xml:lang="ja">' '<summary xml:lang="ja">' "<release version=\"$version\""; do
  grep -qF "$want" "$metainfo" || fail "metainfo lacks $want"
done
# Its screenshot is the one the build drew with varnokel-cli render.
shot="$build/packaging/varnokel-1day.png"
[ "$(identify -format '%w %h' "$shot")" = "614 391" ] || fail "screenshot $shot"
"$built_cli" render 13東京.td2 2024-06-21 --period 1 --out "$tmp/shot.png" > /dev/null
cmp -s "$shot" "$tmp/shot.png" || fail "the screenshot is not varnokel-cli render's picture"
grep -qF "$(basename "$shot")</image>" "$metainfo" || fail "metainfo does not name the screenshot"

# ---- copyright (DEP-5) and changelog
copyright="$tmp/root/usr/share/doc/varnokel/copyright"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright is not DEP-5"
for want in 'License: Expat' 'License: CC-BY-4.0' 'License: JMA-terms-of-use' 'License: public-domain' \
            '出典：気象庁ホームページ（潮位表）' '気象庁「潮位表」（2024年）を加工して作成' 'https://doi.org/10.17882/109129'; do
  grep -qF "$want" "$copyright" || fail "copyright lacks $want"
done
zcat "$tmp/root/usr/share/doc/varnokel/changelog.gz" | head -1 | grep -qF "varnokel ($version)" || fail "changelog version"

# ---- lintian: no error, no warning (but the placeholder maintainer address,
# in the control file and in the changelog's trailer, while it is the default)
lintian_status=0
wait "$lintian_pid" || lintian_status=$?
# 0: nothing at or above an error, 2: errors found, 1: lintian itself failed.
[ "$lintian_status" -eq 0 ] || [ "$lintian_status" -eq 2 ] || { cat "$tmp/lintian.log" >&2; fail "lintian failed ($lintian_status)"; }
placeholder='^$'
if grep -q '@localhost>$' <<<"$maintainer"; then placeholder='^E: varnokel: bogus-mail-host(-in-debian-changelog)? '; fi
grep -E '^[EW]: ' "$tmp/lintian.log" | grep -vE "$placeholder" > "$tmp/lintian.bad" || true
grep -E '^[EWIPX]: ' "$tmp/lintian.log" || true
[ ! -s "$tmp/lintian.bad" ] || fail "lintian: $(cat "$tmp/lintian.bad")"

# ---- cmake --install into a prefix of our own
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fail "cmake --install"; }
for f in lib/varnokel/varnokel lib/varnokel/varnokel-cli lib/varnokel/varnokel-draw share/varnokel/DT/SOURCE.txt share/varnokel/help/index.html share/varnokel/coast/japan-coast.txt \
         share/applications/varnokel.desktop share/icons/hicolor/scalable/apps/varnokel.svg; do
  [ -e "$tmp/prefix/$f" ] || fail "cmake --install lacks $f"
done
[ "$(readlink "$tmp/prefix/bin/varnokel")" = ../lib/varnokel/varnokel ] || fail "bin/varnokel link"
"$tmp/prefix/bin/varnokel-cli" table 東京 2024-06-21 > "$tmp/installed.txt"
diff "$tmp/built.txt" "$tmp/installed.txt" || fail "the installed tool prints otherwise"
echo "package checks and install layout: ok"

# ---- installed on this machine (as root only)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package on this machine needs root; the checks above passed"
  exit 0
fi
if dpkg-query -W -f='${Status}' varnokel 2>/dev/null | grep -q 'installed'; then
  echo "SKIP: a varnokel package is installed already; it is left alone; the checks above passed"
  exit 0
fi
installed_by_us=1
dpkg_locked -i "$deb" > "$tmp/dpkg.log" || { cat "$tmp/dpkg.log" >&2; fail "dpkg -i"; }
dpkg-query -L varnokel | sort > "$tmp/owned"
[ "$(readlink -f /usr/bin/varnokel)" = /usr/lib/varnokel/varnokel ] || fail "/usr/bin/varnokel"
/usr/bin/varnokel-cli table 東京 2024-06-21 > "$tmp/system.txt" || fail "installed varnokel-cli"
diff "$tmp/built.txt" "$tmp/system.txt" || fail "the installed tool prints otherwise"
MANWIDTH=80 man -L ja -P cat varnokel-cli 2>/dev/null | grep -q '^名前' || fail "man -L ja varnokel-cli"
MANWIDTH=80 LANG=C.UTF-8 man -P cat varnokel 2>/dev/null | grep -q '^NAME' || fail "man varnokel"
# The installed program as root, with a HOME of its own.
home="$tmp/home"
mkdir -p "$home"
touch "$tmp/before-run"
sleep 1
/usr/bin/python3 "$src/packaging/tests/installed_run.py" /usr/bin/varnokel "$home" || fail "the installed program under Xvfb"
[ -s "$home/.config/Varnokel/VARNOK.INI" ] || fail "no VARNOK.INI in \$HOME/.config/Varnokel"
[ -e "$home/.config/Varnokel/shortcut.dat" ] || fail "no shortcut.dat in \$HOME/.config/Varnokel"
grep -q '^\[TideFormSize\]' "$home/.config/Varnokel/VARNOK.INI" || fail "VARNOK.INI has no [TideFormSize]"
written=$(find /usr/lib/varnokel /usr/share/varnokel /usr/bin/varnokel /usr/bin/varnokel-cli -newer "$tmp/before-run" -print)
[ -z "$written" ] || fail "written under /usr: $written"
stray=$(find /usr \( -name 'VARNOK.*' -o -name 'shortcut.dat*' \) -print 2>/dev/null)
[ -z "$stray" ] || fail "settings under /usr: $stray"
# Purged, nothing of ours is left.
dpkg_locked --purge varnokel > "$tmp/dpkg.log" || { cat "$tmp/dpkg.log" >&2; fail "dpkg --purge"; }
installed_by_us=0
while read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then continue; fi  # folders shared with other packages stay
  if [ -e "$path" ] || [ -L "$path" ]; then fail "left after purge: $path"; fi
done < "$tmp/owned"
for dir in /usr/lib/varnokel /usr/share/varnokel /usr/share/doc/varnokel; do
  if [ -e "$dir" ]; then fail "left after purge: $dir"; fi
done
echo "installed, run as root, purged: ok"
