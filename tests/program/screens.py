"""Helpers for running the built script-generator in a real terminal: a
private tmux server, its screen, and a test case that gives each test the
terminals it uses."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import uuid

from harness import MENU, PROGRAM, golden, wait_until

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def styled_lines(screen, on, off):
    """Line numbers of a `capture-pane -e` screen with text shown in a style
    that the SGR code `on` turns on and any of `off` (or a reset) turns off."""
    found = []
    styled = False
    for number, line in enumerate(screen.split("\n")):
        at = 0
        styled_text = False
        for match in SGR.finditer(line):
            if styled and line[at:match.start()].strip():
                styled_text = True
            params = match.group(1).split(";")
            if on in params:
                styled = True
            elif params in ([""], ["0"]) or any(code in params for code in off):
                styled = False
            at = match.end()
        if styled and line[at:].strip():
            styled_text = True
        if styled_text:
            found.append(number)
    return found


def cyan_lines(screen):
    """Line numbers of a `capture-pane -e` screen whose text shows in cyan."""
    return styled_lines(screen, "36", ["39"])


def reverse_lines(screen):
    """Line numbers whose text shows in reverse video: a terminal's own, or
    the normal colours swapped as a console draws them (light grey behind,
    or white behind white on blue)."""
    behind = background_lines(screen, "47") + background_lines(screen, "107")
    return sorted(set(styled_lines(screen, "7", ["27"]) + behind))


def background_lines(screen, code):
    """Line numbers with text on the background that SGR `code` sets."""
    others = [str(c) for c in list(range(40, 50)) + list(range(100, 108)) if str(c) != code]
    return styled_lines(screen, code, others)


def foreground_lines(screen, code):
    """Line numbers with text in the foreground colour that SGR `code` sets."""
    others = [str(c) for c in list(range(30, 38)) + list(range(90, 98)) + [39] if str(c) != code]
    return styled_lines(screen, code, others)


def marked_lines(screen):
    """Line numbers that carry the menu's text mark before an entry."""
    lines = plain(screen).split("\n")
    return [n for n, line in enumerate(lines) if line.startswith(" " * 25 + ">[+]")]


def plain(screen):
    return SGR.sub("", screen)


class Terminal:
    """A shell in a private tmux server, 100 columns by 50 lines."""

    def __init__(self, width=100, height=50):
        self.socket = "sg-test-" + uuid.uuid4().hex[:10]
        self.dir = tempfile.mkdtemp(prefix="sg-term-")
        try:
            self._tmux("new-session", "-d", "-x", str(width), "-y", str(height),
                       "env -u NO_COLOR TERM=xterm-256color bash --norc --noprofile")
            self._tmux("set-option", "-g", "remain-on-exit", "on")
            self.socket_path = self._tmux("display-message", "-p", "#{socket_path}").strip()
            self.wait_for(lambda screen: "$" in screen or "#" in screen)
        except BaseException:
            self.close()
            raise

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              stdout=subprocess.PIPE, text=True).stdout

    def close(self):
        # The wrapper goes first, so that it writes nothing more here once
        # its program has ended with the terminal.
        for name in ("wrapper-pid", "pid"):
            try:
                with open(self.path(name)) as pid_file:
                    os.kill(int(pid_file.read()), signal.SIGKILL)
            except (OSError, ValueError):
                pass
        self.hang_up()
        # The server does not always remove its socket when it is killed.
        if getattr(self, "socket_path", None) and os.path.exists(self.socket_path):
            os.unlink(self.socket_path)
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def start_program(self, env="", ignore_hangup=False, launcher="", arguments=""):
        """Starts the program (after `launcher`, and with `arguments`, as
        shell words) in the foreground, from a wrapper that records the
        terminal modes before and after it, its pid and exit status. The
        wrapper is a shell without job control: unlike an interactive shell,
        it does not repair the terminal after the program."""
        wrapper = self.path("run.sh")
        with open(wrapper, "w") as script:
            script.write(
                f"cd {shlex.quote(self.dir)}\n"
                "echo $$ > wrapper-pid\n"
                + ("trap '' HUP\n" if ignore_hangup else "")
                + "trap true INT QUIT TERM\n"
                "stty -g > modes-before\n"
                f"env {env} bash -c 'echo $$ > pid; exec {launcher} \"$0\" {arguments}' "
                f"{shlex.quote(os.path.abspath(PROGRAM))}\n"
                "echo $? > status\n"
                "stty -g > modes-after\n"
                "echo; echo PROGRAM-ENDED\n")
        self.keys(f"clear; bash {shlex.quote(wrapper)}", "Enter")

    def pid(self):
        def recorded():
            try:
                with open(self.path("pid")) as pid_file:
                    return int(pid_file.read())
            except (OSError, ValueError):
                return None
        return wait_until(recorded, what="the program's start")

    def hang_up(self):
        """Closes the terminal under the program (its files stay)."""
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)

    def status(self, timeout=10.0):
        """The program's exit status, once the wrapper has recorded it and
        the modes after it (its last file)."""
        def recorded():
            try:
                with open(self.path("status")) as status_file:
                    status = status_file.read().strip()
                return status if os.path.exists(self.path("modes-after")) else None
            except OSError:
                return None
        return int(wait_until(recorded, timeout, "the program's end"))

    def wait_for_end(self, timeout=10.0):
        """Waits for the program to end; returns (status, modes kept)."""
        self.wait_for(lambda screen: "PROGRAM-ENDED" in screen, timeout, colours=False)
        with open(self.path("status")) as status_file:
            status = int(status_file.read())
        with open(self.path("modes-before")) as before, open(self.path("modes-after")) as after:
            return status, before.read() == after.read()

    def wait_for_prompt(self):
        """Waits until the shell shows its prompt on the last line, ready to
        read a command (what is typed before that may be lost)."""
        def prompt_shown(screen):
            lines = [line for line in plain(screen).split("\n") if line.strip()]
            return bool(lines) and lines[-1].startswith("bash-") and lines[-1].rstrip()[-1] in "#$"
        self.wait_for(prompt_shown, colours=False)

    def write_behind(self, text):
        """Writes `text` to the terminal as another program would."""
        tty = self._tmux("display-message", "-p", "#{pane_tty}").strip()
        with open(tty, "w") as terminal:
            terminal.write(text)

    def wait_for_line_mode(self):
        """Waits until the terminal echoes and edits lines, as the program
        sets it for a line of input."""
        tty = self._tmux("display-message", "-p", "#{pane_tty}").strip()

        def line_mode():
            modes = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True,
                                   text=True).stdout.split()
            return "icanon" in modes and "echo" in modes
        wait_until(line_mode, what="line mode")

    def resize(self, width, height):
        self._tmux("resize-window", "-x", str(width), "-y", str(height))

    def keys(self, *keys):
        self._tmux("send-keys", *keys)

    def type_lines(self, lines):
        """Types each line and Enter, all in one go."""
        keys = []
        for line in lines:
            keys += [line, "Enter"]
        self.keys(*keys)

    def text(self, text):
        self._tmux("send-keys", "-l", text)

    def screen(self, colours=True):
        """The screen as tmux shows it, with the trailing spaces the program
        wrote kept (-N)."""
        args = ["capture-pane", "-p", "-N"] + (["-e"] if colours else [])
        return self._tmux(*args)

    def wait_for(self, predicate, timeout=10.0, colours=True):
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen(colours)
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("screen never reached the state; it shows:\n"
                                     + plain(screen))
            time.sleep(0.02)


