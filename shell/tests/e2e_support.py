"""Running the real program under a virtual X display, as a person would:
a temporary program folder, Xvfb started and ended by PID, xdotool for keys
and clicks, screenshots compared with what varnokel-cli renders."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Display:
    def __init__(self, width=1280, height=800):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        runtime = tempfile.mkdtemp(prefix="varnokel-xdg-")
        os.chmod(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.runtime = runtime

    def close(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True).stdout

    def xdo(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def windows(self, name=None):
        """Visible windows, those with exactly this name when one is given."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], env=self.env,
                             capture_output=True, text=True).stdout
        found = [int(x) for x in out.split()]
        if name is None:
            return found
        named = []
        for wid in found:
            title = subprocess.run(["xdotool", "getwindowname", str(wid)], env=self.env, capture_output=True,
                                   text=True).stdout.strip()
            if title == name:
                named.append(wid)
        return named

    def geometry(self, wid):
        out = self.xdo("getwindowgeometry", "--shell", wid)
        g = dict(line.split("=") for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def wait_for(self, predicate, what, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.2)
        raise AssertionError(f"timed out waiting for {what}")

    def window_of_size(self, width, height, timeout=60):
        def find():
            for wid in self.windows():
                try:
                    g = self.geometry(wid)
                except subprocess.CalledProcessError:
                    continue
                if g[2] == width and g[3] == height:
                    return wid
            return None
        return self.wait_for(find, f"a {width}x{height} window", timeout)

    def focus(self, wid):
        self.xdo("windowfocus", "--sync", wid)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", k)
            time.sleep(0.15)

    def type(self, text):
        self.xdo("type", "--delay", "80", text)
        time.sleep(0.2)

    def click(self, x, y):
        self.xdo("mousemove", x, y, "click", "1")
        time.sleep(0.3)

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        return Image.load(path)

    def close_window(self, wid):
        """What a window manager sends when the close box is clicked."""
        from Xlib import X, display, protocol
        d = display.Display(self.name)
        w = d.create_resource_object("window", wid)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                                  data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        d.flush()
        d.close()


class Image:
    """An RGB picture read through ImageMagick."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def load(path):
        size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                              capture_output=True, text=True).stdout.split()
        data = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgb:-"], check=True,
                              capture_output=True).stdout
        return Image(int(size[0]), int(size[1]), data)

    def row(self, y, x=0, width=None):
        width = self.width - x if width is None else width
        start = (y * self.width + x) * 3
        return self.data[start:start + width * 3]

    def find(self, part):
        """Top-left corner where part lies in this picture, pixel for pixel."""
        first = part.row(0)
        for y in range(self.height - part.height + 1):
            line = self.row(y)
            x = line.find(first)
            while x >= 0:
                if x % 3 == 0 and x // 3 + part.width <= self.width and self.matches(part, x // 3, y):
                    return x // 3, y
                x = line.find(first, x + 1)
        return None

    def matches(self, part, x, y):
        return all(self.row(y + r, x, part.width) == part.row(r) for r in range(part.height))

    def crop(self, x, y, width, height):
        return Image(width, height, b"".join(self.row(y + r, x, width) for r in range(height)))


class ProgramFolder:
    """The program, the command-line tool and a DT folder in a fresh folder."""

    def __init__(self, program, cli, ports):
        self.dir = tempfile.mkdtemp(prefix="varnokel-e2e-")
        shutil.copy(program, self.dir)
        shutil.copy(cli, self.dir)
        os.mkdir(os.path.join(self.dir, "DT"))
        for name, source in ports.items():
            shutil.copy(source, os.path.join(self.dir, "DT", name))
        self.program = os.path.join(self.dir, os.path.basename(program))
        self.cli = os.path.join(self.dir, os.path.basename(cli))

    def path(self, name):
        return os.path.join(self.dir, name)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)
