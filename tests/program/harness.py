"""Helpers for running the built script-generator: in stream mode through
pipes, what it writes, and the files it leaves."""

import atexit
import glob
import os
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.environ.get("SCRIPT_GENERATOR", os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "script-generator"))
# The Windows build runs under Wine; its text ends lines with CR LF.
WINDOWS = os.environ.get("SCRIPT_GENERATOR_PLATFORM") == "windows"
# The program as the tests that fake system calls through LD_PRELOAD run it:
# the one built for them where the program itself is linked whole.
INTERPOSABLE = os.environ.get("SCRIPT_GENERATOR_INTERPOSABLE", PROGRAM)
COMMAND = ["wine", PROGRAM] if WINDOWS else [PROGRAM]
BUILD = os.environ.get("SCRIPT_GENERATOR_BUILD", os.path.dirname(PROGRAM))
posix_only = unittest.skipIf(WINDOWS, "a POSIX system's behaviour")
windows_only = unittest.skipUnless(WINDOWS, "the Windows build's behaviour")
# Files given to other users and runs as another user need root.
needs_root = unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0,
                                 "needs root: it gives files to other users or runs as one")
# The suite's own home, and each test's own state folder, so that no run
# keeps answers (or anything else) in the user's folders, and no test sees
# the answers another kept; removed when the test (the suite) ends, however
# it ends.
SUITE_FOLDER = tempfile.mkdtemp(prefix="sg-suite-")
atexit.register(shutil.rmtree, SUITE_FOLDER, True)
os.environ["HOME"] = os.path.join(SUITE_FOLDER, "home")
os.mkdir(os.environ["HOME"])
# The shells of the test terminals keep no history: one written as a shell
# ends could come after the suite's folder is gone.
os.environ["HISTFILE"] = os.devnull
_run_test = unittest.TestCase.run


def _run_in_own_state_folder(test, result=None):
    state = tempfile.mkdtemp(prefix="state-", dir=SUITE_FOLDER)
    os.environ["XDG_STATE_HOME"] = state
    if WINDOWS:
        forget_kept_answers_under_wine()
    try:
        return _run_test(test, result)
    finally:
        shutil.rmtree(state, ignore_errors=True)


unittest.TestCase.run = _run_in_own_state_folder
os.environ["XDG_STATE_HOME"] = os.path.join(SUITE_FOLDER, "state")
os.mkdir(os.environ["XDG_STATE_HOME"])


def forget_kept_answers_under_wine():
    """Wine sets LOCALAPPDATA itself, to a folder in the test's own prefix:
    the answers kept there go before each run, as XDG_STATE_HOME's do."""
    pattern = os.path.join(os.environ.get("WINEPREFIX", ""), "drive_c", "users", "*", "AppData",
                           "Local", "script-generator")
    for folder in glob.glob(pattern):
        if os.path.isdir(folder):
            shutil.rmtree(folder, ignore_errors=True)
        else:
            os.remove(folder)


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


def as_written(text):
    """Text as the program writes it, with the platform's line ends."""
    return text.replace("\n", "\r\n").encode() if WINDOWS else text.encode()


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
                stdout=subprocess.PIPE, prefix=(), arguments=()):
    """Runs the program (after the command words `prefix`, if any, and with
    `arguments`) with `data` or the file `stdin` as its standard input;
    returns the CompletedProcess. Answers kept by an earlier run are seen
    only where `env` names the same XDG_STATE_HOME."""
    full_env = dict(os.environ)
    full_env.pop("NO_COLOR", None)
    # Each run as a user who has kept no answers yet, unless the test says
    # where they are kept.
    full_env["XDG_STATE_HOME"] = tempfile.mkdtemp(prefix="run-", dir=os.environ["XDG_STATE_HOME"])
    if WINDOWS and not (env and "XDG_STATE_HOME" in env):
        forget_kept_answers_under_wine()
    if env:
        full_env.update(env)
    for attempt in (1, 2):
        if attempt == 2 and hasattr(stdin, "seek"):
            stdin.seek(0)
        command = [INTERPOSABLE] if env and "LD_PRELOAD" in env else COMMAND
        result = subprocess.run([*prefix, *command, *arguments],
                                input=None if stdin is not None else data, stdin=stdin,
                                stdout=stdout, stderr=subprocess.PIPE, cwd=cwd, env=full_env,
                                timeout=timeout, preexec_fn=preexec_fn)
        if attempt == 2 or not wine_failed_to_start(result):
            break
        print(f"Wine failed to start {arguments!r} once; started again", file=sys.stderr)
    check_wine_started(result)
    if WINDOWS and result.returncode not in (0, 1, 2):
        # No status of the program's own: Wine's, or a crash. What it said
        # goes to the suite's standard error, for whoever reads the failure.
        print(f"Wine ended {arguments!r} with status {result.returncode}: "
              f"{result.stderr[-2000:]!r}", file=sys.stderr)
    return result


