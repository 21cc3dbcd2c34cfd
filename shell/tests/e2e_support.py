"""Running the real program under a virtual X display, as a person would:
a temporary program folder, Xvfb and the openbox window manager started and
ended by PID, the Japanese locale and Tokyo time, xdotool for keys and
clicks, screenshots compared with what varnokel-cli renders."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


def user_environment(lang="ja_JP.UTF-8"):
    """The environment of a Japanese desktop: LANG alone sets the locale."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env.update(LANG=lang, TZ="Asia/Tokyo")
    return env


class Display:
    def __init__(self, width=1280, height=800, window_manager=True):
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
        self.env = dict(user_environment(), DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        runtime = tempfile.mkdtemp(prefix="varnokel-xdg-")
        os.chmod(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.runtime = runtime
        self.wm = None
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        """Debian's openbox, as on a user's desktop: frames and title bars."""
        home = tempfile.mkdtemp(prefix="varnokel-wm-", dir=self.runtime)
        self.wm = subprocess.Popen(["openbox"], env=dict(self.env, HOME=home), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.wait_for(self.window_manager_running, "openbox", 30)

    def window_manager_running(self):
        from Xlib import display
        d = display.Display(self.name)
        try:
            check = d.screen().root.get_full_property(d.intern_atom("_NET_SUPPORTING_WM_CHECK"), 0)
            return bool(check and check.value)
        finally:
            d.close()

    def close(self):
        if self.wm is not None:
            self.wm.send_signal(signal.SIGTERM)
            try:
                self.wm.wait(10)
            except subprocess.TimeoutExpired:
                self.wm.kill()
                self.wm.wait()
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
        """Where a window is on the screen (inside its frame, if it has one) and its size."""
        from Xlib import display, error
        d = display.Display(self.name)
        try:
            w = d.create_resource_object("window", wid)
            g = w.get_geometry()
            at = d.screen().root.translate_coords(w, 0, 0)
            return at.x, at.y, g.width, g.height
        except error.XError as e:
            raise subprocess.CalledProcessError(1, ["geometry", str(wid)]) from e
        finally:
            d.close()

    def wait_for(self, predicate, what, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.2)
        raise AssertionError(f"timed out waiting for {what}")

    def is_client(self, wid):
        """A program's own window, not a window manager's frame (frames carry no WM_CLASS)."""
        from Xlib import display, error
        d = display.Display(self.name)
        try:
            return d.create_resource_object("window", wid).get_wm_class() is not None
        except error.XError:
            return False
        finally:
            d.close()

    def window_of_size(self, width, height, timeout=60):
        def find():
            for wid in filter(self.is_client, self.windows()):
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

    def add_keys(self, chars):
        """Gives characters without a key of their own (full-width digits, as
        an input method gives them) spare keys of the keyboard, before the
        program starts: xdotool would otherwise remap a key for each one while
        the program reads the keys, and characters would get lost."""
        from Xlib import display
        d = display.Display(self.name)
        try:
            first = d.display.info.min_keycode
            count = d.display.info.max_keycode - first + 1
            mapping = d.get_keyboard_mapping(first, count)
            spare = [first + i for i, syms in enumerate(mapping) if not any(syms)]
            for keycode, c in zip(spare, chars):
                keysym = 0x01000000 + ord(c)
                d.change_keyboard_mapping(keycode, [(keysym,) * len(mapping[0])])
            d.sync()
        finally:
            d.close()

    def type(self, text):
        self.xdo("type", "--delay", "80", text)
        time.sleep(0.2)

    def click(self, x, y, window=None):
        """A click at screen coordinates, or at coordinates inside a window."""
        if window is None:
            self.xdo("mousemove", x, y, "click", "1")
        else:
            self.xdo("mousemove", "--window", window, x, y, "click", "1")
        time.sleep(0.3)

    def frame(self, wid):
        """The window manager's frame around a client window: x, y, width, height on the screen."""
        from Xlib import display
        d = display.Display(self.name)
        try:
            w = d.create_resource_object("window", wid)
            root = d.screen().root
            while True:
                parent = w.query_tree().parent
                if parent.id == root.id:
                    break
                w = parent
            g = w.get_geometry()
            return g.x, g.y, g.width, g.height
        finally:
            d.close()

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        return Image.load(path)

    def close_by_window_manager(self, wid):
        """Asks the window manager to close the window, as its close box does
        (_NET_CLOSE_WINDOW); it sends the program WM_DELETE_WINDOW."""
        from Xlib import X, display, protocol
        d = display.Display(self.name)
        root = d.screen().root
        w = d.create_resource_object("window", wid)
        ev = protocol.event.ClientMessage(window=w, client_type=d.intern_atom("_NET_CLOSE_WINDOW"),
                                          data=(32, [X.CurrentTime, 2, 0, 0, 0]))
        root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        # A round trip before hanging up: a request still unread when its
        # connection closes can be dropped by a busy server.
        d.sync()
        d.close()

    def close_window(self, wid):
        """What a window manager sends when the close box is clicked."""
        from Xlib import X, display, protocol
        d = display.Display(self.name)
        w = d.create_resource_object("window", wid)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                                  data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        d.sync()  # as above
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
    """The program, the command-line tool with its drawing program beside it,
    and a DT folder in a fresh folder."""

    def __init__(self, program, cli, ports):
        # A Japanese folder name: file names stay UTF-8 under every locale.
        self.dir = tempfile.mkdtemp(prefix="varnokel-潮汐-")
        shutil.copy(program, self.dir)
        shutil.copy(cli, self.dir)
        shutil.copy(os.path.join(os.path.dirname(cli), "varnokel-draw"), self.dir)
        os.mkdir(os.path.join(self.dir, "DT"))
        for name, source in ports.items():
            shutil.copy(source, os.path.join(self.dir, "DT", name))
        self.program = os.path.join(self.dir, os.path.basename(program))
        self.cli = os.path.join(self.dir, os.path.basename(cli))

    def path(self, name):
        return os.path.join(self.dir, name)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)
