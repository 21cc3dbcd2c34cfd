#!/usr/bin/python3
"""The Windows packages as a Windows user meets them, read from the files:
each program's icon, version information (Japanese description) and
manifest; the setup program's icon and version; the readme in the zip
(UTF-8 with a byte order mark, CR LF); Qt's Japanese catalogue; no debug
sections left in the programs and libraries. Prints the zip's size.

usage: package_test.py PACKAGES_DIR   (make-packages.sh's output folder)
"""
import glob
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources as pe  # noqa: E402

out = sys.argv[1]
folder = os.path.join(out, "Varnokel")
failures = []
version = open(os.path.join(os.path.dirname(__file__), "..", "..", "..", "CMakeLists.txt"),
               encoding="utf-8").read().split("project(Varnokel VERSION ")[1].split()[0]


def check(condition, message):
    if not condition:
        failures.append(message)


def icon_images(path):
    """The images of an .ico file."""
    import struct
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


PROGRAM_ICON = icon_images(os.path.join(os.path.dirname(__file__), "..", "..", "..", "shell", "icons", "varnokel.ico"))


def icons_and_version(path):
    res = pe.resources(path)
    name = os.path.basename(path)
    # The program's own icon (not a stock one): its pictures are there.
    check(res.get(pe.RT_GROUP_ICON) and any(image in res.get(pe.RT_ICON, []) for image in PROGRAM_ICON),
          f"{name}: not the program's icon")
    check(pe.RT_VERSION in res, f"{name}: no version information")
    if pe.RT_VERSION not in res:
        return res, {}
    strings, fixed = pe.version_strings(res[pe.RT_VERSION][0])
    check(fixed is not None and fixed[:3] == tuple(int(x) for x in version.split(".")),
          f"{name}: file version {fixed}, not {version}")
    check(strings.get("ProductName") == "Varnokel", f"{name}: product {strings.get('ProductName')!r}")
    check(strings.get("ProductVersion") == version, f"{name}: product version {strings.get('ProductVersion')!r}")
    check("©" in strings.get("LegalCopyright", ""), f"{name}: copyright {strings.get('LegalCopyright')!r}")
    check("潮汐" in strings.get("FileDescription", "") or "セットアップ" in strings.get("FileDescription", ""),
          f"{name}: description {strings.get('FileDescription')!r} is not Japanese")
    return res, strings


for program in ("varnokel.exe", "varnokel-cli.exe", "varnokel-draw.exe"):
    res, strings = icons_and_version(os.path.join(folder, program))
    check(strings.get("OriginalFilename") == program, f"{program}: file name {strings.get('OriginalFilename')!r}")
    manifest = res.get(pe.RT_MANIFEST, [b""])[0].decode("utf-8", errors="replace")
    for needed in ("PerMonitorV2", "<longPathAware", ">true</longPathAware>", "Microsoft.Windows.Common-Controls",
                   'version="6.0.0.0"', "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", 'level="asInvoker"'):
        check(needed in manifest, f"{program}: the manifest lacks {needed}")
setups = glob.glob(os.path.join(out, "varnokel-*-setup.exe"))
check(len(setups) == 1, f"setup programs: {setups}")
for setup in setups:
    icons_and_version(setup)

# Nothing for a debugger left in what is shipped.
for binary in glob.glob(os.path.join(folder, "**", "*.exe"), recursive=True) + \
        glob.glob(os.path.join(folder, "**", "*.dll"), recursive=True):
    sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", binary], capture_output=True, text=True).stdout
    check(".debug_" not in sections, f"{os.path.relpath(binary, folder)} still has debug sections")

zips = glob.glob(os.path.join(out, "varnokel-*-windows-x64.zip"))
check(len(zips) == 1, f"zips: {zips}")
for z in zips:
    names = zipfile.ZipFile(z).namelist()
    check("Varnokel/translations/qtbase_ja.qm" in names, "the zip has no translations/qtbase_ja.qm")
    readme_name = "Varnokel/はじめにお読みください.txt"
    check(readme_name in names, "the zip has no はじめにお読みください.txt")
    if readme_name in names:
        readme = zipfile.ZipFile(z).read(readme_name)
        check(readme.startswith(b"\xEF\xBB\xBF"), "the readme has no byte order mark")
        check(readme.count(b"\r\n") == readme.count(b"\n") > 10, "the readme's lines do not end in CR LF")
        text = readme.decode("utf-8-sig")
        for needed in ("varnokel.exe", "航海用ではありません", "VARNOK.INI", "%APPDATA%\\Varnokel", "アンインストール",
                       "LICENSE.txt", "THIRD-PARTY.txt", "ソース", version):
            check(needed in text, f"the readme does not mention {needed}")
    print(f"{os.path.basename(z)}: {os.path.getsize(z) / 1e6:.1f} MB; "
          f"{os.path.basename(setups[0]) if setups else 'setup'}: "
          f"{os.path.getsize(setups[0]) / 1e6 if setups else 0:.1f} MB")

for f in failures:
    print("FAILED:", f)
print(f"Windows packages (resources, readme, size): {0 if failures else 1} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
