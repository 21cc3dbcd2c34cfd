#!/usr/bin/env bash
# Makes the Windows packages from a Windows build: the portable folder
# Varnokel/ (programs, Qt's DLLs and plugins and Japanese catalogue, the
# MinGW run-time, all without debug sections; DT, coast, help, fonts, licences,
# the readme はじめにお読みください.txt), varnokel-VERSION-windows-x64.zip of it, and the installer
# varnokel-VERSION-setup.exe (NSIS).
#   make-packages.sh BUILD_DIR QT_PREFIX OUT_DIR
set -euo pipefail
build=$1 qt=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(Varnokel VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
folder=$out/Varnokel
rm -rf "$folder"
mkdir -p "$folder"/{platforms,styles,fonts,licenses,translations}
cp "$build"/bin/varnokel.exe "$build"/bin/varnokel-cli.exe "$build"/bin/varnokel-draw.exe "$folder"/
for m in Core Gui Widgets PrintSupport Network; do cp "$qt/bin/Qt6$m.dll" "$folder"/; done
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt"/plugins/styles/*.dll "$folder/styles/" 2>/dev/null || true
gcc=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)
cp "$gcc/libgcc_s_seh-1.dll" "$gcc/libstdc++-6.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$folder"/
# Qt's own texts (message-box buttons, dialogs) in Japanese.
cp /usr/share/qt6/translations/qtbase_ja.qm "$folder/translations/"
# Without their debug sections the programs and libraries are a third
# smaller (libstdc++-6.dll 23.7 MB → 2.4 MB); what they do is the same.
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
cp -r "$top/data/DT" "$folder/DT"
cp -r "$top/data/coast" "$folder/coast"
cp -r "$top/help" "$folder/help"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$folder/fonts/"
# Licences: the program's, Qt's (LGPL-3, linked dynamically), the fonts'
# (IPA Font License) and the MinGW run-time's (GCC's run-time library
# exception, winpthreads' MIT licence).
cp "$top/LICENSE" "$folder/LICENSE.txt"
cp "$here/THIRD-PARTY.txt" "$folder/licenses/"
cp /usr/share/common-licenses/LGPL-3 "$folder/licenses/Qt-LGPL-3.0.txt"
cp /usr/share/common-licenses/GPL-3 "$folder/licenses/GPL-3.0.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$folder/licenses/IPA-fonts.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licenses/MinGW-w64-GCC.txt" 2>/dev/null || true
cp /usr/share/doc/mingw-w64-common/copyright "$folder/licenses/MinGW-w64.txt" 2>/dev/null || true
# Text files in Windows' line ends.
for f in "$folder"/LICENSE.txt "$folder"/licenses/*.txt; do sed -i 's/\r*$/\r/' "$f"; done
# The short readme, as Notepad and a Japanese Windows read it at once:
# UTF-8 with a byte order mark, CR LF.
readme="$folder/はじめにお読みください.txt"
{ printf '\xEF\xBB\xBF'; sed "s/@VERSION@/$version/; s/\r*\$/\r/" "$here/readme-ja.txt"; } > "$readme"

zip_name=varnokel-$version-windows-x64.zip
rm -f "$out/$zip_name"
(cd "$out" && zip -qr -X "$zip_name" Varnokel)

# The installer removes exactly what it installed: the list is made here.
{
  (cd "$folder" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|'
  (cd "$folder" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|'
} > "$out/uninstall-files.nsh"
# The installer's licence page (使用許諾契約書): the program's licence and
# what the bundled software is under, UTF-8 with a byte order mark.
{
  printf '\xEF\xBB\xBF'
  printf '%s\r\n' "Varnokel は MIT License で提供されます（下記）。" \
    "同梱のソフトウェアはそれぞれの使用許諾に従います：" \
    "・Qt 6.4.2：GNU Lesser General Public License version 3（LGPL-3、licenses\\Qt-LGPL-3.0.txt）" \
    "・IPA フォント（IPAゴシック、IPA Pゴシック）：IPA Font License Agreement v1.0（licenses\\IPA-fonts.txt）" \
    "・GCC と MinGW-w64 のランタイム：GCC Runtime Library Exception 付き GPL-3、MIT（licenses\\）" \
    "・港のデータ：DT\\SOURCE.txt に出典と使用条件" \
    "詳しくはインストール先の licenses\\THIRD-PARTY.txt をご覧ください。" ""
  sed 's/\r*$/\r/' "$top/LICENSE"
} > "$out/license-page.txt"
size_kb=$(du -sk "$folder" | cut -f1)
setup_name=varnokel-$version-setup.exe
# makensis reads the script's Japanese texts through the locale: with none
# set (the POSIX locale) it dies of a segmentation fault, so it is given UTF-8.
LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$folder" -DFILELIST="$out/uninstall-files.nsh" \
  -DICON="$top/shell/icons/varnokel.ico" -DLICENSEPAGE="$out/license-page.txt" -DSIZEKB="$size_kb" \
  -DOUTFILE="$out/$setup_name" "$here/varnokel.nsi" >&2
echo "$out/$zip_name"
echo "$out/$setup_name"
