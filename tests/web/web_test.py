#!/usr/bin/env python3
"""The web build in a real browser: Debian's headless Chromium (WebGL 2 on SwiftShader), driven
over the DevTools protocol, opens build/web/index.html from a local server, and the scenario
runner plays the game through a script in the page's address. `dump -` and `tree -` print JSON
on the browser's console, which this test reads.

  1. A new game: the title is shown; pressing it and tapping the ground pays 120 coins.
  2. The page loaded again in the same tab (?then=): the coins are still there (IndexedDB); a
     finger (touch events, as a phone's screen sends them) on the title and then on the ground
     pays 120 more, and the sound is on after that first touch; a screenshot of its main screen
     is not blank.

Usage: web_test.py BUILD_WEB_DIR [--keep DIR] [--seconds N]   (make web-test)
It prints the figures it measured: the time to the first frame and the mean frame cost.
"""
import argparse
import base64
import fcntl
import http.server
import json
import os
import select
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

CHROMIUM = os.environ.get("IDLEPARK_CHROMIUM", "chromium-headless-shell")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    handler = lambda *a, **k: QuietHandler(*a, directory=directory, **k)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Headless Chromium over the DevTools protocol on a pipe (--remote-debugging-pipe: JSON
    messages ending in a NUL byte, commands on the child's fd 3, answers on its fd 4)."""

    def __init__(self):
        r, self._to_child = os.pipe()
        self._from_child, w = os.pipe()
        # The browser's ends move above 4, out of the way, and the shell puts them at its fds 3
        # and 4 (a POSIX shell takes one-digit fds).
        to_child_r, from_child_w = fcntl.fcntl(r, fcntl.F_DUPFD, 5), fcntl.fcntl(w, fcntl.F_DUPFD, 5)
        if max(to_child_r, from_child_w) > 9:
            raise RuntimeError("no free file descriptors below 10 for the browser's pipe")
        os.close(r)
        os.close(w)
        shell = f'exec "$0" "$@" 3<&{to_child_r} 4>&{from_child_w} {to_child_r}<&- {from_child_w}>&-'
        cmd = ["/bin/sh", "-c", shell, CHROMIUM, "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
               "--window-size=540,960", "--hide-scrollbars", "--remote-debugging-pipe", "about:blank"]
        self.proc = subprocess.Popen(cmd, pass_fds=(to_child_r, from_child_w),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_child], [], [], left)[0]:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
        self._next_id += 1
        msg = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_child, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def next_event(self, deadline):
        """The next event (queued or new), or None once `deadline` has passed."""
        if self.events:
            return self.events.pop(0)
        try:
            return self._read(deadline)
        except TimeoutError:
            return None

    def open_page(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def console_text(event):
    """The text of a console call or of an uncaught exception; None for other events."""
    if event.get("method") == "Runtime.consoleAPICalled":
        return " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"])
    if event.get("method") == "Runtime.exceptionThrown":
        d = event["params"]["exceptionDetails"]
        return "uncaught: " + d.get("exception", {}).get("description", d.get("text", ""))
    return None


