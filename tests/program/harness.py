"""Helpers for running the built script-generator: in stream mode through
pipes, and in a real terminal inside a private tmux server."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest
import uuid

PROGRAM = os.environ.get("SCRIPT_GENERATOR", os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "script-generator"))
# The Windows build runs under Wine; its text ends lines with CR LF.
WINDOWS = os.environ.get("SCRIPT_GENERATOR_PLATFORM") == "windows"
COMMAND = ["wine", PROGRAM] if WINDOWS else [PROGRAM]
posix_only = unittest.skipIf(WINDOWS, "a POSIX system's behaviour")
# The system's message for ERROR_ACCESS_DENIED as Wine words it (Windows
# itself says "Access is denied.").
ACCESS_DENIED = "Access denied."


def text_of(data):
    """Bytes the program wrote, as text with line feeds for line ends. The
    Windows build's lines must all end with carriage return and line feed."""
    text = data.decode("latin-1")
    if WINDOWS:
        if "\n" in text.replace("\r\n", ""):
            raise AssertionError("a line ends without a carriage return: " + repr(text[-200:]))
        text = text.replace("\r\n", "\n")
    return text


def read_script(path):
    with open(path, "rb") as script:
        return text_of(script.read())

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")
with open(os.path.join(GOLDEN, "menu.txt"), newline="") as menu_file:
    MENU = menu_file.read()
PAUSE = "Press any key to continue . . .\n"

UP = b"\x1b[A"
DOWN = b"\x1b[B"
BACK = b"\x7f"


def run_program(data=b"", cwd=None, env=None, timeout=60, preexec_fn=None, stdin=None,
                stdout=subprocess.PIPE, prefix=()):
    """Runs the program (after the command words `prefix`, if any) with `data`
    or the file `stdin` as its standard input; returns the CompletedProcess."""
    full_env = dict(os.environ)
    full_env.pop("NO_COLOR", None)
    if env:
        full_env.update(env)
    return subprocess.run([*prefix, *COMMAND], input=None if stdin is not None else data,
                          stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, cwd=cwd,
                          env=full_env, timeout=timeout, preexec_fn=preexec_fn)


def run_stream(data, cwd=None, env=None, timeout=60, preexec_fn=None):
    """Runs the program with `data` as its standard input and returns
    (exit status, standard output as text)."""
    result = run_program(data, cwd=cwd, env=env, timeout=timeout, preexec_fn=preexec_fn)
    return result.returncode, text_of(result.stdout)


def temporary_directory(test, prefix="sg-"):
    """A new directory that is removed when `test` ends, pass or fail."""
    directory = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, directory, ignore_errors=True)
    return directory


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cyan_lines(screen):
    """Line numbers of a `capture-pane -e` screen whose text shows in cyan."""
    found = []
    cyan = False
    for number, line in enumerate(screen.split("\n")):
        at = 0
        coloured_text = False
        for match in SGR.finditer(line):
            if cyan and line[at:match.start()].strip():
                coloured_text = True
            params = match.group(1).split(";")
            if "36" in params:
                cyan = True
            elif params in ([""], ["0"], ["39"]):
                cyan = False
            at = match.end()
        if cyan and line[at:].strip():
            coloured_text = True
        if coloured_text:
            found.append(number)
    return found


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
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       stderr=subprocess.DEVNULL)
        # The server does not always remove its socket when it is killed.
        if getattr(self, "socket_path", None) and os.path.exists(self.socket_path):
            os.unlink(self.socket_path)
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def start_program(self, env="", ignore_hangup=False, launcher=""):
        """Starts the program in the foreground, from a wrapper that records
        the terminal modes before and after it, its pid and exit status. The
        wrapper is a shell without job control: unlike an interactive shell,
        it does not repair the terminal after the program."""
        wrapper = self.path("run.sh")
        with open(wrapper, "w") as script:
            script.write(
                ("trap '' HUP\n" if ignore_hangup else "")
                + "trap true INT QUIT TERM\n"
                f"cd {shlex.quote(self.dir)}\n"
                "stty -g > modes-before\n"
                f"env {env} bash -c 'echo $$ > pid; exec {launcher} \"$0\"' "
                f"{shlex.quote(os.path.abspath(PROGRAM))}\n"
                "echo $? > status\n"
                "stty -g > modes-after\n"
                "echo; echo PROGRAM-ENDED\n")
        self.keys(f"clear; bash {shlex.quote(wrapper)}", "Enter")

    def pid(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                with open(self.path("pid")) as pid_file:
                    return int(pid_file.read())
            except (OSError, ValueError):
                time.sleep(0.02)
        raise AssertionError("the program did not start")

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


# The questions of each generator: (prompt, failure message, or None for the
# name question), its header title and whether it takes one character first.
ACTOR_QUESTIONS = [
    ("give me key id to create actor", "fatal error"),
    ("give me key id to delete actor", "fatal error"),
    ("Give me Actor Name Max 15 char (from A to Z)", None),
    ("you want more Actor creates?", "fatal error")]
GENERATORS = {
    1: dict(title="gen script > for actor create", discard=False, questions=ACTOR_QUESTIONS),
    2: dict(title="gen script > for car create", discard=True, questions=[
        ("Give me key id to create car", "fatal error key id"),
        ("give me key id to delete car", "fatal error key id"),
        ("give me car name max 15 char (from A to Z)", None),
        ("you want more car creates?  use number", "fatal error")]),
    3: dict(title=None, discard=True, questions=[
        ("give me key id to weapon giver", "fatal error"),
        ("give me weapon id use number", "fatal error")]),
    4: dict(title="gen script > for actor create", discard=True, questions=ACTOR_QUESTIONS),
}
SEPARATOR = "-" * 31


def choose(entry):
    """Keys that move from entry 1 to `entry` and choose it, and the menus
    the program draws for them: at start, after each move, and after the
    line that follows Backspace."""
    return DOWN * (entry - 1) + BACK, MENU * (entry + 1)


def dialogue(entry, accepted, echoed=None):
    """What a generator writes: the header, then the prompts of the first
    `accepted` questions with their "ok"; then, when a question is left, its
    prompt and failure message; otherwise the announcement and `echoed`."""
    generator = GENERATORS[entry]
    text = ""
    if generator["title"]:
        text += SEPARATOR + "\n" + generator["title"] + "\n" + SEPARATOR + "\n\n"
    questions = generator["questions"]
    for prompt, _ in questions[:accepted]:
        text += prompt + "\nok\n\n"
    if accepted < len(questions):
        prompt, failure = questions[accepted]
        return text + prompt + "\n" + failure + "\n" + PAUSE
    return text + "now generate your script...\n\n\n" + echoed + PAUSE


def golden(name):
    with open(os.path.join(GOLDEN, name + ".txt"), newline="") as sample:
        return sample.read()