def kept_answers_file(state, name):
    """Where the answers kept for the generator `name` are, for runs given
    XDG_STATE_HOME=`state` (under Wine, in the prefix's LOCALAPPDATA)."""
    if not WINDOWS:
        return os.path.join(state, "script-generator", "answers", name + ".toml")
    local = glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                                   "Local"))
    return os.path.join(local[0], "script-generator", "answers", name + ".toml")


def beside_the_script(calls):
    """The traced calls less those on the kept answers' folder (its path as
    it is, or as strace -xx writes it): the calls on the script's files."""
    state = os.environ["XDG_STATE_HOME"]
    hexed = "".join(f"\\x{byte:02x}" for byte in state.encode())
    return [line for line in calls if state not in line and hexed not in line]


def wine_failed_to_start(result):
    """The program never ends with status 1 without a word on standard
    output or standard error; under Wine, such an ending is Wine's, which
    failed to start it (seen now and then under a full test run's load, never
    in a thousand starts alone)."""
    return WINDOWS and result.returncode == 1 and result.stdout == b"" and result.stderr == b""


def check_wine_started(result):
    """Wine's failure to start the program said as such, so that it is not
    taken for the program's; a run is started again once only."""
    if wine_failed_to_start(result):
        raise AssertionError("Wine ended the run with status 1 and no output twice: Wine failed "
                             "to start the program (not a failure of the program's)")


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


# Each generator's sample: its golden file and the answers that make it.
SAMPLES = {1: ("actor_spawner", ["66", "67", "ABCD", "2"]),
           2: ("vehicle_spawner", ["66", "67", "ABCD", "2"]),
           3: ("weapon_giver", ["66", "24"]),
           4: ("guard_group", ["66", "67", "ABCD", "2"])}

# The script file a test puts in place before the program runs.
EARLIER = "an earlier script\n"


def write_text(path, text):
    """Writes a file as the platform's text, with its line ends."""
    with open(path, "w", newline="\r\n" if WINDOWS else "\n") as written:
        written.write(text)


