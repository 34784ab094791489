"""Arguments: the menu's options, the generators with their answers, help,
keys and bash completion."""

import os
import pwd
import re
import shlex
import shutil
import stat
import subprocess
import tempfile
import unittest

from harness import (ACCESS_DENIED, COMMAND, COMPLETION, EARLIER, GENERATORS, MENU,
                     PAUSE, PROGRAM, SAMPLES, WINDOWS, complete, dialogue, failure_output, golden,
                     kept_answers_file, needs_root, posix_only, read_script, run_program,
                     run_traced, temporary_directory, text_of, write_generator, write_text)
from screens import TerminalTestCase, plain, showing


def run(*args):
    """Runs the program with `args`; returns the result, with its output as
    text, and what it left in its directory."""
    with tempfile.TemporaryDirectory(prefix="sg-args-") as directory:
        result = subprocess.run([*COMMAND, *args], input=b"\x7f\n66 67 ABCD 1\n",
                                capture_output=True, cwd=directory, timeout=30)
        result.stdout = text_of(result.stdout)
        result.stderr = text_of(result.stderr)
        return result, os.listdir(directory)


class CommandLineTest(unittest.TestCase):
    @posix_only
    @unittest.skipUnless(shutil.which("strace"), "strace is not installed")
    def test_each_problem_is_one_write_so_that_lines_never_interleave(self):
        folder = temporary_directory(self)
        os.mkdir(os.path.join(folder, "gen_script-1.txt"))  # a folder in the way
        for arguments, status in [(["actor", "66", "67", "ABCD", "x"], 2),
                                  (["weapon", "66", "24"], 1)]:
            with self.subTest(arguments=arguments):
                calls, result = run_traced(self, "write", b"", folder, arguments=arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                to_error = [call for call in calls if call.startswith("write(2,")]
                self.assertEqual(len(to_error), 1, calls)
                self.assertTrue(result.stderr.startswith(b"script-generator: "), result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)

    def test_a_refusal_that_asks_takes_no_second_mark(self):
        # (arguments, the whole line said)
        for arguments, said in [
                (["actor", "COUNTT=3", "66", "67", "ABCD"],
                 "script-generator: actor: no answer named 'COUNTT'; did you mean COUNT? "
                 "(see 'script-generator actor --help')"),
                (["--lits"], "script-generator: unknown argument '--lits'; "
                 "see 'script-generator --help'")]:
            with self.subTest(arguments=arguments):
                result = run_program(arguments=arguments, cwd=temporary_directory(self))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(text_of(result.stderr), said + "\n")

    def test_help(self):
        # --help fits a terminal of 24 rows: the usage and the menu's keys,
        # and where the rest is.
        result, files = run("--help")
        self.assertEqual((result.returncode, result.stderr, files), (0, "", []))
        self.assertLessEqual(len(result.stdout.split("\n")) - 1, 23)
        for needed in ("Usage: script-generator", "Up and Down", "Backspace", "gen_script-1.txt",
                       "actor, vehicle, weapon and guard", "--help --verbose", "--version"):
            self.assertIn(needed, result.stdout)
        self.assertNotIn("NO_COLOR", result.stdout)
        # The usage's notes stand in one column.
        usage = result.stdout.split("\n\n")[0].split("\n")
        notes = {line.index("the menu") if "the menu" in line else line.index("what it asks")
                 for line in usage if "the menu" in line or "what it asks" in line}
        self.assertEqual(notes, {50})
        # All of it one switch away, in either order and spelling.
        for words in (["--help", "--verbose"], ["-v", "--help"]):
            result, files = run(*words)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = result.stdout
        for needed in ("Usage: script-generator", "Up and Down", "Backspace",
                       "gen_script-1.txt", "standard input is not a terminal", "NO_COLOR",
                       "--version", "--generators DIR"):
            self.assertIn(needed, text)
        for words, said in [(["--help", "-v", "-o", "x"], "option '-o' does not go with '--help'"),
                            (["--help", "-v", "--defaults"],
                             "option '--defaults' does not go with '--help'")]:
            result, _ = run(*words)
            self.assertEqual((result.returncode, result.stdout), (2, ""))
            self.assertIn(said, result.stderr)
        # Every kind a generator file's question may be, as the file's own
        # refusal of an unknown kind lists them.
        self.assertIn("questions of the kinds\nkey, number, name, count, choice, yes-no, "
                      "decimal and text, each", text)

    def test_version(self):
        result, files = run("--version")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.split("\n")
        self.assertEqual(lines[0], "script-generator "
                         + os.environ.get("SCRIPT_GENERATOR_VERSION", lines[0].split(" ")[-1]))
        self.assertRegex(lines[0], r"^script-generator \d+\.\d+\.\d+$")
        # The changelog that the package installs says what this version changed.
        changelog = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                                 "debian", "changelog")
        with open(changelog) as entries:
            self.assertEqual(entries.readline().split(" ")[:2],
                             ["script-generator", f"({lines[0].split(' ')[-1]})"])
        self.assertTrue(lines[1].startswith("Copyright"))
        self.assertEqual(files, [])

    def test_text_that_cannot_be_written_is_a_failure(self):
        # (case, how standard output is made): a full device, a closed pipe
        def full():
            return open("/dev/full", "wb")

        def closed_pipe():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return os.fdopen(write_end, "wb")
        for option in ("--help", "--keys", "--version"):
            for name, make_output in (("full device", full), ("closed pipe", closed_pipe)):
                with self.subTest(option=option, output=name):
                    output = make_output()
                    with output:
                        result = subprocess.run([*COMMAND, option], stdout=output,
                                                stderr=subprocess.PIPE, timeout=30)
                    self.assertEqual(result.returncode, 1)
                    errors = text_of(result.stderr).split("\n")
                    self.assertTrue(errors[-2].startswith("script-generator: write error: "),
                                    errors)

    def test_other_arguments_fail_without_doing_anything(self):
        for args in (["-h"], ["--bogus"], ["x"], ["--help", "extra"], ["--version", "-v"], [""]):
            with self.subTest(args=args):
                result, files = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                errors = result.stderr.split("\n")
                self.assertEqual(len(errors), 2)  # one line, then the final newline
                self.assertEqual(errors[1], "")
                self.assertIn(f"'{args[-1]}'", errors[0])
                self.assertIn("--help", errors[0])
                self.assertEqual(files, [])


MANUAL_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                             "script-generator.1.in")


def manual_section(text, name):
    """The lines of a manual section, from its heading to the next one."""
    lines = text.split("\n")
    start = lines.index(f".SH {name}") + 1
    end = next(n for n in range(start, len(lines)) if lines[n].startswith(".SH "))
    return lines[start:end]


NAMES = {1: "actor", 2: "vehicle", 3: "weapon", 4: "guard"}


class GeneratorsFromTheCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.directory = temporary_directory(self, "sg-cli-")
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def run_here(self, *args, data=b"", env=None):
        result = run_program(data, cwd=self.directory, arguments=args, env=env)
        return result.returncode, text_of(result.stdout), text_of(result.stderr)

    def test_names_beyond_ascii_are_the_same_on_both_builds(self):
        # The arguments in UTF-8 (as UTF-16 on Windows), kept in UTF-8: the
        # file's name and the model name alike, and the same limit in bytes.
        utf8 = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        status, _, errors = self.run_here("actor", "B", "C", "\u03a9\u00e9", "2", "-o",
                                          "\u03a9\u00e9.txt", env=utf8)
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(os.listdir(self.directory), ["\u03a9\u00e9.txt"])
        with open(os.path.join(self.directory, "\u03a9\u00e9.txt"), "rb") as script:
            self.assertIn("model.load(#\u03a9\u00e9)".encode(), script.read())
        status, _, errors = self.run_here("actor", "B", "C", "\u00c4" * 8, "2", env=utf8)
        self.assertEqual(status, 2)
        self.assertIn("MODEL '" + "\u00c4" * 8 + "' is longer than 15 bytes",
                      errors.encode("latin-1").decode("utf-8"))

    def test_each_sample_with_its_answers(self):
        for entry, (sample, answers) in SAMPLES.items():
            with self.subTest(sample):
                status, output, errors = self.run_here(NAMES[entry], *answers)
                self.assertEqual((status, output, errors), (0, "", ""))
                self.assertEqual(read_script(self.path), golden(sample))
                self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    def test_keys_by_name_or_id(self):
        # (key argument, the id written)
        cases = [("B", 66), ("b", 66), ("F5", 116), ("Num 0", 96), ("num0", 96),
                 ("Page Up", 33), ("pageup", 33), ("Esc", 27), ("5", 5), ("-7", -7),
                 ("+66", 66), ("2147483647", 2147483647)]
        for key, code in cases:
            with self.subTest(key=key):
                status, _, errors = self.run_here("weapon", key, "24")
                self.assertEqual((status, errors), (0, ""))
                self.assertIn(f"         0AB0:   is_key_pressed {code}\n", read_script(self.path))

    def test_output_options(self):
        # (arguments around the answers, the file written)
        answers = ["66", "67", "ABCD", "2"]
        cases = [(["-o", "a.txt"], "a.txt"), (["--output", "b.txt"], "b.txt"),
                 (["--output=c.txt"], "c.txt"), (["--", "-o", "d.txt"], None)]
        for before, written in cases:
            with self.subTest(before=before):
                if written is None:  # after --, "-o" is an answer, and one too many
                    status, _, errors = self.run_here("actor", *answers, *before)
                    self.assertEqual(status, 2, errors)
                    continue
                status, _, _ = self.run_here(*before, "actor", *answers)
                self.assertEqual(status, 0)
                self.assertEqual(read_script(os.path.join(self.directory, written)),
                                 golden("actor_spawner"))
        self.assertNotIn("gen_script-1.txt", os.listdir(self.directory))

    def test_script_to_standard_output(self):
        status, output, errors = self.run_here("guard", "66", "67", "ABCD", "2", "-o", "-")
        self.assertEqual((status, output, errors), (0, golden("guard_group"), ""))
        self.assertEqual(os.listdir(self.directory), [])

    def test_refusals(self):
        see = "; see 'script-generator {}'"
        # (arguments, message before the pointer to help, help)
        cases = [
            (["actor", "66", "nokey", "ABCD", "2"],
             "actor: DELETE-KEY 'nokey' is not a key id or key name (script-generator --keys "
             "lists them)", "actor --help"),
            (["actor", "0", "67", "ABCD", "2"],
             "actor: CREATE-KEY '0' is not a key id or key name", "actor --help"),
            (["vehicle", "66", "67", "ABCD", "0"],
             "vehicle: COUNT '0' is not a whole number other than 0 that fits a 32-bit int",
             "vehicle --help"),
            (["weapon", "66", "2147483648"],
             "weapon: WEAPON '2147483648' is not a whole number other than 0 that fits a "
             "32-bit int", "weapon --help"),
            (["weapon", "66", "12abc"],
             "weapon: WEAPON '12abc' is not a whole number other than 0 that fits a 32-bit int",
             "weapon --help"),
            (["guard", "66", "67", "ABCDEFGHIJKLMNOP", "2"],
             "guard: MODEL 'ABCDEFGHIJKLMNOP' is longer than 15 bytes", "guard --help"),
            (["guard", "66", "67", "A B", "2"],
             "guard: MODEL 'A B' is not a model name (one word)", "guard --help"),
            (["actor", "66", "67", "ABCD"], "actor: COUNT is missing", "actor --help"),
            (["weapon", "66", "24", "25"], "weapon: unexpected argument '25'", "weapon --help"),
            (["tank", "1"], "unknown argument 'tank'", "--help"),
            (["weapon", "66", "24", "-o"], "option '-o' needs a file", "--help"),
            (["weapon", "66", "24", "--output="], "option '--output=' needs a file", "--help"),
            (["weapon", "66", "24", "--bogus"], "unknown argument '--bogus'", "--help"),
            (["-o", "-"], "the menu needs a file to write, not '-'", "--help"),
        ]
        self.write_earlier()
        for args, message, help_words in cases:
            with self.subTest(args=args):
                status, output, errors = self.run_here(*args)
                self.assertEqual((status, output), (2, ""))
                self.assertEqual(errors.split("\n")[-2:],
                                 ["script-generator: " + message + see.format(help_words), ""])
                self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
                self.assertEqual(read_script(self.path), EARLIER)

    def write_earlier(self):
        write_text(self.path, EARLIER)

    def test_failed_write(self):
        os.mkdir(os.path.join(self.directory, "folder"))
        reason = ACCESS_DENIED if WINDOWS else "Is a directory"
        status, output, errors = self.run_here("weapon", "66", "24", "-o", "folder")
        self.assertEqual((status, output), (1, ""))
        self.assertEqual(errors.split("\n")[-2:],
                         [f"script-generator: cannot write folder: {reason}", ""])
        self.assertEqual(os.listdir(self.directory), ["folder"])

    def test_generator_help(self):
        for entry, name in NAMES.items():
            native = [[name, "/?"]] if WINDOWS else []
            for words in [[name, "--help"], ["--help", name]] + native:
                with self.subTest(words=words):
                    status, output, _ = self.run_here(*words)
                    self.assertEqual(status, 0)
                    self.assertTrue(output.startswith(f"Usage: script-generator {name} "))
                    for question, _ in GENERATORS[entry]["questions"]:
                        self.assertIn(f'"{question}', output)
                    self.assertEqual(os.listdir(self.directory), [])

    def test_menu_writes_the_chosen_file(self):
        status, output, _ = self.run_here("-o", "mine.txt", data=b"\x7f\n66 67 ABCD 2\n")
        self.assertEqual(status, 0)
        self.assertEqual(output, MENU * 2 + dialogue(1, 99, golden("actor_spawner")) + MENU)
        self.assertEqual(os.listdir(self.directory), ["mine.txt"])
        os.mkdir(os.path.join(self.directory, "taken"))
        status, output, _ = self.run_here("--output", "taken", data=b"\x7f\n66 67 ABCD 2\n")
        reason = ACCESS_DENIED if WINDOWS else "Is a directory"
        self.assertEqual(output, failure_output(reason, name="taken"))

    def test_dialogue_alone(self):
        # (generator, answers, questions accepted before the end, status): no
        # menu, no start-up discard and no pause; the earlier file is kept
        # unless the script was written.
        cases = [(1, b"66\n67\nABCD\n2\n", 99, 0), (2, b"66 67 ABCD 2\n", 99, 0),
                 (3, b"66\n24\n", 99, 0), (4, b"66\n67\nABCD\n2\n", 99, 0),
                 (3, b"66\n0\n", 1, 1), (2, b"x\n", 0, 1), (1, b"66\n67\n", 3, 1),
                 (4, b"", 0, 1)]
        for entry, answers, accepted, expected in cases:
            with self.subTest(entry=entry, answers=answers):
                self.write_earlier()
                status, output, _ = self.run_here(NAMES[entry], data=answers)
                self.assertEqual(status, expected)
                sample = SAMPLES[entry][0]
                written = golden(sample) if expected == 0 else None
                self.assertEqual(output, dialogue(entry, accepted, written)[:-len(PAUSE)])
                self.assertEqual(read_script(self.path), written or EARLIER)

    @posix_only
    def test_own_descriptors_are_written_not_replaced(self):
        script = golden("weapon_giver").encode()
        log = os.path.join(self.directory, "log.txt")
        link = os.path.join(self.directory, "to-stderr")
        os.symlink("/dev/stderr", link)
        # (how -o names it, the descriptor it is)
        for name, descriptor in [("/dev/stderr", 2), ("/dev/stdout", 1), (link, 2),
                                 ("/dev/fd/7", 7), ("/proc/self/fd/7", 7)]:
            with self.subTest(name=name):
                write_text(log, "LOG\n")
                before = os.stat(log).st_ino
                with open(log, "ab") as shared:
                    files = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
                    if descriptor in (1, 2):
                        files["stdout" if descriptor == 1 else "stderr"] = shared
                    else:
                        os.dup2(shared.fileno(), descriptor)
                    try:
                        status = subprocess.run(
                            [PROGRAM, "weapon", "F5", "24", "-o", name], cwd=self.directory,
                            pass_fds=(descriptor,) if descriptor > 2 else (), **files).returncode
                    finally:
                        if descriptor > 2:
                            os.close(descriptor)
                self.assertEqual(status, 0)
                with open(log, "rb") as written:
                    self.assertEqual(written.read(), b"LOG\n" + script.replace(b"66", b"116"))
                self.assertEqual(os.stat(log).st_ino, before)
        # Into a pipe, as -o - writes.
        result = subprocess.run([PROGRAM, "weapon", "66", "24", "-o", "/dev/stdout"],
                                capture_output=True, cwd=self.directory)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, script, b""))
        # The menu and a dialogue alone read their file back: refused.
        for words, who in [([], "the menu needs"), (["actor"], "actor: the questions need")]:
            status, _, errors = self.run_here(*words, "-o", "/dev/stdout")
            self.assertEqual(status, 2)
            self.assertIn(f"script-generator: {who} a file to write, not '/dev/stdout'", errors)

    def test_dash_output_from_a_pipe_is_refused(self):
        # Nobody at a terminal to ask: the questions need a file.
        status, output, errors = self.run_here("weapon", "-o", "-", data=b"66\n24\n")
        self.assertEqual((status, output), (2, ""))
        self.assertEqual(errors, "script-generator: weapon: the questions need a file to write, "
                         "not '-'; see 'script-generator weapon --help'\n")
        self.assertEqual(os.listdir(self.directory), [])

    def test_dialogue_alone_reports_a_failed_write_on_standard_error(self):
        status, output, errors = self.run_here("actor", "-o", "nodir/x.txt",
                                               data=b"66\n67\nABCD\n2\n")
        self.assertEqual(status, 1)
        self.assertEqual(output, dialogue(1, 4, "")[:-len(PAUSE)])
        reason = "Path not found." if WINDOWS else "No such file or directory"
        self.assertEqual(errors.replace("\\", "/").split("\n")[-2:],
                         [f"script-generator: cannot write nodir/x.txt: {reason}", ""])

    def test_menu_ends_with_status_one_after_a_failed_write(self):
        # A folder in the way of entry 1's script: the end of input ends the
        # menu with status 1; two scripts written end it with 0.
        os.mkdir(os.path.join(self.directory, "taken"))
        status, output, _ = self.run_here("-o", "taken", data=b"\x7f\n66 67 ABCD 2\n")
        self.assertEqual(status, 1)
        self.assertIn("cannot write taken: ", output)
        status, _, _ = self.run_here("-o", "free.txt",
                                     data=b"\x7f\n66 67 ABCD 2\n\x7f\n66 67 ABCD 1\n")
        self.assertEqual(status, 0)