MENU_LINES = MENU.split("\n")[:-1]  # exactly as written, trailing spaces too
ENTRY_LINE = {n: 6 + 2 * (n - 1) for n in range(1, 7)}
PAUSE_PROMPT = "Press any key to continue . . ."


def menu_lines(entry=None):
    """The menu's lines, with the text mark before `entry`, if any."""
    lines = list(MENU_LINES)
    if entry is not None:
        line = lines[ENTRY_LINE[entry]]
        lines[ENTRY_LINE[entry]] = line[:25] + ">" + line[26:]
    return lines


def menu_with(entry, trailing_spaces=True, style="cyan"):
    """A predicate: the screen shows the menu, with only `entry` told apart
    by `style`: "cyan", "reverse" (video) or "mark" (in the text). Without
    `trailing_spaces` lines compare without them (a console's screen cannot
    tell a written space from an empty cell)."""
    expected = menu_lines(entry if style == "mark" else None)
    highlighted = [ENTRY_LINE[entry]]

    def shows(screen):
        lines = plain(screen).split("\n")
        wanted = expected
        if not trailing_spaces:
            lines = [line.rstrip() for line in lines]
            wanted = [line.rstrip() for line in expected]
        return (lines[:len(wanted)] == wanted
                and cyan_lines(screen) == (highlighted if style == "cyan" else [])
                and reverse_lines(screen) == (highlighted if style == "reverse" else [])
                and marked_lines(screen) == (highlighted if style == "mark" else []))
    return shows


def showing(text):
    return lambda screen: text in plain(screen)


def kill_if_alive(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def process_cpu_seconds(pid):
    """Processor time of all the threads of a process."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total / 1e9


class TerminalTestCase(unittest.TestCase):
    """A test case whose `terminal` is made when a test first uses it;
    fresh_terminal() gives a test (or each of its subtests) a new one."""
    HEIGHT = 50
    _terminal = None

    @property
    def terminal(self):
        if self._terminal is None:
            self.fresh_terminal()
        return self._terminal

    def fresh_terminal(self, height=None, width=100):
        self._terminal = Terminal(width=width, height=height or self.HEIGHT)
        self.addCleanup(self._terminal.close)
        return self._terminal

    def start(self, env=""):
        self.terminal.start_program(env)
        return self.terminal.wait_for(menu_with(1))

    def assert_ended_by(self, signal_number):
        """The program died of the signal and gave the terminal its modes back."""
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 128 + signal_number)
        self.assertTrue(same_modes, "the terminal modes differ from those before the program")

    def check_echo(self, screen, sample, trailing_spaces=True):
        """Every line of the script is on screen below the announcement, in
        cyan, and so is the pause prompt after it; the dialogue above is not."""
        lines = plain(screen).split("\n")
        cyan = set(cyan_lines(screen))
        start = lines.index("now generate your script...") + 3
        script_lines = golden(sample)[:-1].split("\n")
        echoed = lines[start:start + len(script_lines)]
        if not trailing_spaces:
            echoed = [line.rstrip() for line in echoed]
            script_lines = [line.rstrip() for line in script_lines]
        self.assertEqual(echoed, script_lines)
        for number in range(start, start + len(script_lines)):
            if lines[number].strip():
                self.assertIn(number, cyan, lines[number])
        self.assertEqual(lines[start + len(script_lines)].rstrip(), PAUSE_PROMPT)
        self.assertIn(start + len(script_lines), cyan)
        self.assertFalse(any(n < start for n in cyan if n > ENTRY_LINE[6]))
