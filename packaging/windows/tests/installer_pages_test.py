#!/usr/bin/python3
"""The installer as a person goes through it, under Wine and Xvfb: a small
Windows helper (installer_pages.c, compiled here) reads each page's texts
and presses the default button. The pages come in order: welcome, the
licence (使用許諾契約書, naming the program's licence, Qt's LGPL and the IPA
Font License), the folder, the installation, the end with 「Varnokel を起動
する」. The program is then removed again, silently.

usage: installer_pages_test.py varnokel-VERSION-setup.exe
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "shell", "tests"))
from e2e_support import Display  # noqa: E402

SETUP = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


work = tempfile.mkdtemp(prefix="varnokel-pages-")
walker = os.path.join(work, "installer_pages.exe")
subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-municode", "-O2", "-o", walker,
                os.path.join(here, "installer_pages.c")], check=True)
display = Display(1280, 800, window_manager=False)
env = dict(display.env, WINEPREFIX=os.environ["VARNOKEL_WINEPREFIX"], WINEDEBUG="-all")
program_files = os.path.join(os.environ["VARNOKEL_WINEPREFIX"], "drive_c", "Program Files", "Varnokel")
try:
    setup = subprocess.Popen(["wine", SETUP], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    walk = subprocess.run(["wine", walker, "Varnokel"], env=env, capture_output=True, timeout=600)
    setup.wait(120)
    text = walk.stdout.decode("utf-8", errors="replace")
    pages = [p.split("\n", 1)[-1] for p in text.split("PAGE ")[1:]]
    want = [("welcome", "セットアップへようこそ"), ("licence", "使用許諾契約書"), ("folder", "インストール先の選択"),
            ("installation", "インストール中です"), ("end", "Varnokel を起動する")]
    found = []
    for page in pages:
        for name, mark in want:
            if mark in page and name not in found:
                found.append(name)
    check(found == [name for name, _ in want], f"pages {found}, not {[n for n, _ in want]}:\n{text[:3000]}")
    licence = next((p for p in pages if "使用許諾契約書" in p), "")
    for needed in ("MIT License", "Lesser General Public License", "IPA Font License", "同意する"):
        check(needed in licence, f"the licence page does not show {needed}")
    check(os.path.isfile(os.path.join(program_files, "varnokel.exe")), "nothing installed by going through the pages")
finally:
    uninstall = os.path.join(program_files, "uninstall.exe")
    if os.path.exists(uninstall):
        subprocess.run(["wine", uninstall, "/S"], env=env, capture_output=True, timeout=300)
    display.close()
    subprocess.run(["rm", "-rf", work])

for f in failures:
    print("FAILED:", f)
print(f"Windows installer's pages under Wine: {0 if failures else 1} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