# A generator of one's own whose file a test changes between runs.
OWN_GENERATOR = """name = "armed"
title = "armed"
summary = "s"
template = "{{KEY}} {{WEAPON}} {{#ARMOUR}}a{{/ARMOUR}}%s"

[[question]]
answer = "KEY"
kind = "key"
text = "key?"

[[question]]
answer = "WEAPON"
kind = "choice"
text = "weapon?"
choices = [{ name = "pistol", value = 22 }, { name = "sniper", value = 34 }]

[[question]]
answer = "ARMOUR"
kind = "yes-no"
text = "armour?"
%s"""


class KeptAnswersTest(unittest.TestCase):
    """The answers of each run are kept for the next: NAME --again takes
    them, and a generator file's dialogue offers them as its defaults."""

    def setUp(self):
        self.directory = temporary_directory(self, "sg-kept-")
        self.state = os.path.join(self.directory, "state")
        self.generators = os.path.join(self.directory, "generators")
        os.mkdir(self.generators)
        self.env = {"XDG_STATE_HOME": self.state}

    def run_with(self, *arguments, data=b""):
        return run_program(data, arguments=["--generators", self.generators, *arguments],
                           cwd=self.directory, env=self.env)

    def script(self, *arguments, data=b""):
        result = self.run_with(*arguments, "-o", "-", data=data)
        self.assertEqual(result.returncode, 0, result.stderr)
        return text_of(result.stdout)

    def own_generator(self, more_template="", more_questions=""):
        write_generator(self.generators, "armed.toml",
                        OWN_GENERATOR % (more_template, more_questions))

    def kept(self, name):
        with open(kept_answers_file(self.state, name), "rb") as kept:
            return text_of(kept.read())

    def test_the_last_answers_are_kept_and_taken_again(self):
        self.assertEqual(self.script("actor", "B", "67", "ABCD", "2"), golden("actor_spawner"))
        self.assertEqual(self.kept("actor"), "# The last answers given to actor, kept by "
                         "script-generator\n# for --again and as the questions' defaults.\n"
                         'CREATE-KEY = "B"\nDELETE-KEY = 67\nMODEL = "ABCD"\nCOUNT = 2\n')
        self.assertEqual(self.script("actor", "--again"), golden("actor_spawner"))
        # An answer given replaces the kept one, and is kept in its place.
        three = self.script("actor", "66", "67", "ABCD", "3")
        self.assertEqual(self.script("actor", "--again", "COUNT=3"), three)
        self.assertEqual(self.script("actor", "--again"), three)
        self.assertEqual(self.script("actor", "--again", "77"),
                         self.script("actor", "77", "67", "ABCD", "3"))
        # The menu (stream mode) keeps its answers too; a failed dialogue none.
        self.run_with(data=b"\x7f\n66 67 XY 2\n\n")
        self.run_with(data=b"\x7f\n66 67 ZZ 0\n\n")
        self.assertEqual(self.script("actor", "--again"),
                         self.script("actor", "66", "67", "XY", "2"))

    def test_a_generator_files_answers_are_kept_by_their_names(self):
        self.own_generator()
        self.assertEqual(self.script("armed", "f5", "Pistol", "yes"), "116 22 a")
        self.assertTrue(self.kept("armed").endswith(
            'KEY = "f5"\nWEAPON = "pistol"\nARMOUR = true\n'), self.kept("armed"))
        self.assertEqual(self.script("armed", "--again", "ARMOUR=no"), "116 22 ")

    def test_nothing_kept_yet(self):
        result = self.run_with("weapon", "--again")
        self.assertEqual(result.returncode, 2)
        # A folder not made yet is nothing kept, and nothing more is said.
        self.assertEqual(text_of(result.stderr), "script-generator: no answers kept for weapon "
                         "yet; see 'script-generator weapon --help'\n")
        self.assertEqual(os.listdir(self.directory), ["generators"])

    def test_a_broken_kept_file_is_named_and_taken_for_none(self):
        # (what the kept file holds, what is said of it)
        cases = [(b"KEY = [1\n", "is not TOML"),
                 (b'KEY = "\\u001b[31m"\n', "KEY '^[[31m' holds a control character"),
                 (b"KEY = 1.5\n", "KEY is not a value an answer has"),
                 (b"KEY = 66\nWEAPON = \"\xff\"\n", "is not UTF-8"),
                 (b"# " + b"x" * (1 << 16) + b"\n", "is larger than 64 KiB")]
        path = kept_answers_file(self.state, "weapon")
        for content, said in cases:
            with self.subTest(said=said):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as kept:
                    kept.write(content)
                result = self.run_with("weapon", "--again")
                self.assertEqual(result.returncode, 2)
                # Said once, as the reason --again cannot go on.
                errors = text_of(result.stderr).splitlines()
                self.assertEqual(len(errors), 1, errors)
                self.assertIn("weapon.toml: ", errors[0])
                self.assertIn(said, errors[0])
                self.assertTrue(errors[0].endswith("; the answers kept there are not used; see "
                                                   "'script-generator weapon --help'"), errors)
        os.remove(path)
        os.mkdir(path)
        result = self.run_with("weapon", "--again")
        self.assertIn("is a folder, not a file of kept answers", text_of(result.stderr))
        os.rmdir(path)

    @posix_only
    def test_a_kept_file_that_is_no_regular_file_is_never_waited_for(self):
        path = kept_answers_file(self.state, "weapon")
        os.makedirs(os.path.dirname(path))
        os.mkfifo(path)
        result = self.run_with("weapon", "--again")
        self.assertEqual(result.returncode, 2)
        self.assertIn("weapon.toml: is not a regular file", text_of(result.stderr))

    def test_kept_answers_the_generator_no_longer_takes(self):
        self.own_generator()
        self.script("armed", "66", "sniper", "no")
        # A choice removed: the kept one is refused, naming it, unless given anew.
        write_generator(self.generators, "armed.toml", (OWN_GENERATOR % ("", "")).replace(
            ', { name = "sniper", value = 34 }', ""))
        result = self.run_with("armed", "--again")
        self.assertEqual(result.returncode, 2)
        self.assertIn("armed: the kept answer WEAPON 'sniper' is not one of the choices",
                      text_of(result.stderr))
        self.assertEqual(self.script("armed", "--again", "WEAPON=pistol"), "66 22 ")
        # A question removed is left out; one added takes its default, or is missing.
        self.own_generator("{{NUMBER}}", '\n[[question]]\nanswer = "NUMBER"\nkind = "number"\n'
                           'text = "how many?"\ndefault = 4\n')
        self.assertEqual(self.script("armed", "--again"), "66 22 4")
        self.own_generator("{{MODEL}}", '\n[[question]]\nanswer = "MODEL"\nkind = "name"\n'
                           'text = "model?"\n')
        result = self.run_with("armed", "--again")
        self.assertEqual(result.returncode, 2)
        self.assertIn("armed: MODEL is missing", text_of(result.stderr))
        self.assertEqual(self.script("armed", "--again", "--defaults", "MODEL=M"), "66 22 M")

    def test_keeping_can_fail_and_the_script_is_written_all_the_same(self):
        # A file where the program's folder of kept answers would be.
        obstacle = os.path.dirname(os.path.dirname(kept_answers_file(self.state, "weapon")))
        os.makedirs(os.path.dirname(obstacle), exist_ok=True)
        write_text(obstacle, "a file where the folder would be\n")
        self.addCleanup(os.remove, obstacle)
        result = self.run_with("weapon", "66", "24")
        self.assertEqual(result.returncode, 0)
        if WINDOWS:
            # The folder that cannot be made is named, as Windows has it.
            folder = "C:" + obstacle.split("drive_c", 1)[1].replace("/", "\\") + "\\answers"
            said = f"cannot make {folder}: Path not found."  # as Wine words the reason
        else:
            said = f"{obstacle} is not a folder"
        self.assertEqual(text_of(result.stderr),
                         f"script-generator: the answers were not kept: {said}\n")
        self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                         golden("weapon_giver"))

    def test_again_goes_with_what_runs(self):
        for arguments, said in [(["--again"], "option '--again' needs a generator"),
                                (["weapon", "--again", "--show"],
                                 "option '--again' does not go with '--show'"),
                                (["--check", "x.toml", "--again"],
                                 "option '--again' does not go with '--check'"),
                                (["weapon", "--again", "--again"],
                                 "option '--again' is given twice")]:
            with self.subTest(arguments=arguments):
                result = self.run_with(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(said, text_of(result.stderr))

    def test_a_kept_answer_that_no_longer_fits_is_not_offered(self):
        self.own_generator()
        self.script("armed", "66", "sniper", "no")
        write_generator(self.generators, "armed.toml", (OWN_GENERATOR % ("", "")).replace(
            ', { name = "sniper", value = 34 }', ""))
        # The key is offered; the stale choice is not, and Enter is no answer.
        result = self.run_with("armed", "-o", "o.txt", data=b"\n\n\n\n")
        self.assertEqual(result.returncode, 1)
        output = text_of(result.stdout)
        self.assertIn("key? [66]\nok\n\nweapon?\n  1) pistol\n", output)
        self.assertTrue(output.endswith("fatal error\n"), output)
        self.assertFalse(os.path.exists(os.path.join(self.directory, "o.txt")))

    def test_the_same_answers_again_leave_the_kept_file_alone(self):
        self.script("actor", "66", "67", "ABCD", "2")
        path = kept_answers_file(self.state, "actor")
        first = os.stat(path).st_ino
        self.script("actor", "--again")
        self.assertEqual(os.stat(path).st_ino, first)
        # Given anew, in other words: the same answers.
        self.script("actor", "DELETE-KEY=67", "66", "ABCD", "2")
        self.assertEqual(os.stat(path).st_ino, first)
        self.script("actor", "--again", "COUNT=3")
        self.assertNotEqual(os.stat(path).st_ino, first)
        self.assertTrue(self.kept("actor").endswith("COUNT = 3\n"))

    def test_a_kept_answer_the_answers_given_switch_off_is_dropped(self):
        write_generator(self.generators, "toggle.toml",
                        'name = "toggle"\ntitle = "t"\nsummary = "s"\n'
                        'template = "{{#A}}{{L}}{{/A}}{{^A}}off{{/A}}"\n'
                        '[[question]]\nanswer = "A"\nkind = "yes-no"\ntext = "a?"\n'
                        '[[question]]\nanswer = "L"\nkind = "number"\ntext = "l?"\n'
                        'when = { A = true }\n')
        self.assertEqual(self.script("toggle", "yes", "5"), "5")
        self.assertEqual(self.script("toggle", "--again", "A=no"), "off")
        self.assertEqual(self.script("toggle", "--again", "A=yes", "L=7"), "7")

    def test_a_slip_for_an_answers_name_is_told_within_its_allowance(self):
        write_generator(self.generators, "one.toml",
                        'name = "one"\ntitle = "t"\nsummary = "s"\ntemplate = "{{A}}"\n'
                        '[[question]]\nanswer = "A"\nkind = "number"\ntext = "a?"\n')
        # (arguments, a slip said, or nothing)
        for arguments, slip in [(["weapon", "WEAP=25", "66"], "did you mean WEAPON?"),
                                (["weapon", "weapon=25", "66"], "did you mean WEAPON?"),
                                (["one", "Z=1"], None), (["one", "a=1"], "did you mean A?")]:
            with self.subTest(arguments=arguments):
                result = self.run_with(*arguments, "-o", "-")
                self.assertEqual(result.returncode, 2)
                if slip:
                    self.assertIn(slip, text_of(result.stderr))
                else:
                    self.assertNotIn("did you mean", text_of(result.stderr))

    def test_a_kept_value_is_read_as_toml_and_must_be_of_its_answers_type(self):
        path = kept_answers_file(self.state, "actor")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        head = "CREATE-KEY = 66\nDELETE-KEY = 67\n"
        for kept, said in [('MODEL = ["A", "B"]\nCOUNT = 2\n', "MODEL"),
                           ("MODEL = true\nCOUNT = 2\n", "MODEL"),
                           ("MODEL = 123\nCOUNT = 2\n", "MODEL"),
                           ("MODEL = -0\nCOUNT = 2\n", "MODEL"),
                           ('MODEL = "ABCD"\nCOUNT = "2"\n', "COUNT"),
                           ('MODEL = "ABCD"\nCOUNT = +2\n', None)]:
            with self.subTest(kept=kept):
                write_text(path, head + kept)
                result = self.run_with("actor", "--again", "-o", "-")
                if said is None:
                    self.assertEqual((result.returncode, text_of(result.stdout)),
                                     (0, golden("actor_spawner")), result.stderr)
                    continue
                self.assertEqual(result.returncode, 2)
                self.assertIn(f"actor: the kept answer {said} does not fit: ",
                              text_of(result.stderr))
                self.assertIn("; give it anew", text_of(result.stderr))

    def test_a_relative_state_folder_is_ignored(self):
        arguments = ["weapon", "66", "24"]
        # A folder relative to the current one, or to the current drive's
        # root or the drive's current folder on Windows.
        for relative in (["rel", "C:rel", "\\tmp\\rooted", "/tmp/rooted"] if WINDOWS
                         else ["rel"]):
            with self.subTest(relative=relative):
                if WINDOWS:
                    # Wine sets LOCALAPPDATA itself for a program started from
                    # Linux: a console's shell gives it the folder instead.
                    program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
                    result = subprocess.run(
                        ["wine", "cmd", "/c",
                         f"set LOCALAPPDATA={relative}&& {program} {' '.join(arguments)}"],
                        cwd=self.directory, stdin=subprocess.DEVNULL, capture_output=True,
                        timeout=60)
                    said = "LOCALAPPDATA names no absolute folder"
                else:
                    result = run_program(arguments=arguments, cwd=self.directory,
                                         env={"XDG_STATE_HOME": relative, "HOME": "home-rel"})
                    said = "neither XDG_STATE_HOME nor HOME names an absolute folder"
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(text_of(result.stderr),
                                 f"script-generator: the answers were not kept: {said}\n")
                self.assertEqual(sorted(os.listdir(self.directory)),
                                 ["gen_script-1.txt", "generators"])

    @posix_only
    def test_the_kept_file_is_reached_through_no_link(self):
        outside = os.path.join(self.directory, "precious.toml")
        write_text(outside, 'MODEL = "MINE"\n')
        path = kept_answers_file(self.state, "actor")
        os.makedirs(os.path.dirname(path))
        os.symlink(outside, path)
        result = self.run_with("actor", "--again")
        self.assertEqual(result.returncode, 2)
        self.assertIn("actor.toml: is a symbolic link, which is not followed",
                      text_of(result.stderr))
        # Written, the link is replaced by the program's own file.
        self.assertEqual(self.script("actor", "66", "67", "ABCD", "2"), golden("actor_spawner"))
        self.assertFalse(os.path.islink(path))
        self.assertTrue(self.kept("actor").endswith('MODEL = "ABCD"\nCOUNT = 2\n'))
        self.assertEqual(read_script(outside), 'MODEL = "MINE"\n')
        # A new file of its own, taking nothing of the link's (a link's mode
        # lets everybody write): the user's alone, as a first kept file is.
        link_made = os.stat(path).st_mode
        os.remove(path)
        self.script("actor", "66", "67", "ABCD", "2")
        self.assertEqual(stat.S_IMODE(link_made), stat.S_IMODE(os.stat(path).st_mode))

    @posix_only
    def test_folders_other_users_may_write_are_not_used(self):
        program_s = os.path.join(self.state, "script-generator")
        for folder, mode in [(self.state, 0o777), (self.state, 0o757),
                             (program_s, 0o770), (program_s, 0o707)]:
            with self.subTest(folder=folder, mode=oct(mode)):
                shutil.rmtree(self.state, ignore_errors=True)
                os.makedirs(folder)
                os.chmod(folder, mode)
                result = self.run_with("weapon", "66", "24")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(text_of(result.stderr),
                                 "script-generator: the answers were not kept: "
                                 f"{folder} may be written by other users\n")
                self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                                 golden("weapon_giver"))
                self.assertFalse(os.path.exists(os.path.dirname(kept_answers_file(
                    self.state, "weapon"))))
                result = self.run_with("weapon", "--again")
                self.assertEqual(result.returncode, 2)
                self.assertIn(f"{folder} may be written by other users; the answers kept there "
                              "are not used", text_of(result.stderr))
        # A link the program did not make is not one of its folders.
        shutil.rmtree(self.state)
        os.makedirs(os.path.join(self.directory, "elsewhere"))
        os.makedirs(self.state)
        os.symlink(os.path.join(self.directory, "elsewhere"), program_s)
        result = self.run_with("weapon", "66", "24")
        self.assertEqual(result.returncode, 0)
        self.assertIn(f"{program_s} is a symbolic link", text_of(result.stderr))
        self.assertEqual(os.listdir(os.path.join(self.directory, "elsewhere")), [])

    @posix_only
    @needs_root
    def test_a_link_planted_in_another_users_state_folder_is_never_written_through(self):
        nobody = pwd.getpwnam("nobody")
        private = os.path.join(self.directory, "private")
        write_text(private, "root's alone\n")
        os.chmod(private, 0o600)
        answers = os.path.dirname(kept_answers_file(self.state, "actor"))
        os.makedirs(answers, mode=0o700)
        os.symlink(private, os.path.join(answers, "actor.toml"))
        for root, folders, files in os.walk(self.state):
            for name in [root, *(os.path.join(root, one) for one in folders + files)]:
                os.lchown(name, nobody.pw_uid, nobody.pw_gid)
        result = self.run_with("actor", "66", "67", "ABCD", "2")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(text_of(result.stderr), "script-generator: the answers were not kept: "
                         f"{self.state} belongs to another user\n")
        self.assertEqual(read_script(private), "root's alone\n")
        self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                         golden("actor_spawner"))

    @posix_only
    def test_two_runs_at_once_leave_one_whole_file(self):
        runs = [subprocess.Popen([PROGRAM, "actor", "66", "67", "M" * 15, str(count), "-o", "-"],
                                 stdout=subprocess.DEVNULL, cwd=self.directory,
                                 env=dict(os.environ, **self.env)) for count in range(1, 21)]
        for run in runs:
            self.assertEqual(run.wait(timeout=60), 0)
        kept = self.kept("actor")
        self.assertTrue(any(kept.endswith(f"COUNT = {count}\n") for count in range(1, 21)), kept)
        folder = os.path.dirname(kept_answers_file(self.state, "actor"))
        self.assertEqual(os.listdir(folder), ["actor.toml"])
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700)


