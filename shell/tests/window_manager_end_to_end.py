"""The real program under a window manager (Xvfb and openbox), started and
closed again and again, as a person does with the close box:

- every first close request closes the window and saves the settings:
  30 starts, each closed once, at once or a moment after the window
  appeared, through the window manager (_NET_CLOSE_WINDOW) or as its close
  box sends it (WM_DELETE_WINDOW);
- a window restored from a stored place larger than the screen, partly off
  it, or 1100 x 720, or from no stored place at all, fits its screen on the
  very first start, frame and title bar included, at scales 1, 1.5 and 2."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Display, ProgramFolder  # noqa: E402

PROGRAM, CLI = sys.argv[1:3]
PART = sys.argv[3] if len(sys.argv) > 3 else "all"  # closes | places | all
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "views", "tests", "data",
                       "13東京.td2")
NOTICE = (369, 257)  # pixels at scale 1
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def settings(top, left, width, height):
    """A VARNOK.INI with a window place in pixels (15 twips a pixel)."""
    def seven(px):
        v = px * 15
        return ("-" if v < 0 else "") + str(abs(v)).zfill(7)
    return (f"[TideFormSize]\r\nTop={seven(top)}\r\nLeft={seven(left)}\r\nWidth={seven(width)}\r\n"
            f"Height={seven(height)}\r\n[GraphStyle]\r\nStyle=1\r\nPort=").encode() + \
        "13東京.td2".encode("cp932") + b"\r\n"


def start(display, folder, scale=1):
    """Starts the program and takes its notice with Enter; the process and
    the main window."""
    proc = subprocess.Popen([folder.program], env=display.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    want = (round(NOTICE[0] * scale), round(NOTICE[1] * scale))

    def notice():
        for w in filter(display.is_client, display.windows()):
            try:
                g = display.geometry(w)
            except subprocess.CalledProcessError:
                continue
            if abs(g[2] - want[0]) <= 2 and abs(g[3] - want[1]) <= 2:
                return w
        return None
    box = display.wait_for(notice, "the start-up notice")
    display.focus(box)
    display.key("Return")
    main = display.wait_for(lambda: [w for w in display.windows("Varnokel") if w != box and display.is_client(w)],
                            "the main window")[0]
    return proc, main


def ended(proc, timeout):
    try:
        proc.wait(timeout)
        return True
    except subprocess.TimeoutExpired:
        return False


def closes(display):
    folder = ProgramFolder(PROGRAM, CLI, {"13東京.td2": FIXTURE})
    ini = folder.path("VARNOK.INI")
    delays = [0, 0, 0.1, 0.3, 0.8, 1.5]
    try:
        for run in range(30):
            with open(ini, "wb") as f:
                f.write(settings(40, 40, 800, 560))
            before = os.stat(ini).st_mtime_ns
            proc, main = start(display, folder)
            time.sleep(delays[run % len(delays)])
            by_manager = run % 2 == 0
            if by_manager:
                display.close_by_window_manager(main)
            else:
                display.close_window(main)
            how = "_NET_CLOSE_WINDOW" if by_manager else "WM_DELETE_WINDOW"
            if not check(ended(proc, 15), f"close {run + 1} ({how}, {delays[run % len(delays)]} s after the "
                                          "window appeared) left the window open"):
                proc.kill()
                proc.wait()
                continue
            check(proc.returncode == 0, f"close {run + 1}: the program ended with {proc.returncode}")
            with open(ini, "rb") as f:
                saved = f.read()
            check(os.stat(ini).st_mtime_ns != before and b"Partition=" in saved,
                  f"close {run + 1}: the settings were not saved")
    finally:
        folder.remove()


def places():
    # (scale, screen) and the stored places that must come back on the screen.
    for scale, screen in ((1, (1280, 800)), (1.5, (1920, 1080)), (2, (2560, 1600))):
        logical = (int(screen[0] / scale), int(screen[1] / scale))
        stored = {
            "larger than the screen": (0, 0, logical[0] + 200, logical[1] + 150),
            "partly off the screen": (logical[1] - 200, logical[0] - 300, 1100, 720),
            "1100 x 720": (0, 0, 1100, 720),
            "1100 x 720 lower down": (200, 100, 1100, 720),
            "nothing (a first start)": None,
        }
        display = Display(*screen)
        display.env["QT_SCALE_FACTOR"] = str(scale)
        folder = ProgramFolder(PROGRAM, CLI, {"13東京.td2": FIXTURE})
        try:
            for name, place in stored.items():
                with open(folder.path("VARNOK.INI"), "wb") as f:
                    f.write(settings(*place) if place else
                            b"[GraphStyle]\r\nStyle=1\r\nPort=" + "13東京.td2".encode("cp932") + b"\r\n")
                proc, main = start(display, folder, scale)
                time.sleep(1.5)
                fx, fy, fw, fh = display.frame(main)
                cx, cy, cw, ch = display.geometry(main)
                what = f"scale {scale}, {screen[0]}x{screen[1]}, stored {name}"
                check(cy > fy, f"{what}: no title bar above the window (frame {fy}, client {cy})")
                check(fx >= 0 and fy >= 0 and fx + fw <= screen[0] and fy + fh <= screen[1],
                      f"{what}: the frame {fw}x{fh} at {fx},{fy} is not within the screen")
                check(cy + ch <= screen[1] and cx + cw <= screen[0],
                      f"{what}: the window {cw}x{ch} at {cx},{cy} reaches past the screen")
                display.close_by_window_manager(main)
                if not check(ended(proc, 15), f"{what}: the close request left the window open"):
                    proc.kill()
                    proc.wait()
        finally:
            folder.remove()
            display.close()


def main():
    if PART in ("closes", "all"):
        display = Display(1280, 800)
        try:
            closes(display)
        finally:
            display.close()
    if PART in ("places", "all"):
        places()
    if failures:
        print(f"{len(failures)} failures")
        sys.exit(1)
    print("window manager end to end: ok")


if __name__ == "__main__":
    main()
