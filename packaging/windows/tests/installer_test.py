#!/usr/bin/python3
"""The installer under Wine, silently as an administrator's script runs it:
installs into Program Files with a Start-menu entry and an uninstall entry,
the installed command-line tool runs, the uninstaller takes away everything
it installed and leaves the user's settings in %APPDATA%\\Varnokel.

usage: installer_test.py varnokel-VERSION-setup.exe
"""
import os
import subprocess
import sys

SETUP = sys.argv[1]
env = dict(os.environ, WINEPREFIX=os.environ["VARNOKEL_WINEPREFIX"], WINEDEBUG="-all")
prefix = os.environ["VARNOKEL_WINEPREFIX"]
program_files = os.path.join(prefix, "drive_c", "Program Files", "Varnokel")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def wine(*args, timeout=300):
    return subprocess.run(["wine"] + list(args), env=env, capture_output=True, timeout=timeout)


r = wine(SETUP, "/S")
check(r.returncode == 0, f"the installer ended with {r.returncode}")
check(os.path.isfile(os.path.join(program_files, "varnokel.exe")), "varnokel.exe not installed")
check(os.path.isfile(os.path.join(program_files, "DT", "13東京.td2")), "the port data not installed")
menu = subprocess.run(["find", os.path.join(prefix, "drive_c"), "-name", "Varnokel.lnk"], capture_output=True,
                      text=True).stdout
check("Varnokel.lnk" in menu, "no Start-menu entry")
reg = wine("reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnokel")
check(b"UninstallString" in reg.stdout, "no uninstall entry")
# The entry says its size (in KB, about the folder's) and where to read more.
for name in (b"EstimatedSize", b"URLInfoAbout", b"HelpLink", b"DisplayIcon"):
    check(name in reg.stdout, f"the uninstall entry has no {name.decode()}")
size = [line.split()[-1] for line in reg.stdout.decode(errors="replace").splitlines() if "EstimatedSize" in line]
installed_kb = sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(program_files) for f in files) // 1024
check(size and abs(int(size[0], 0) - installed_kb) < installed_kb // 10 + 1024,
      f"EstimatedSize {size} for {installed_kb} KB installed")
check(os.path.isfile(os.path.join(program_files, "はじめにお読みください.txt")), "the readme not installed")
check(os.path.isfile(os.path.join(program_files, "translations", "qtbase_ja.qm")), "Qt's Japanese catalogue not installed")

# The installed tool runs, and the installed program keeps its settings in
# the user's profile (a user's settings file there stays after uninstalling).
r = wine(os.path.join(program_files, "varnokel-cli.exe"), "table", "東京", "2024-06-21")
check(r.returncode == 0 and "東京".encode() in r.stdout, f"installed varnokel-cli: {r.returncode} {r.stderr[:200]!r}")
appdata = subprocess.run(["find", os.path.join(prefix, "drive_c", "users"), "-maxdepth", "3", "-type", "d",
                          "-name", "AppData"], capture_output=True, text=True).stdout.split()
check(appdata, "no AppData folder in the Wine prefix")
settings = os.path.join(appdata[0], "Roaming", "Varnokel")
os.makedirs(settings, exist_ok=True)
with open(os.path.join(settings, "VARNOK.INI"), "wb") as f:
    f.write(b"[TideFormSize]\r\nStyle=3\r\n")

r = wine(os.path.join(program_files, "uninstall.exe"), "/S")
check(r.returncode == 0, f"the uninstaller ended with {r.returncode}")
# The uninstaller copies itself away and goes on from there: wait for it.
import time  # noqa: E402
for _ in range(600):
    if not os.path.exists(os.path.join(program_files, "uninstall.exe")):
        break
    time.sleep(0.1)
time.sleep(1)
left = [os.path.join(d, f) for d, _, files in os.walk(program_files) for f in files] if os.path.exists(
    program_files) else []
check(not left and not os.path.exists(program_files), f"left after uninstalling: {left[:5]}")
menu = subprocess.run(["find", os.path.join(prefix, "drive_c"), "-name", "Varnokel.lnk"], capture_output=True,
                      text=True).stdout
check("Varnokel.lnk" not in menu, "the Start-menu entry stayed")
check(os.path.isfile(os.path.join(settings, "VARNOK.INI")), "the user's settings were removed")
print("Windows installer under Wine: 1 passed, 0 failed")