class KeysTest(unittest.TestCase):
    def test_keys_lists_the_key_codes(self):
        result, files = run("--keys")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, "")
        self.assertEqual(files, [])
        lines = result.stdout.split("\n")
        self.assertEqual(lines[-1], "")
        self.assertTrue(all(len(line) <= 80 for line in lines))
        text = " ".join(result.stdout.split())
        # A few well-known codes, read as a user would.
        for name, code in [("Backspace", 8), ("Enter", 13), ("Esc", 27), ("Space", 32),
                           ("A", 65), ("Z", 90), ("0", 48), ("F1", 112), ("F12", 123),
                           ("F24", 135), ("Num 0", 96), ("Left Shift", 160), ("Right Alt", 165),
                           ("Up", 38), ("Down", 40), ("Delete", 46), ("; :", 186), ("' \"", 222)]:
            self.assertRegex(text, rf"(^| ){re.escape(name)} {code}( |$)")

    def test_manual_key_codes_are_the_programs(self):
        with open(MANUAL_SOURCE) as page:
            section = manual_section(page.read(), "KEY CODES")
        table = section[section.index(".nf") + 1:section.index(".fi")]
        result, _ = run("--keys")
        self.assertEqual("\n".join(line.replace("\\e", "\\") for line in table) + "\n",
                         result.stdout)

    def test_help_and_manual_say_what_each_entry_waits_for(self):
        result, _ = run("--help")
        with open(MANUAL_SOURCE) as page:
            manual = page.read()
        description = " ".join(manual_section(manual, "DESCRIPTION"))
        # Whatever the wording: a sentence that names entry 1 says it asks at
        # once, and one that names entries 2 to 4 says they wait for one more
        # line (Enter).
        for where, text in (("help", result.stdout), ("manual", description)):
            sentences = [" ".join(sentence.split()) for sentence in re.split(r"\.\s", text)]
            with self.subTest(where=where):
                self.assertTrue(any(re.search(r"\b[Ee]ntry 1\b.*\bactor\b.*\bat once\b", sentence)
                                    for sentence in sentences))
                self.assertTrue(any(re.search(r"\b[Ee]ntries 2, 3 and 4\b", sentence)
                                    and all(name in sentence for name in NAMES.values()
                                            if name != "actor")
                                    and re.search(r"\bone more\b", sentence)
                                    for sentence in sentences))
        self.assertIn("--keys", result.stdout)
        examples = "\n".join(manual_section(manual, "EXAMPLES"))
        self.assertIn("printf '\\ex7f\\en66\\en67\\enABCD\\en2\\en' | script-generator", examples)


EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples"))
FISH_COMPLETION = os.path.join(os.path.dirname(COMPLETION), "script-generator.fish")


# The controls --backup takes, as GNU tools name them.
backup_controls = ["none", "off", "simple", "never", "existing", "nil", "numbered", "t"]


@posix_only
class CompletionTest(unittest.TestCase):
    def test_what_bash_completes(self):
        folder = temporary_directory(self)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(folder, "script-generator"))
        for name in ("notes.txt", "other.txt"):
            open(os.path.join(folder, name), "w").close()
        # (line typed, what is offered)
        cases = [("script-generator ", ["actor", "vehicle", "weapon", "guard"]),
                 ("script-generator g", ["guard"]),
                 ("script-generator --k", ["--keys"]),
                 ("script-generator actor pag", ["pageup", "pagedown"]),
                 ("script-generator -o x.txt guard 66 num1", ["num1"]),
                 ("script-generator vehicle 66 67 ", ["MODEL=", "COUNT="]),
                 ("script-generator weapon 66 ", ["WEAPON="]),
                 ("script-generator weapon KEY = numl", ["numlock"]),
                 ("script-generator weapon W", ["WEAPON="]),
                 ("script-generator weapon -o " + folder + "/no", [folder + "/notes.txt"]),
                 # A negative key id is an answer, and --output takes its file along.
                 ("script-generator actor -7 67 ", ["MODEL=", "COUNT="]),
                 ("script-generator --output x.txt guard 66 num1", ["num1"]),
                 ("script-generator --output = x.txt a", ["actor"]),
                 ("script-generator --list --v", ["--version", "--verbose"]),
                 ("script-generator actor --b", ["--backup", "--backup="]),
                 # As bash splits --backup=CONTROL, and as the other shells hand it on.
                 ("script-generator actor --backup = ", backup_controls),
                 ("script-generator actor --backup = nu", ["numbered"]),
                 ("script-generator actor --backup=nu", ["--backup=numbered"]),
                 ("script-generator weapon --ag", ["--again"])]
        for line, offered in cases:
            with self.subTest(line=line):
                self.assertEqual(complete(COMPLETION, folder, line), offered)
        # Nothing typed yet where a file goes: the files there.
        files = ["notes.txt", "other.txt", "script-generator"]
        for line in ("script-generator --output = ", "script-generator --output =",
                     "script-generator -o ",
                     "script-generator --check ", "script-generator --check notes.txt "):
            with self.subTest(line=line):
                self.assertEqual(sorted(complete(COMPLETION, folder, line, cwd=folder)), files)
        # The user's generators, from the folders given, with their key answers.
        own = os.path.join(folder, "own")
        os.mkdir(own)
        with open(os.path.join(own, "object.toml"), "w") as generator:
            generator.write('name = "object"\ntitle = "t"\nsummary = "s"\ntemplate = "x"\n'
                            '[[question]]\nanswer = "M"\nkind = "name"\ntext = "m"\n'
                            '[[question]]\nanswer = "K"\nkind = "key"\ntext = "k"\n')
        with open(os.path.join(own, "squad.toml"), "w") as generator:
            generator.write('name = "squad"\ntitle = "t"\nsummary = "s"\n'
                            'template = "{{#A}}{{L}}{{/A}}"\n'
                            '[[question]]\nanswer = "A"\nkind = "yes-no"\ntext = "a"\n'
                            '[[question]]\nanswer = "L"\nkind = "key"\ntext = "l"\n'
                            'when = { A = true }\n')
        with open(os.path.join(own, "squad3.toml"), "w") as generator:
            generator.write('name = "squad3"\ntitle = "t"\nsummary = "s"\n'
                            'template = "{{#A}}{{L}}{{/A}}{{W}}"\n'
                            '[[question]]\nanswer = "A"\nkind = "yes-no"\ntext = "a"\n'
                            '[[question]]\nanswer = "L"\nkind = "key"\ntext = "l"\n'
                            'when = { A = true }\n'
                            '[[question]]\nanswer = "W"\nkind = "choice"\ntext = "w"\n'
                            'choices = [{ name = "pistol", value = 22 }, '
                            '{ name = "shotgun", value = 25 }]\n')
        with open(os.path.join(own, "gated.toml"), "w") as generator:
            generator.write('name = "gated"\ntitle = "t"\nsummary = "s"\n'
                            'template = "{{#Y1}}{{#Y2}}{{PICK}}{{/Y2}}{{/Y1}}"\n'
                            '[[question]]\nanswer = "Y1"\nkind = "yes-no"\ntext = "a"\n'
                            '[[question]]\nanswer = "Y2"\nkind = "yes-no"\ntext = "b"\n'
                            'when = { Y1 = true }\n'
                            '[[question]]\nanswer = "PICK"\nkind = "choice"\ntext = "w"\n'
                            'when = { Y2 = true }\nchoices = [{ name = "pistol", value = 22 }, '
                            '{ name = "uzi", value = 28 }]\n')
        # An answer given to a question not asked switches on nothing.
        for line, offered in [(f"script-generator --generators {own} gated Y1=no Y2=yes ", []),
                              (f"script-generator --generators {own} gated Y1=yes Y2=yes ",
                               ["pistol", "uzi", "PICK="]),
                              (f"script-generator --generators {own} gated yes yes ",
                               ["pistol", "uzi", "PICK="])]:
            with self.subTest(line=line):
                self.assertEqual(complete(COMPLETION, folder, line), offered)
        # Only the questions that would be asked for the answers typed, the
        # next word going where the command line would take it.
        for line, offered in [(f"script-generator --generators {own} squad3 no ",
                               ["pistol", "shotgun", "W="]),
                              (f"script-generator --generators {own} squad3 A = no ",
                               ["pistol", "shotgun", "W="]),
                              (f"script-generator --generators {own} squad3 A = yes pag",
                               ["pageup", "pagedown"]),
                              (f"script-generator --generators {own} squad3 yes pageup ",
                               ["pistol", "shotgun", "W="]),
                              (f"script-generator --generators {own} squad3 yes pag",
                               ["pageup", "pagedown"]),
                              (f"script-generator --generators {own} squad3 no pistol ", []),
                              (f"script-generator --generators {own} squad3 W=pistol ",
                               ["yes", "no", "A="]),
                              (f"script-generator --generators {own} squad no ", []),
                              (f"script-generator --generators {own} squad yes pag",
                               ["pageup", "pagedown"]),
                              (f"script-generator --generators {own} squad A=y L", ["L="]),
                              (f"script-generator --generators {own} squad A=n L", []),
                              (f"script-generator --generators {own} ob", ["object"]),
                              (f"script-generator --generators {own} object pag", []),
                              (f"script-generator --generators {own} object M pag",
                               ["pageup", "pagedown"]),
                              # An answer that spells an answer's name is no NAME =.
                              (f"script-generator --generators {own} object K f5 ", [])]:
            with self.subTest(line=line):
                self.assertEqual(complete(COMPLETION, folder, line), offered)
        # Choices, yes and no, and answers by name, of a generator file.
        for line, offered in [
                (f"script-generator --generators {EXAMPLES} armed-weapon F5 s",
                 ["shotgun", "sniper"]),
                (f"script-generator --generators {EXAMPLES} armed-weapon F5 sniper ",
                 ["yes", "no", "ARMOUR="]),
                (f"script-generator --generators {EXAMPLES} armed-weapon ARMOUR = y", ["yes"]),
                (f"script-generator --generators {EXAMPLES} armed-weapon WEAPON = 1 F5 ",
                 ["yes", "no", "ARMOUR="]),
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS = sniper,p",
                 ["sniper,pistol"]),
                # NAME= and Tab: bash hands over the '=' it split off as the word.
                (f"script-generator --generators {EXAMPLES} armed-weapon ARMOUR =",
                 ["yes", "no"]),
                (f"script-generator --generators {EXAMPLES} armed-weapon KEY = f1",
                 ["f1", "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18", "f19"]),
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS =",
                 ["pistol", "shotgun", "sniper"]),
                # After a comma, only the picks not taken yet.
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS = sniper,",
                 ["sniper,pistol", "sniper,shotgun"]),
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS=Sniper,pistol,",
                 ["WEAPONS=Sniper,pistol,shotgun"]),
                # After an empty pick, which the command line refuses, none.
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS=,", []),
                (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS = pistol,,", [])]:
            with self.subTest(line=line):
                self.assertEqual(complete(COMPLETION, folder, line), offered)
        # A folder written in double quotes, a quote in it escaped.
        quoted = os.path.join(folder, 'own"q')
        shutil.copytree(own, quoted)
        line = 'script-generator --generators "' + quoted.replace('"', '\\"') + '" ob'
        self.assertEqual(complete(COMPLETION, folder, line), ["object"])
        # The program typed is the one asked, when none is on PATH too.
        nowhere = temporary_directory(self)
        for line, offered in [(os.path.abspath(PROGRAM) + " actor pag", ["pageup", "pagedown"]),
                              (os.path.abspath(PROGRAM) + " w", ["weapon"])]:
            with self.subTest(line=line):
                self.assertEqual(complete(COMPLETION, nowhere, line), offered)


@posix_only
class FishCompletionTest(unittest.TestCase):
    @unittest.skipUnless(shutil.which("fish"), "fish is not installed (./setup test installs it)")
    def test_what_fish_completes(self):
        folder = temporary_directory(self)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(folder, "script-generator"))
        # (line typed, what is offered)
        cases = [("script-generator g", ["guard"]),
                 ("script-generator actor pag", ["pagedown", "pageup"]),
                 ("script-generator weapon 66 ", ["WEAPON="]),
                 (f"script-generator --generators {EXAMPLES} armed-weapon WEAPON=s",
                  ["WEAPON=shotgun", "WEAPON=sniper"]),
                 (f"script-generator --generators {EXAMPLES} armed-weapon F5 sniper ",
                  ["ARMOUR=", "no", "yes"]),
                 # Several picks complete from the last comma, with those not taken.
                 (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS=sniper,p",
                  ["WEAPONS=sniper,pistol"]),
                 (f"script-generator --generators {EXAMPLES} armed-squad WEAPONS=sniper,",
                  ["WEAPONS=sniper,pistol", "WEAPONS=sniper,shotgun"]),
                 (f"script-generator --generators {EXAMPLES} armed-weapon ARMOUR=",
                  ["ARMOUR=no", "ARMOUR=yes"])]
        for line, offered in cases:
            with self.subTest(line=line):
                result = subprocess.run(
                    ["fish", "--no-config", "-c",
                     f"source {shlex.quote(FISH_COMPLETION)}; complete -C {shlex.quote(line)}"],
                    capture_output=True, text=True, check=True,
                    env=dict(os.environ, PATH=folder + ":" + os.environ["PATH"]))
                self.assertEqual(sorted(result.stdout.split()), offered)