def write_generator(folder, name, text):
    """Writes the generator file `name` (text in UTF-8, or bytes as they
    are) into `folder`, made if need be; returns the folder."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as file:
        file.write(text if isinstance(text, bytes) else text.encode())
    return folder


# A generator whose script, answered 65535, is 65535 bytes of x and then an
# e with an accent: read back 64 KiB at a time, its two bytes fall in two
# blocks.
LONG_LINE_GENERATOR = ('name = "long"\ntitle = "t"\nsummary = "s"\n'
                       'template = "{{#N}}x{{/N}}\u00e9!\\n"\n'
                       '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n?"\n')


def limited_file_size(limit):
    """For preexec_fn: files may grow to `limit` bytes; SIGXFSZ ignored."""
    def apply():
        import resource
        import signal
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


def status_after(output):
    """The status a run in stream mode ends with: 1 when a script of it could
    not be written, else 0."""
    return 1 if re.search(r"(?m)^cannot write .*: ", output) else 0


def failure_output(reason, name="gen_script-1.txt"):
    """The whole stream-mode transcript of entry 1 answered 66 67 ABCD 2 when
    the script file cannot be written for `reason`."""
    return (MENU * 2 + dialogue(1, 4, "").replace(
        "\n\n\nPress", f"\n\n\ncannot write {name}: {reason}\nPress") + MENU)


def run_traced(test, calls, data, cwd, args_before=(), arguments=(), **options):
    """Runs the program (with `arguments`) under strace (with `args_before`),
    tracing `calls`; returns the traced lines without their pids, and the
    CompletedProcess."""
    trace = os.path.join(cwd, "..trace")
    test.addCleanup(lambda: os.path.exists(trace) and os.unlink(trace))
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")  # no leak check under strace
    given = options.pop("env", {})
    env.update(given)
    command = [INTERPOSABLE] if "LD_PRELOAD" in given else COMMAND
    result = subprocess.run(["strace", "-f", *args_before, "-e", "trace=" + calls, "-o", trace,
                             *command, *arguments],
                            input=data, capture_output=True, cwd=cwd, timeout=60, env=env,
                            **options)
    with open(trace) as lines:
        traced = [re.sub(r"^\d+\s+", "", line) for line in lines]
    return traced, result


def serve_named_pipe(test, path, milliseconds):
    """A Windows named pipe at `path` that serves one client for
    `milliseconds` and sends nothing, listening once this returns; ended
    with `test`."""
    server = subprocess.Popen(["wine", os.environ["SCRIPT_GENERATOR_PIPE_SERVER"], path,
                               str(milliseconds)], stdout=subprocess.PIPE)
    test.addCleanup(server.wait)
    test.addCleanup(server.kill)
    test.assertEqual(server.stdout.readline().strip(), b"listening")
    server.stdout.close()


def read_until(stream, text, timeout=10.0):
    """Reads a process's output until `text` has come; returns all of it."""
    data = b""
    deadline = time.monotonic() + timeout
    while text not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise AssertionError(f"never saw {text!r}; got {data[-300:]!r}")
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            raise AssertionError(f"output ended before {text!r}; got {data[-300:]!r}")
        data += chunk
    return data


def wait_for_temporary_file(directory, size=1 << 20, timeout=20):
    """Waits until the program's temporary file in `directory` holds more
    than `size` bytes: it is in the middle of writing a script."""
    def grown():
        for name in os.listdir(directory):
            if name.endswith(".tmp"):
                try:
                    return os.path.getsize(os.path.join(directory, name)) > size
                except OSError:
                    pass
        return False
    wait_until(grown, timeout, f"a temporary file over {size} bytes")


def wait_until(condition, timeout=10.0, what="the condition"):
    """Polls `condition` until it returns something true, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        found = condition()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} never came about")
        time.sleep(0.01)


def small_file_system(test, size="1m"):
    """A new tmpfs of `size`, unmounted and removed when `test` ends; the
    test is skipped where nothing can be mounted."""
    directory = temporary_directory(test, "sg-small-")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", directory],
                      stderr=subprocess.DEVNULL).returncode != 0:
        test.skipTest("cannot mount a small file system here")
    test.addCleanup(subprocess.run, ["umount", directory])
    return directory


class PeakUsage:
    """Watches how much of a file system is used, from start() to stop()."""

    def __init__(self, directory):
        import threading
        self.directory = directory
        self.peak = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch)

    def _watch(self):
        while not self._stop.is_set():
            usage = os.statvfs(self.directory)
            self.peak = max(self.peak, (usage.f_blocks - usage.f_bfree) * usage.f_frsize)
            time.sleep(0.001)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exception):
        self._stop.set()
        self._thread.join()


def reachable_directory(test, prefix="sg-shared-"):
    """A new directory that every user may reach (TMPDIR may be private to
    its owner), removed when `test` ends."""
    directory = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
    test.addCleanup(shutil.rmtree, directory, ignore_errors=True)
    os.chmod(directory, 0o755)
    return directory


COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                          "completion", "script-generator")


def complete(script, program_folder, line, cwd=None):
    """What bash completion offers for the last word of `line` (typed in
    `cwd`)."""
    words = line.split(" ")
    command = (f"source {shlex.quote(script)}; COMP_WORDS=({' '.join(map(shlex.quote, words))});"
               f" COMP_CWORD={len(words) - 1}; _script_generator;"
               ' printf "%s\\n" "${COMPREPLY[@]}"')
    result = subprocess.run(["bash", "--norc", "-c", command], capture_output=True, text=True,
                            check=True, cwd=cwd,
                            env=dict(os.environ, PATH=program_folder + ":" + os.environ["PATH"]))
    return [word for word in result.stdout.split("\n") if word]