def tap(browser, x, y):
    """A finger down and up at CSS pixel (x, y), as a phone's touch screen gives it."""
    point = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
    browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    time.sleep(0.15)
    browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def run_page(port, script, then, screenshot, seconds, shoot_when, touch_when=None, touches=()):
    """Opens the page with `script` (steps separated by ';'), then in the same tab the page
    again with `then`. Once `touch_when` holds for the console lines so far, taps `touches`
    (CSS pixels, a second apart) with a finger; once `shoot_when` holds, takes a screenshot of
    the running game. Returns the console lines as (ms since the page was asked for, text)."""
    query = urllib.parse.urlencode({"script": script, "then": then, "seed": "1", "stats": "1"})
    url = f"http://127.0.0.1:{port}/index.html?{query}"
    browser = Browser()
    lines = []
    browser.audio_after_touch = None
    try:
        browser.open_page()
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        start = time.monotonic()
        browser.call("Page.navigate", {"url": url})
        deadline = start + seconds
        touched = touch_when is None
        while not shoot_when([text for _, text in lines]):
            if not touched and touch_when([text for _, text in lines]):
                touched = True
                for x, y in touches:
                    tap(browser, x, y)
                    time.sleep(1.0)
                state = browser.call("Runtime.evaluate", {"expression": "Module.SDL2 && Module.SDL2.audioContext ? "
                                                          "Module.SDL2.audioContext.state : 'no audio context'"})
                browser.audio_after_touch = state.get("result", {}).get("value")
            event = browser.next_event(deadline)
            if event is None:
                break
            text = console_text(event)
            if text is not None:
                lines.append((1000 * (time.monotonic() - start), text))
        try:
            shot = browser.call("Page.captureScreenshot", {"format": "png"})
            with open(screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        except (RuntimeError, TimeoutError) as e:
            lines.append((1000 * (time.monotonic() - start), f"web_test: no screenshot: {e}"))
    finally:
        browser.close()
    return lines, browser.audio_after_touch


def json_lines(lines, start):
    out = []
    for line in lines:
        if line.startswith(start):
            try:
                out.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return out


def user_data(dumps):
    if not dumps or "UserData" not in dumps[-1]:
        return None
    return json.loads(dumps[-1]["UserData"])


def read_png(path):
    """(width, height, bytes per pixel, rows of pixel bytes) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or ctype not in (2, 6):
        raise ValueError(f"{path}: PNG of bit depth {depth}, colour type {ctype}")
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            ul = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - ul
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
        rows.append(row)
        prev = row
    return width, height, bpp, rows


def colours_sampled(path):
    """Distinct colours on a 32 x 32 grid over the picture: 1 for a cleared canvas."""
    width, height, bpp, rows = read_png(path)
    seen = set()
    for gy in range(32):
        row = rows[(2 * gy + 1) * height // 64]
        for gx in range(32):
            x = (2 * gx + 1) * width // 64
            seen.add(bytes(row[x * bpp:x * bpp + 3]))
    return len(seen)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("--keep", help="keep the screenshot and the console log in this folder")
    ap.add_argument("--seconds", type=int, default=90, help="how long the two pages may take")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.web_dir, "idlepark.wasm")):
        print(f"web_test: no idlepark.wasm in {a.web_dir}: run make web", file=sys.stderr)
        return 1
    if not shutil.which(CHROMIUM):
        print(f"web_test: {CHROMIUM} is missing: run scripts/bootstrap-web.sh", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="idlepark-web-")
    out = a.keep or work
    os.makedirs(out, exist_ok=True)
    server = serve(os.path.abspath(a.web_dir))
    port = server.server_address[1]
    failures = []

    def check(ok, what):
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            failures.append(what)

    try:
        shot = os.path.join(out, "web-main.png")
        first = ";".join(["wait 0.3", "tree -", "press Canvas/Title", "wait 1.2", "tap 270 520", "wait 0.3",
                          "dump -", "quit"])
        # The second page is played with a finger: the title, then the ground (the same pixel as
        # the first tap, in the page's y-down CSS pixels); it shows its main screen until the
        # screenshot has been taken.
        again = ";".join(["wait 0.3", "dump -", "wait 8", "tree -", "dump -", "wait 600"])

        def second_dumps(lines):
            ended = [i for i, l in enumerate(lines) if l.startswith("idlepark: the run ended")]
            return len(json_lines(lines[ended[0]:], "{")) if ended else 0

        timed, audio = run_page(port, first, again, shot, a.seconds, lambda lines: second_dumps(lines) >= 2,
                                lambda lines: second_dumps(lines) >= 1, [(270, 480), (270, 960 - 520)])
        lines = [text for _, text in timed]
        with open(os.path.join(out, "console.log"), "w") as f:
            f.write("".join(f"{ms:9.0f} ms  {text}\n" for ms, text in timed))
        ends = [i for i, l in enumerate(lines) if l.startswith("idlepark: the run ended")]
        first_lines = lines[:ends[0] + 1] if ends else lines
        again_lines = lines[ends[0] + 1:] if ends else []

        trees = json_lines(first_lines, "[")
        title = next((e for e in trees[0] if e.get("path") == "Canvas/Title"), None) if trees else None
        check(title is not None and title.get("active") is True, "the title is shown when the game starts")
        user = user_data(json_lines(first_lines, "{"))
        check(user is not None and user.get("gold") == 120, f"a tap on the ground pays 120 coins (UserData: {user})")
        check(bool(ends) and "status 0; data folder saved" in lines[ends[0]],
              "the run ends with status 0 and the data folder is saved")
        again_dumps = json_lines(again_lines, "{")
        user = user_data(again_dumps[:1])
        check(user is not None and user.get("gold") == 120, f"the page loaded again keeps the coins (UserData: {user})")
        trees = json_lines(again_lines, "[")
        title = next((e for e in trees[0] if e.get("path") == "Canvas/Title"), None) if trees else None
        check(title is not None and title.get("active") is False, "a finger on the title starts the game")
        check(audio == "running", f"the sound is on after the first touch (the audio context is {audio})")
        # The habitat's own income (24 coins now and then) may come on top of the tap's 120.
        user = user_data(again_dumps[1:2])
        check(user is not None and user.get("gold", 0) >= 240, f"a finger on the ground pays 120 coins more (UserData: {user})")
        colours = colours_sampled(shot) if os.path.isfile(shot) else 0
        check(colours >= 8, f"the screenshot of the main screen is not blank ({colours} colours on a 32 x 32 grid)")

        # The figures: the first frame, counted from asking for the page (download from this
        # machine, compiling the .wasm, reading the data folder, loading the scene), and the
        # mean frame of the first run.
        first_frame = next((ms for ms, text in timed if text.startswith("idlepark: first frame")), None)
        if first_frame is not None:
            print(f"      first frame {first_frame:.0f} ms after the page was asked for")
        for text in first_lines:
            if "mean frame" in text:
                print("      " + text)
        if failures:
            for ms, text in timed:
                if text.startswith("uncaught") or "rror" in text:
                    print(f"      console: {text[:300]}")
    finally:
        server.shutdown()
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"web_test: {len(failures)} check(s) failed" + (f"; see {out}" if a.keep else " (--keep DIR keeps the logs)"))
        return 1
    print("web_test: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