@posix_only
@unittest.skipUnless(shutil.which("zsh") and shutil.which("tmux"),
                     "zsh or tmux is not installed (./setup test installs them)")
class ZshCompletionTest(TerminalTestCase):
    def test_what_zsh_completes(self):
        folder = temporary_directory(self)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(folder, "script-generator"))
        os.symlink(os.path.abspath(EXAMPLES), os.path.join(folder, "ex"))  # short lines
        completion = os.path.dirname(COMPLETION)
        self.terminal.keys(f"cd {shlex.quote(folder)} && env PATH={shlex.quote(folder)}:$PATH "
                           "zsh -f", "Enter")
        self.terminal.keys(f"fpath=({shlex.quote(completion)} $fpath); autoload -U compinit; "
                           "compinit -u -D; PS1='zsh> '", "Enter")
        self.terminal.wait_for(showing("zsh> "))
        # (typed, then Tab: what the line or the list below it shows)
        cases = [("script-generator ac", "zsh> script-generator actor "),
                 ("script-generator actor pageu", "zsh> script-generator actor pageup "),
                 ("script-generator weapon 66 W", "zsh> script-generator weapon 66 WEAPON=\n"),
                 ("script-generator --generators ex armed-weapon WEAPON=sn",
                  "armed-weapon WEAPON=sniper "),
                 ("script-generator --generators ex armed-weapon F5 sniper y",
                  "armed-weapon F5 sniper yes ")]
        for typed, shown in cases:
            with self.subTest(typed=typed):
                self.terminal.keys("C-u", "C-l")
                self.terminal.wait_for(lambda screen: "zsh> " in screen and typed not in screen)
                self.terminal.keys(typed, "Tab")
                self.terminal.wait_for(lambda screen: shown in plain(screen) + "\n")


@posix_only
@unittest.skipUnless(shutil.which("zsh") and shutil.which("fish") and shutil.which("tmux"),
                     "zsh, fish or tmux is not installed (./setup test installs them)")
class FoldersAsTheShellTakesThemTest(TerminalTestCase):
    """Tab pressed in each real shell after a --generators folder written
    with a tilde, quotes or a backslash: the program is handed the folder."""

    # How each shell is started, with the completion, and its prompt.
    SHELLS = {
        "bash": ("bash --norc --noprofile", f"source {shlex.quote(COMPLETION)}; PS1='bash> '"),
        "zsh": ("zsh -f", f"fpath=({shlex.quote(os.path.dirname(COMPLETION))} $fpath); "
                "autoload -U compinit; compinit -u -D; PS1='zsh> '"),
        "fish": ("fish --no-config --private", f"source {shlex.quote(FISH_COMPLETION)}; "
                 "function fish_prompt; echo -n 'fish> '; end"),
    }

    def start_shell(self, shell, home):
        """A fresh terminal running `shell` in `home`, the completion loaded;
        its terminal and prompt. No history kept, and fish's runtime files in
        the test's folder: nothing is written outside it, nor after it is
        removed."""
        command, setup = self.SHELLS[shell]
        terminal = self.fresh_terminal()
        runtime = os.path.join(home, "run-" + shell)
        os.mkdir(runtime, 0o700)
        terminal.keys(f"cd {shlex.quote(home)} && env HOME={shlex.quote(home)} "
                      f"XDG_RUNTIME_DIR={shlex.quote(runtime)} HISTFILE=/dev/null "
                      f"PATH={shlex.quote(home)}:$PATH {command}", "Enter")
        terminal.keys(setup, "Enter")
        prompt = shell + "> "
        terminal.wait_for(showing(prompt))
        return terminal, prompt

    def test_tab_after_equals_offers_the_values_in_each_shell(self):
        home = temporary_directory(self)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(home, "script-generator"))
        os.symlink(os.path.abspath(EXAMPLES), os.path.join(home, "ex"))
        for shell in self.SHELLS:
            terminal, prompt = self.start_shell(shell, home)
            # (typed, then Tab: the words listed below the line, or the line completed)
            for typed, listed, completed in [
                    ("armed-weapon ARMOUR=", {"yes", "no"}, None),
                    ("armed-squad WEAPONS=", {"pistol", "shotgun", "sniper"}, None),
                    # After a comma, only the pick not taken yet.
                    ("armed-squad WEAPONS=sniper,shotgun,", None,
                     "WEAPONS=sniper,shotgun,pistol")]:
                with self.subTest(shell=shell, typed=typed):
                    line = "script-generator --generators ex " + typed
                    terminal.keys("C-u", "C-l")
                    terminal.wait_for(lambda screen: prompt in screen and line not in screen)
                    terminal.text(line)
                    # Once where one candidate completes the line (a second
                    # Tab would pick from several), twice to list them.
                    terminal.keys(*(["Tab"] if completed else ["Tab", "Tab"]))

                    def shows(screen):
                        lines = plain(screen).split("\n")
                        at = next((index for index, text in enumerate(lines)
                                   if text.startswith(prompt)), None)
                        if at is None:
                            return False
                        if completed:
                            return completed in lines[at]
                        below = " ".join(lines[at + 1:]).replace("WEAPONS=", " ").replace(
                            "ARMOUR=", " ")
                        return listed <= set(below.split())
                    terminal.wait_for(shows)
                    terminal.keys("C-c")

    def test_tab_after_a_folder_written_as_a_shell_takes_it(self):
        home = temporary_directory(self)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(home, "script-generator"))
        for folder in ("gg", "my gens"):
            os.mkdir(os.path.join(home, folder))
            shutil.copy(os.path.join(EXAMPLES, "armed-weapon.toml"), os.path.join(home, folder))
        written = {"bash": ["~/gg", "'my gens'", '"my gens"', "my\\ gens", "~/'my gens'"],
                   "zsh": ["~/gg", "'my gens'", '"my gens"', "my\\ gens", "~/'my gens'"],
                   "fish": ["~/gg", "'my gens'", '"my gens"', "my\\ gens"]}
        for shell in self.SHELLS:
            terminal, prompt = self.start_shell(shell, home)
            for folder in written[shell]:
                with self.subTest(shell=shell, folder=folder):
                    typed = f"script-generator --generators {folder} armed-weapon F5 sn"
                    terminal.keys("C-u", "C-l")
                    terminal.wait_for(lambda screen: prompt in screen and typed not in screen)
                    terminal.text(typed)
                    terminal.keys("Tab")
                    terminal.wait_for(showing(typed[:-2] + "sniper "))


if __name__ == "__main__":
    unittest.main()
