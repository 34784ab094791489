"""Generators of the user's own, read from generator files: the examples
against their built-in twins, the menu's entries 7 and on, the command line,
--list and --check, broken files, and templates held to mustache.js."""

import getpass
import glob
import json
import os
import shutil
import subprocess
import sys
import unittest

from harness import (COMMAND, MENU, PAUSE, SEPARATOR, WINDOWS, as_written, golden, posix_only,
                     serve_named_pipe,
                     read_script,
                     run_program, temporary_directory, text_of, write_text)

EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples"))
MUSTACHE = os.environ.get("SCRIPT_GENERATOR_MUSTACHE", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "mustache"))

OBJECT = """name = "object"
title = "for object create"
summary = "objects on one key"
counters = { handle = 4, offset = 1 }
template = \"\"\"
{$cleo .cs}
model.load(#{{MODEL}})
     if
         0AB0:   is_key_pressed {{CREATE-KEY}}
{{#COUNT}}
         {{handle}}@ = Object.Create(#{{MODEL}}, {{offset}}.0)
{{/COUNT}}
\"\"\"

[[question]]
answer = "CREATE-KEY"
kind = "key"
text = "give me key id to create object"

[[question]]
answer = "MODEL"
kind = "name"
max = 6
text = "give me object name"

[[question]]
answer = "COUNT"
kind = "count"
text = "how many objects?"

[[question]]
answer = "SPEED"
kind = "number"
min = -5
max = 10
text = "how fast?"
"""


def object_script(key, model, count):
    rows = ["{$cleo .cs}", f"model.load(#{model})", "     if",
            f"         0AB0:   is_key_pressed {key}"]
    rows += [f"         {4 + k}@ = Object.Create(#{model}, {1 + k}.0)" for k in range(count)]
    return "\n".join(rows) + "\n"


def run(arguments, cwd, data=b"", env=None):
    """Runs the program; returns (status, standard output, standard error),
    paths in the errors with '/' between their parts (the Windows build
    joins a folder and its files with '\\')."""
    result = run_program(data, cwd=cwd, env=env, arguments=arguments)
    errors = result.stderr.decode("utf-8", "replace")
    if WINDOWS:
        errors = errors.replace("\\", "/").replace("\r\n", "\n")
    return result.returncode, text_of(result.stdout), errors


class FolderTestCase(unittest.TestCase):
    """A test with a folder of generator files of its own."""

    def setUp(self):
        self.directory = temporary_directory(self, "sg-own-")
        self.folder = os.path.join(self.directory, "generators")
        os.mkdir(self.folder)

    def add(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", newline="") as file:
            file.write(text)
        return path

    def run_here(self, *arguments, data=b""):
        return run(["--generators", self.folder, *arguments], self.directory, data)

    def assert_writes_or_refuses(self, name, answers, result):
        """The generator `name` with `answers` writes `result` to standard
        output (a script ends with a line end), or is refused saying it."""
        status, output, errors = self.run_here(name, *answers, "-o", "-")
        if result.endswith("\n"):
            self.assertEqual((status, output, errors), (0, result, ""))
        else:
            self.assertEqual((status, output), (2, ""))
            self.assertIn(f"{name}: " + result, errors)

    def assert_check_refuses(self, name, text, said):
        """--check refuses the file `name` holding `text`, saying `said`."""
        with self.subTest(file=name, said=said):
            status, _, errors = run(["--check", self.add(name, text)], self.directory)
            self.assertEqual(status, 2)
            self.assertIn(said, errors)


class GeneratorFilesTest(FolderTestCase):
    def test_examples_write_the_very_bytes_of_their_twins(self):
        # (generator, answers): keys by id and by name, names at the limit,
        # counts from one to many
        cases = [("actor", ["66", "67", "ABCD", "2"]),
                 ("actor", ["f5", "Num 0", "ABCDEFGHIJKLMNO", "1"]),
                 ("actor", ["-7", "2147483647", "m", "1000"]),
                 ("vehicle", ["66", "67", "ABCD", "2"]), ("vehicle", ["b", "c", "PCJ", "12"]),
                 ("weapon", ["66", "24"]), ("weapon", ["-2147483648", "-1"]),
                 ("guard", ["66", "67", "ABCD", "2"]), ("guard", ["pageup", "1", "FAM1", "25"]),
                 # A count below 1 repeats nothing; 0 is no answer to either.
                 ("actor", ["66", "67", "ABC", "-2"]), ("vehicle", ["66", "67", "ABC", "-1"]),
                 ("guard", ["66", "67", "ABC", "-2147483648"]), ("actor", ["66", "67", "A", "0"]),
                 ("weapon", ["66", "0"]), ("weapon", ["0", "24"])]
        for name, answers in cases:
            with self.subTest(generator=name, answers=answers):
                arguments = ["--generators", EXAMPLES]
                status, built_in, said = run([*arguments, name, *answers, "-o", "-"],
                                             self.directory)
                if "0" in answers:  # refused alike, with the same words
                    self.assertEqual(status, 2)
                    self.assertEqual(run([*arguments, "my-" + name, *answers, "-o", "-"],
                                         self.directory),
                                     (2, "", said.replace(f"{name}:", f"my-{name}:")
                                      .replace(f"'script-generator {name} --help'",
                                               f"'script-generator my-{name} --help'")))
                    continue
                self.assertEqual(status, 0)
                status, twin, errors = run([*arguments, "my-" + name, *answers, "-o", "-"],
                                           self.directory)
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(twin, built_in)
                status, _, _ = run([*arguments, "my-" + name, *answers, "-o", "twin.txt"],
                                   self.directory)
                self.assertEqual(status, 0)
                with open(os.path.join(self.directory, "twin.txt"), "rb") as file:
                    self.assertEqual(text_of(file.read()), built_in)
        self.assertEqual(sorted(os.listdir(self.directory)), ["generators", "twin.txt"])

    def test_zero_and_counts_below_one(self):
        # (what the SPEED and COUNT questions say, the answers, the script
        # or why they are refused)
        for more, answers, result in [
                ("", ["COUNT=0", "SPEED=0"], object_script(66, "BOX", 0)),
                ("zero = false\n", ["COUNT=1", "SPEED=0"],
                 "SPEED '0' is not a whole number from -5 to 10, other than 0"),
                ("zero = false\n", ["COUNT=0", "SPEED=1"],
                 "COUNT '0' is not a whole number from 0 to 2147483647, other than 0"),
                ("min = -3\n", ["COUNT=-3", "SPEED=1"], object_script(66, "BOX", 0)),
                ("min = -3\n", ["COUNT=-4", "SPEED=1"],
                 "COUNT '-4' is not a whole number from -3 to 2147483647")]:
            with self.subTest(more=more, answers=answers):
                text = OBJECT.replace('text = "how many objects?"\n',
                                      'text = "how many objects?"\nmin = 0\n' + more
                                      if "min" not in more else
                                      'text = "how many objects?"\n' + more)
                if "zero" in more and "SPEED=0" in answers:
                    text = OBJECT.replace('text = "how fast?"\n', 'text = "how fast?"\n' + more)
                self.add("object.toml", text)
                self.assert_writes_or_refuses("object", ["66", "BOX", *answers], result)
        self.assert_check_refuses("object.toml", OBJECT.replace(
            'text = "how fast?"\n', 'text = "how fast?"\nzero = "no"\n'),
            "'zero' must be true or false")

    def test_sample_answers_give_the_samples(self):
        status, script, _ = run(["--generators", EXAMPLES, "my-actor", "66", "67", "ABCD", "2",
                                 "-o", "-"], self.directory)
        self.assertEqual((status, script), (0, golden("actor_spawner")))

    def test_command_line_answers_and_refusals(self):
        self.add("object.toml", OBJECT)
        status, script, errors = self.run_here("object", "F5", "BOX", "3", "-5", "-o", "-")
        self.assertEqual((status, script, errors), (0, object_script(116, "BOX", 3), ""))
        see = "; see 'script-generator object --help'\n"
        # (answers, refusal)
        cases = [(["0", "BOX", "3", "1"], "CREATE-KEY '0' is not a key id or key name"),
                 (["66", "LONGER", "3", "1"], None),
                 (["66", "LONGER7", "3", "1"], "MODEL 'LONGER7' is longer than 6 bytes"),
                 (["66", "A\x1bB", "3", "1"], "MODEL 'A^[B' holds a control character"),
                 (["66", "A B", "3", "1"], "MODEL 'A B' is not one word"),
                 (["66", "BOX", "0", "1"],
                  "COUNT '0' is not a whole number from 1 to 2147483647"),
                 (["66", "BOX", "-1", "1"],
                  "COUNT '-1' is not a whole number from 1 to 2147483647"),
                 (["66", "BOX", "2", "11"],
                  "SPEED '11' is not a whole number from -5 to 10"),
                 (["66", "BOX", "2", "-6"],
                  "SPEED '-6' is not a whole number from -5 to 10"),
                 # A number of a generator file is any from its min to its max.
                 (["66", "BOX", "2", "0"], None),
                 (["66", "BOX", "2", "-5"], None),
                 (["66", "BOX", "2"], "SPEED is missing")]
        for answers, refusal in cases:
            with self.subTest(answers=answers):
                status, output, errors = self.run_here("object", *answers, "-o", "out.txt")
                if refusal is None:
                    self.assertEqual((status, errors), (0, ""))
                    continue
                self.assertEqual((status, output), (2, ""))
                self.assertEqual(errors, "script-generator: object: " + refusal + see)
        status, help_text, _ = self.run_here("object", "--help")
        self.assertEqual(status, 0)
        self.assertTrue(help_text.startswith(
            "Usage: script-generator object CREATE-KEY MODEL COUNT SPEED [-o FILE]\n"))
        self.assertIn('  MODEL       "give me object name" (name, at most 6 bytes)\n', help_text)

    def test_dialogue_alone_and_its_refusals(self):
        self.add("object.toml", OBJECT)
        header = SEPARATOR + "\ngen script > for object create\n" + SEPARATOR + "\n\n"
        asked = ("give me key id to create object\nok\n\ngive me object name\nok\n\n"
                 "how many objects?\nok\n\nhow fast?\nok\n\nnow generate your script...\n\n\n")
        status, output, _ = self.run_here("object", data=b"66\nBOXES_\n2\n10\n")
        self.assertEqual(status, 0)
        self.assertEqual(output, header + asked + object_script(66, "BOXES_", 2))
        # A key by its name, as on the command line.
        status, output, _ = self.run_here("object", data=b"pageUp\nBOX\n2\n10\n")
        self.assertEqual((status, output), (0, header + asked + object_script(33, "BOX", 2)))
        # A refused answer shows "fatal error" and writes nothing: from a
        # pipe, it is not asked again; standard error says why.
        # A name longer than its max is refused, never cut.
        for answers, why in [
                (b"66\nBOX\n0\n2\n1\n", "COUNT '0' is not a whole number from 1 to 2147483647"),
                (b"66\nBOX\n2\n11\n1\n", "SPEED '11' is not a whole number from -5 to 10"),
                (b"66\nA\x01B\n", "MODEL 'A^AB' holds a control character"),
                (b"F55\n66\nBOX\n2\n1\n", "CREATE-KEY 'F55' is not a key id or key name: did "
                 "you mean F5? (script-generator --keys lists them)"),
                (b"66\nBOXES_AND_MORE\n2\n10\n", "MODEL 'BOXES_AND_MORE' is longer than 6 bytes"),
                (b"66\nBOXES_X\n2\n10\n", "MODEL 'BOXES_X' is longer than 6 bytes"),
                (b"66\nBOX\n", "COUNT has no answer: the input ended")]:
            with self.subTest(answers=answers):
                status, output, errors = self.run_here("object", "-o", "none.txt", data=answers)
                self.assertEqual(status, 1)
                self.assertTrue(output.endswith("\nfatal error\n"), output)
                self.assertEqual(errors, f"script-generator: object: {why}\n")
        self.assertNotIn("none.txt", os.listdir(self.directory))

    def test_help_gives_the_summary_alone_and_each_range(self):
        # The summary is a sentence of its own; a number and a count say
        # their bounds where they have them.
        self.add("object.toml", OBJECT.replace("objects on one key", "makes objects on one key")
                 .replace('kind = "count"', 'kind = "count"\nmax = 12'))
        status, output, _ = self.run_here("object", "--help")
        self.assertEqual(status, 0)
        self.assertIn("\n\nMakes objects on one key.\nEach argument answers", output)
        # A count's max is held to as a number's is.
        status, _, errors = self.run_here("object", "66", "BOX", "13", "1", "-o", "-")
        self.assertEqual((status, errors.split(";")[0]),
                         (2, "script-generator: object: COUNT '13' is not a whole number from 1 "
                          "to 12"))
        self.assertEqual(self.run_here("object", "66", "BOX", "12", "1", "-o", "-")[0], 0)
        self.assertIn('\n  CREATE-KEY  "give me key id to create object" (key)\n'
                      '  MODEL       "give me object name" (name, at most 6 bytes)\n'
                      '  COUNT       "how many objects?" (count, from 1 to 12)\n'
                      '  SPEED       "how fast?" (number, from -5 to 10)\n', output)
        self.add("object.toml", OBJECT.replace("max = 10", "max = 2147483647"))
        self.assertIn('"how many objects?" (count, at least 1)\n'
                      '  SPEED       "how fast?" (number, at least -5)\n',
                      self.run_here("object", "--help")[1])
        self.add("object.toml", OBJECT.replace("objects on one key", "Objects! On one key?"))
        self.assertIn("\n\nObjects! On one key?\nEach argument",
                      self.run_here("object", "--help")[1])
        # Long answers' names: the texts in a column after the longest, a name
        # too long for any its text on the next line.
        self.add("object.toml", OBJECT.replace('"SPEED"', '"CLEAR-WANTED"'))
        self.assertIn('\n  CREATE-KEY    "give me key id to create object" (key)\n'
                      '  CLEAR-WANTED  "how fast?" (number, from -5 to 10)\n',
                      self.run_here("object", "--help")[1].replace(
                          '  MODEL         "give me object name" (name, at most 6 bytes)\n'
                          '  COUNT         "how many objects?" (count, at least 1)\n', ""))
        self.add("object.toml", OBJECT.replace('"SPEED"', '"A-VERY-LONG-NAME-FOR-AN-ANSWER"'))
        self.assertIn('\n  A-VERY-LONG-NAME-FOR-AN-ANSWER\n                          "how fast?"',
                      self.run_here("object", "--help")[1])

    def test_new_writes_a_starter_that_runs_and_never_replaces_a_file(self):
        config = os.path.join(self.directory, "config")
        env = {"XDG_CONFIG_HOME": config}
        if WINDOWS:  # Wine sets APPDATA itself, to a folder in the prefix
            roaming = glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*",
                                             "AppData", "Roaming"))[0]
            own = os.path.join(roaming, "script-generator", "generators")
            self.addCleanup(shutil.rmtree, os.path.join(roaming, "script-generator"), True)
        else:
            own = os.path.join(config, "script-generator", "generators")
        path = os.path.join(own, "boxes.toml")
        status, output, errors = run(["--new", "boxes"], self.directory, env=env)
        self.assertEqual((status, errors), (0, ""))
        self.assertTrue(output.startswith("wrote "), output)
        self.assertTrue(output.replace("\\", "/").split("\n")[0].endswith(
            "script-generator/generators/boxes.toml"), output)
        self.assertEqual(run(["--check", path], self.directory, env=env)[:2], (0, ""))
        # A text file of the platform's: each line ends CR LF on Windows.
        with open(path, "rb") as starter:
            written = starter.read()
        self.assertTrue(written.endswith(b"\r\n" if WINDOWS else b"\n"), written[-20:])
        self.assertEqual(written.count(b"\r\n"), written.count(b"\n") if WINDOWS else 0)
        status, script, errors = run(["boxes", "--defaults", "-o", "-"], self.directory, env=env)
        self.assertEqual((status, errors), (0, ""))
        self.assertIn("is_key_pressed 116\n", script)
        self.assertIn("5@ = Object.Create(#BARREL, 2.0)\n", script)
        # It says what it is for, and its comments stand in one column.
        self.assertIn("boxes    a starter: barrels on one key [",
                      run(["--list"], self.directory, env=env)[1])
        lines = written.decode().splitlines()
        columns = {line.index(" # ") for line in lines if " # " in line and "=" in line}
        self.assertEqual(len(columns), 1, lines)
        # A name too long for the column takes its comment one space after it.
        long_name = "b" * 33
        self.assertEqual(run(["--new", long_name], self.directory, env=env)[0], 0)
        with open(os.path.join(own, long_name + ".toml")) as starter:
            self.assertIn(f'name = "{long_name}" # its command', starter.read())
        os.remove(os.path.join(own, long_name + ".toml"))
        # Never in place of a file: the one there stays as it is.
        # (A file of that name whose generator is named otherwise.)
        write_text(path, OBJECT)
        for arguments, said in [
                (["--new", "boxes"], "is there already: --new never writes in place of a file"),
                (["--new", "actor"], "the name 'actor' is taken by another generator"),
                (["--new", "Two words"], "'Two words' is not a generator's name"),
                (["--new", "con"], "'con' is not a generator's name"),
                (["--new", "two words"], "'two words' is not a generator's name"),
                (["--new", "a_b"], "'a_b' is not a generator's name"),
                (["--new", "aB"], "'aB' is not a generator's name"),
                (["--new"], "option '--new' needs one generator's name"),
                (["--new", "a", "-o", "x"], "option '-o' does not go with '--new'")]:
            with self.subTest(arguments=arguments):
                status, output, errors = run(arguments, self.directory, env=env)
                self.assertEqual((status, output), (2, ""))
                self.assertIn(said, errors)
        with open(path, "rb") as kept:
            self.assertEqual(text_of(kept.read()), OBJECT)
        self.assertEqual(sorted(os.listdir(own)), ["boxes.toml"])

    @posix_only
    def test_new_writes_with_standard_input_closed(self):
        # The new file may then be descriptor 0: it is a file all the same.
        config = os.path.join(self.directory, "config")
        result = run_program(cwd=self.directory, arguments=["--new", "boxes"],
                             env={"XDG_CONFIG_HOME": config}, stdin=subprocess.DEVNULL,
                             preexec_fn=lambda: os.close(0))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        path = os.path.join(config, "script-generator", "generators", "boxes.toml")
        self.assertEqual(run(["--check", path], self.directory)[:2], (0, ""))

    @posix_only
    def test_new_never_writes_through_a_link(self):
        config = os.path.join(self.directory, "config")
        own = os.path.join(config, "script-generator", "generators")
        os.makedirs(own)
        target = os.path.join(self.directory, "target.txt")
        write_text(target, "mine\n")
        os.symlink(target, os.path.join(own, "boxes.toml"))
        status, _, errors = run(["--new", "boxes"], self.directory, env={"XDG_CONFIG_HOME": config})
        self.assertEqual(status, 2)
        self.assertIn("is there already", errors)
        with open(target) as kept:
            self.assertEqual(kept.read(), "mine\n")

    TELEPORT = """name = "tp"
title = "for teleport"
summary = "teleports the player"
template = "{{X}} {{Y}} // {{NOTE}}\\n"
[[question]]
answer = "X"
kind = "decimal"
min = -3000
max = 3000.5
places = 2
text = "x?"
[[question]]
answer = "Y"
kind = "decimal"
text = "y?"
default = 0.1
[[question]]
answer = "NOTE"
kind = "text"
max = 12
text = "note?"
default = "the airport"
"""

    def test_decimals_and_texts(self):
        self.add("tp.toml", self.TELEPORT)
        # (the answers, the script or why they are refused)
        for answers, result in [
                (["1"], "1.0 0.1 // the airport\n"), (["1.50"], "1.5 0.1 // the airport\n"),
                (["007.25", "-0"], "7.25 0.0 // the airport\n"),
                (["+2", "-0.000", "NOTE=two  words"], "2.0 0.0 // two  words\n"),
                (["3000.5", "123456789012345.123456789012345"],
                 "3000.5 123456789012345.123456789012345 // the airport\n"),
                (["1.2.3"], "X '1.2.3' is not a decimal number"),
                (["abc"], "X 'abc' is not a decimal number"),
                (["1e3"], "X '1e3' is not a decimal number"),
                (["5."], "X '5.' is not a decimal number"),
                ([".5"], "X '.5' is not a decimal number"),
                (["X="], "X '' is not a decimal number"),
                (["1", "1234567890123456"], "Y '1234567890123456' is not a decimal number"),
                (["3000.51"], "X '3000.51' is not a decimal number from -3000.0 to 3000.5"),
                (["-3000.01"], "X '-3000.01' is not a decimal number from -3000.0 to 3000.5"),
                (["1.005"], "X '1.005' has more than 2 digits after the point"),
                (["1", "NOTE=thirteen bytes"], "NOTE 'thirteen bytes' is longer than 12 bytes"),
                (["1", "NOTE=a\tb"], "NOTE 'a^Ib' holds a control character"),
                (["1", "NOTE=a\u2028b"], "NOTE 'a<U+2028>b' holds a control character"),
                (["1", "NOTE=a\u202eb"], "NOTE 'a<U+202E>b' holds a control character"),
                (["1", "NOTE=a\u200fb"], "NOTE 'a<U+200F>b' holds a control character"),
                (["1", "NOTE=\u061cab"], "NOTE '<U+061C>ab' holds a control character"),
                (["1", "NOTE="], "NOTE '' is empty")]:
            with self.subTest(answers=answers):
                self.assert_writes_or_refuses("tp", answers, result)
        # Asked: a text is the rest of its line, spaces and all; the answers
        # are kept in their shortest form.
        kept = {"XDG_STATE_HOME": os.path.join(self.directory, "state")}
        status, _, _ = run(["--generators", self.folder, "tp", "-o", "o.txt"], self.directory,
                           b"-12.50\n\n  by  the dock \n", env=kept)
        self.assertEqual(status, 0)
        self.assertEqual(read_script(os.path.join(self.directory, "o.txt")),
                         "-12.5 0.1 // by  the dock\n")
        status, output, _ = run(["--generators", self.folder, "tp", "--again", "-o", "-"],
                                self.directory, env=kept)
        self.assertEqual((status, output), (0, "-12.5 0.1 // by  the dock\n"))
        status, output, _ = self.run_here("tp", "--help")
        self.assertIn('"x?" (decimal, from -3000.0 to 3000.5; at most 2 after the point)\n', output)
        self.assertIn('"note?" (text, at most 12 bytes; default: the airport)\n', output)
        # What a file may not say of them.
        for old, new, said in [
                ("min = -3000", "min = 1e300", "'min' must be a number of at most 15 digits"),
                ("min = -3000", "min = 4000", "'min' is more than 'max'"),
                ("places = 2", "places = 16", "'places' must be a whole number from 0 to 15"),
                ("default = 0.1", 'default = "0.1.2"', "the default '0.1.2' is not a decimal"),
                ('default = "the airport"', 'default = "a long way off"',
                 "the default 'a long way off' is longer than 12 bytes"),
                ('max = 12\n', 'max = 12\nchars = "a-z\\t"\n', "'chars' holds a control character"),
                # A text's chars may take in the space; the answer is held to them.
                ('max = 12\n', 'max = 12\nchars = "a-z "\n', None)]:
            with self.subTest(new=new):
                path = self.add("tp.toml", self.TELEPORT.replace(old, new))
                status, _, errors = run(["--check", path], self.directory)
                if said is None:
                    self.assertEqual((status, errors), (0, ""))
                    continue
                self.assertEqual(status, 2)
                self.assertIn(said, errors)
        status, _, errors = self.run_here("tp", "1", "NOTE=the Dock", "-o", "-")
        self.assertEqual(status, 2)
        self.assertIn("NOTE 'the Dock' holds 'D', which is not one of a-z ", errors)

    def test_bounds_at_their_edges(self):
        # (what is changed in the teleport, the answers, the script or why
        # they are refused)
        for old, new, answers, result in [
                ("min = -3000\nmax = 3000.5", "min = 2.5\nmax = 2.5", ["2.5"],
                 "2.5 0.1 // the airport\n"),
                ("min = -3000\nmax = 3000.5", "min = 2.5\nmax = 2.5", ["2.50"],
                 "2.5 0.1 // the airport\n"),
                ("min = -3000\nmax = 3000.5", "min = 2.5\nmax = 2.5", ["2.6"],
                 "X '2.6' is not a decimal number from 2.5 to 2.5"),
                ("places = 2", "places = 1", ["1.25"], "X '1.25' has more than 1 digit after "
                 "the point"),
                ("places = 2", "places = 0", ["1.5"], "X '1.5' has more than 0 digits after "
                 "the point"),
                ("places = 2", "places = 0", ["12"], "12.0 0.1 // the airport\n"),
                ('default = "the airport"', 'chars = "a-aX-Z "', ["1", "NOTE=aXY a"],
                 "1.0 0.1 // aXY a\n"),
                ('default = "the airport"', 'chars = "a-aX-Z "', ["1", "NOTE=ab"],
                 "NOTE 'ab' holds 'b', which is not one of a-aX-Z ")]:
            with self.subTest(new=new, answers=answers):
                self.add("tp.toml", self.TELEPORT.replace(old, new))
                self.assert_writes_or_refuses("tp", answers, result)
        self.add("tp.toml", self.TELEPORT.replace("places = 2", "places = 0"))
        self.assertIn('"x?" (decimal, from -3000.0 to 3000.5; at most 0 after the point)\n',
                      self.run_here("tp", "--help")[1])

    def test_decimals_written_as_toml_floats_are_taken_as_written(self):
        # (what the file says instead of Y's default, the help's words for Y
        # or what --check says)
        for new, said in [
                ("default = 0.0005", "default: 0.0005)"), ("default = 1e-4", "default: 0.0001)"),
                ("default = 2.5e2", "default: 250.0)"), ("default = 1_000.5", "default: 1000.5)"),
                ("default = 90", "default: 90.0)"), ("default = -0.0", "default: 0.0)"),
                ("max = 100000.0", "of at most 100000.0)"), ("min = 0.0001", "of at least 0.0001)"),
                ("default = 1.4999999999999999999",
                 ":16:11: the default 1.4999999999999999999 is more exact than a TOML number "
                 'holds (it would be 1.5): write it as a text, "1.4999999999999999999"'),
                ("default = -1.4999999999999999999",
                 ":16:11: the default -1.4999999999999999999 is more exact than a TOML number "
                 'holds (it would be -1.5): write it as a text, "-1.4999999999999999999"'),
                ("default = +2.5e-3", "default: 0.0025)"),
                ("max = 0.30000000000000001",
                 ":16:7: 'max' 0.30000000000000001 is more exact than a TOML number holds (it "
                 'would be 0.3): write it as a text, "0.30000000000000001"'),
                ("max = 1e300", ":16:7: 'max' must be a number of at most 15 digits on each side "
                 "of its point")]:
            with self.subTest(new=new):
                path = self.add("tp.toml", self.TELEPORT.replace("default = 0.1", new))
                status, _, errors = run(["--check", path], self.directory)
                if said.startswith(":"):
                    self.assertEqual((status, errors),
                                     (2, f"script-generator: {path}{said}\n"))
                    continue
                status, output, errors = self.run_here("tp", "--help")
                self.assertIn('"y?" (decimal' + ("; " if "default" in said else ", ") + said,
                              output, errors)

    def test_menu_entries_follow_the_six(self):
        self.add("b.toml", OBJECT)
        self.add("a.toml", OBJECT.replace('name = "object"', 'name = "other"')
                 .replace("for object create", "for other create"))
        entries = ("                          [+] for other create\n\n"
                   "                          [+] for object create\n\n")
        last_rule = "_" * 71 + "\n"
        expected_menu = MENU[:-len(last_rule)] + entries + last_rule
        # Up from entry 1 wraps to the last entry; Down from it back to the first.
        status, output, _ = self.run_here(data=b"\x1b[A\x7f\n66 BOX 1 3\n\x1b[B\x1b[B\x1b[A")
        self.assertEqual(status, 0)
        header = SEPARATOR + "\ngen script > for object create\n" + SEPARATOR + "\n\n"
        asked = ("give me key id to create object\nok\n\ngive me object name\nok\n\n"
                 "how many objects?\nok\n\nhow fast?\nok\n\nnow generate your script...\n\n\n")
        self.assertEqual(output, expected_menu * 3 + header + asked + object_script(66, "BOX", 1)
                         + PAUSE + expected_menu * 4)
        with open(os.path.join(self.directory, "gen_script-1.txt"), "rb") as file:
            self.assertEqual(text_of(file.read()), object_script(66, "BOX", 1))

    def test_user_folder_and_list(self):
        if WINDOWS:
            self.skipTest("the Windows build reads %APPDATA%, which Wine sets itself")
        config = os.path.join(self.directory, "config")
        own = os.path.join(config, "script-generator", "generators")
        os.makedirs(own)
        write_text(os.path.join(own, "object.toml"), OBJECT)
        env = {"XDG_CONFIG_HOME": config}
        status, listed, _ = run(["--list"], self.directory, env=env)
        self.assertEqual(status, 0)
        self.assertEqual(listed.split("\n")[-2],
                         "object   objects on one key [" + os.path.join(own, "object.toml") + "]")
        status, help_text, _ = run(["--help", "--verbose"], self.directory, env=env)
        self.assertIn(own, help_text)
        # --generators comes first: the same name there wins, and the user's is
        # then refused as taken.
        self.add("object.toml", OBJECT.replace("objects on one key", "the folder given"))
        status, listed, errors = run(["--generators", self.folder, "--list"], self.directory,
                                     env=env)
        self.assertIn("object   the folder given [", listed)
        self.assertIn("the name 'object' is taken by another generator", errors)

    @unittest.skipIf(WINDOWS, "the Windows build reads %APPDATA%")
    def test_a_relative_home_or_config_folder_is_ignored(self):
        relative = os.path.join(self.directory, "rel", ".config", "script-generator", "generators")
        os.makedirs(relative)
        write_text(os.path.join(relative, "object.toml"), OBJECT)
        for env in ({"HOME": "rel", "XDG_CONFIG_HOME": ""},
                    {"HOME": "rel", "XDG_CONFIG_HOME": "rel/.config"}):
            with self.subTest(env=env):
                status, listed, errors = run(["--list"], self.directory, env=env)
                self.assertEqual((status, errors), (0, ""))
                self.assertNotIn("object", listed)
                status, help_text, _ = run(["--help", "--verbose"], self.directory, env=env)
                self.assertIn("(no folder: neither XDG_CONFIG_HOME nor HOME names an absolute "
                              "folder)", help_text.replace("\n  ", " "))

    @unittest.skipUnless(WINDOWS and os.environ.get("WINEPREFIX"), "the Windows build under Wine")
    def test_the_users_folder_in_appdata(self):
        roaming = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", getpass.getuser(),
                               "AppData", "Roaming")
        own = os.path.join(roaming, "script-generator")
        self.assertFalse(os.path.exists(own))
        self.addCleanup(shutil.rmtree, own, ignore_errors=True)
        os.makedirs(os.path.join(own, "generators"))
        write_text(os.path.join(own, "generators", "object.toml"), OBJECT)
        status, listed, _ = run(["--list"], self.directory)
        self.assertEqual(status, 0)
        self.assertEqual(listed.split("\n")[-2], "object   objects on one key [C:\\users\\"
                         + getpass.getuser() + "\\AppData\\Roaming\\script-generator\\"
                         "generators\\object.toml]")
        status, script, _ = run(["object", "66", "BOX", "1", "2", "-o", "-"], self.directory)
        self.assertEqual((status, script), (0, object_script(66, "BOX", 1)))

    def test_broken_files_are_named_and_left_out(self):
        # (file, text, where and what): one problem each
        cases = [("parse.toml", 'name = "x\n', ":1:"),
                 ("key.toml", OBJECT.replace("[[question]]", 'colour = "red"\n[[question]]', 1),
                  ":15:1: unknown key 'colour'"),
                 ("kind.toml", OBJECT.replace('kind = "number"', 'kind = "colour"'),
                  ":33:8: unknown kind 'colour' (key, number, name, count, choice, yes-no, "
                  "decimal or text)"),
                 ("tag.toml", OBJECT.replace("{{MODEL}})\n", "{{MODLE}})\n"),
                  ":7:13: the tag 'MODLE' names no answer or counter"),
                 ("open.toml", OBJECT.replace("{{/COUNT}}\n", ""),
                  ":10:1: the section 'COUNT' is left open"),
                 ("section.toml", OBJECT.replace("{{#COUNT}}", "{{#MODEL}}").replace(
                     "{{/COUNT}}", "{{/MODEL}}"),
                  ":10:1: the section 'MODEL' stands over something that is not a count, a "
                  "yes-no or several picks"),
                 ("builtin.toml", OBJECT.replace('name = "object"', 'name = "actor"'),
                  ":1:8: the name 'actor' is taken by another generator"),
                 ("badname.toml", OBJECT.replace('name = "object"', 'name = "Object!"'),
                  ":1:8: 'Object!' is not a generator's name"),
                 ("partial.toml", OBJECT.replace("{{#COUNT}}", "{{>COUNT}}"),
                  ":10:1: a partial is not allowed in a generator file"),
                 ("countmax.toml", OBJECT.replace('kind = "count"\n', 'kind = "count"\nmax = 0\n'),
                  ":26:1: 'min' is more than 'max'"),
                 ("countmin.toml", OBJECT.replace('kind = "count"\n',
                                                  'kind = "count"\nmin = -2147483649\n'),
                  ":29:7: 'min' must be a whole number from -2147483648 to 2147483647"),
                 ("minmax.toml", OBJECT.replace("min = -5\nmax = 10", "min = 5\nmax = 4"),
                  ":31:1: 'min' is more than 'max'"),
                 ("name256.toml", OBJECT.replace("max = 6\n", "max = 256\n"),
                  ":23:7: 'max' must be a whole number from 1 to 255"),
                 ("twice.toml", OBJECT.replace('answer = "SPEED"', 'answer = "MODEL"'),
                  ":32:10: the answer 'MODEL' is asked twice"),
                 # The column is the control character's (its escape's).
                 ("titlelf.toml", OBJECT.replace('"for object create"', '"for\\nobject"'),
                  ":2:13: 'title' holds a control character"),
                 ("summarytab.toml", OBJECT.replace('"objects on one key"', '"objects\\ton"'),
                  ":3:19: 'summary' holds a control character"),
                 ("titleesc.toml", OBJECT.replace('"for object create"', '"for \\u001b[2J"'),
                  ":2:14: 'title' holds a control character"),
                 ("summarydel.toml", OBJECT.replace('"objects on one key"', '"a\\u007f"'),
                  ":3:13: 'summary' holds a control character"),
                 ("summaryc1.toml", OBJECT.replace('"objects on one key"', '"\u00e9\u00e9\u009b"'),
                  ":3:14: 'summary' holds a control character"),
                 ("dspeed.toml", OBJECT.replace('"how fast?"', '"how fast?"\ndefault = 50'),
                  ":37:11: the default '50' is not a whole number from -5 to 10"),
                 ("dspeedtype.toml", OBJECT.replace('"how fast?"', '"how fast?"\ndefault = "x"'),
                  ":37:11: 'default' must be a whole number"),
                 ("dkey.toml", OBJECT.replace('object"\n\n[[question]]\nanswer = "MODEL"',
                                              'object"\ndefault = "nokey"\n\n[[question]]\n'
                                              'answer = "MODEL"'),
                  ":19:11: the default 'nokey' is not a key id or key name"),
                 ("dname.toml", OBJECT.replace('"give me object name"',
                                               '"give me object name"\ndefault = "TOOLONGNAME"'),
                  ":25:11: the default 'TOOLONGNAME' is longer than 6 bytes"),
                 ("dnametype.toml", OBJECT.replace('"give me object name"',
                                                   '"give me object name"\ndefault = 5'),
                  ":25:11: 'default' must be a string"),
                 ("dcount.toml", OBJECT.replace('"how many objects?"',
                                                '"how many objects?"\ndefault = 0'),
                  ":30:11: the default '0' is not a whole number from 1 to 2147483647"),
                 ("dbool.toml", OBJECT.replace('"how many objects?"',
                                               '"how many objects?"\ndefault = true'),
                  ":30:11: 'default' must be a whole number")]
        with open(os.path.join(EXAMPLES, "armed-weapon.toml")) as example:
            armed = example.read()
        for name, old, new, problem in [
                ("twice.toml", '{ name = "shotgun", value = 25 }',
                 '{ name = "Pistol", value = 25 }',
                 ":40:54: the choice 'Pistol' is there twice"),
                ("onkey.toml", 'default = "F5"',
                 'default = "F5"\nchoices = [{ name = "a", value = 1 }]',
                 ":35:1: unknown key 'choices' for a question of kind 'key'"),
                ("nochoice.toml", 'default = "sniper"', 'default = "bazooka"',
                 ":41:11: the default 'bazooka' names no choice"),
                ("yesdefault.toml", "default = false", 'default = "no"',
                 ":47:11: 'default' must be true or false"),
                ("secchoice.toml", "2@ = {{WEAPON}}", "{{#WEAPON}}x{{/WEAPON}}",
                 ":11:1: the section 'WEAPON' stands over a choice"),
                ("badvalue.toml", "value = 34", "value = 3.5",
                 ":40:106: 'value' must be a whole number or a string"),
                ("ctrlvalue.toml", "value = 34", 'value = "a\\nb"',
                 ":40:108: 'value' holds a control character"),
                ("choicename.toml", 'name = "pistol"', 'name = "two words"',
                 ":40:21: 'two words' is not a name for a choice")]:
            cases.append((name, armed.replace(old, new, 1), problem))
        for name, text, problem in cases:
            with self.subTest(file=name):
                self.folder = temporary_directory(self, "sg-broken-")
                path = self.add(name, text)
                # A built-in reads no generator file; the list reads them all.
                status, output, errors = self.run_here("weapon", "66", "24", "-o", "-")
                self.assertEqual((status, output, errors), (0, golden("weapon_giver"), ""))
                status, _, errors = self.run_here("--list")
                self.assertEqual(status, 0)
                self.assertEqual(len(errors.strip().split("\n")), 1, errors)
                self.assertTrue(errors.startswith("script-generator: " + path + ":"), errors)
                self.assertIn(problem, errors)
                status, _, errors = run(["--check", path], self.directory)
                self.assertEqual(status, 2)
                self.assertIn(problem, errors)
                # Named by its file's name, or by the name the file gives.
                named = [name[:-len(".toml")]] + (["object"] if 'name = "object"' in text else [])
                for word in named:
                    status, _, errors = self.run_here(word, "1")
                    self.assertEqual(status, 2)
                    self.assertIn(problem, errors)
                    self.assertNotIn("unknown argument", errors)

    def test_a_run_reads_only_the_files_it_needs(self):
        self.add("object.toml", OBJECT)
        self.add("broken.toml", 'name = "x\n')
        # (arguments, whether the broken file is read and named)
        cases = [(["--version"], False), (["--keys"], False),
                 (["weapon", "66", "24", "-o", "-"], False), (["actor", "--help"], False),
                 (["object", "66", "BOX", "2", "1", "-o", "-"], False),
                 (["object", "--help"], False), (["--list"], True), (["--help"], True),
                 (["broken", "1"], True), (["nothing", "1"], False),
                 # A command refused for its options alone says that alone.
                 (["-v"], False), (["--list", "-v"], False), (["-o", "-"], False),
                 (["--show"], False)]
        for arguments, read in cases:
            with self.subTest(arguments=arguments):
                _, _, errors = self.run_here(*arguments)
                self.assertEqual("broken.toml:1:" in errors, read, errors)

    def test_a_name_may_be_as_long_as_the_limit(self):
        path = self.add("long.toml", OBJECT.replace("max = 6\n", "max = 255\n"))
        self.assertEqual(run(["--check", path], self.directory), (0, "", ""))
        status, script, _ = self.run_here("object", "66", "N" * 255, "1", "1", "-o", "-")
        self.assertEqual((status, script), (0, object_script(66, "N" * 255, 1)))

    def test_show_prints_a_generator_file(self):
        # A built-in as a generator file: docs/examples holds what it prints,
        # but for the name, and that file writes the built-in's very bytes
        # (test_examples_write_the_very_bytes_of_their_twins).
        for name in ("actor", "vehicle", "weapon", "guard"):
            with self.subTest(name=name):
                status, shown, errors = run(["--show", name], self.directory)
                self.assertEqual((status, errors), (0, ""))
                with open(os.path.join(EXAMPLES, f"my-{name}.toml")) as example:
                    kept = example.read().replace(f'name = "my-{name}"', f'name = "{name}"', 1)
                self.assertEqual(shown, kept)
        # One of the user's: its file as it is.
        path = self.add("object.toml", OBJECT)
        status, shown, _ = self.run_here("--show", "object")
        self.assertEqual((status, shown), (0, OBJECT))
        # (arguments, refusal)
        for arguments, refusal in [(["--show"], "option '--show' needs a generator"),
                                   (["--show", "tank"],
                                    "there is no generator named 'tank'; --list lists them"),
                                   (["--show", "actor", "66"], "unexpected argument '66'"),
                                   (["--show", "actor", "-o", "x"],
                                    "option '-o' does not go with '--show'")]:
            with self.subTest(arguments=arguments):
                status, shown, errors = run(arguments, self.directory)
                self.assertEqual((status, shown), (2, ""))
                self.assertIn(refusal, errors)
        self.assertTrue(os.path.exists(path))

    def test_the_example_that_asks_only_what_matters(self):
        arguments = ["--generators", EXAMPLES, "armed-squad"]
        status, script, errors = run([*arguments, "MODEL=FAM1", "WEAPONS=sniper,1", "ARMOUR=yes",
                                      "LEVEL=80", "-o", "-"], self.directory)
        self.assertEqual((status, errors), (0, ""))
        self.assertIn("         035F: actor 5@ armour += 80\n"
                      "         01B2: give_actor $PLAYER_ACTOR weapon 34 ammo 999 // weapon 1: "
                      "sniper\n         01B2: give_actor $PLAYER_ACTOR weapon 22 ammo 999 // "
                      "weapon 2: pistol\n     end\n", script)
        # Without armour its level is not asked.
        status, output, _ = run(arguments + ["-o", "o.txt"], self.directory,
                                data=b"\nFAM1\n\n\n\n")
        self.assertEqual(status, 0, output)
        self.assertNotIn("how much armour?", output)
        self.assertNotIn("armour +=", read_script(os.path.join(self.directory, "o.txt")))
        status, shown, _ = run(["--generators", EXAMPLES, "--show", "armed-squad"], self.directory)
        with open(os.path.join(EXAMPLES, "armed-squad.toml")) as example:
            self.assertEqual((status, shown), (0, example.read()))

    def test_defaults(self):
        # Every question but the count has a default.
        text = (OBJECT.replace('"give me key id to create object"',
                               '"give me key id to create object"\ndefault = "F5"')
                .replace('"give me object name"', '"give me object name"\ndefault = "BOX"')
                .replace('"how fast?"', '"how fast?"\ndefault = 3')
                .replace("[[question]]\nanswer = \"COUNT\"", "[[question]]\nanswer = \"N\"")
                .replace("{{#COUNT}}", "{{#N}}").replace("{{/COUNT}}", "{{/N}}"))
        # Moved to the end, so that the defaults after the count can be left out.
        questions = text.split("\n[[question]]\n")
        count = next(q for q in questions if q.startswith('answer = "N"'))
        questions.remove(count)
        text = "\n[[question]]\n".join(questions + [count]) + "\n"
        text = text.replace("\n\n\n", "\n\n")
        self.add("object.toml", text)
        # On the command line: those left out at the end take their defaults.
        # (answers, the script's key, model and count)
        for answers, key, model, repeated in [(["66", "CAR", "4", "2"], 66, "CAR", 2),
                                              (["66", "CAR", "4"], None, None, None)]:
            status, script, errors = self.run_here("object", *answers, "-o", "-")
            if key is None:
                self.assertEqual(status, 2)
                self.assertIn("object: N is missing", errors)
            else:
                self.assertEqual((status, script), (0, object_script(key, model, repeated)))
        # Asked: the prompt says the default, an empty line takes it, and what
        # is left of a line still answers the next question.
        # (what is typed, the script's key, model and count)
        for typed, key, model, repeated in [(b"\n\n\n2\n", 116, "BOX", 2),
                                            (b"66 CAR\n\n3\n", 66, "CAR", 3),
                                            (b"\n \tCAR\n\n\n\n1\n", 116, "CAR", 1)]:
            with self.subTest(typed=typed):
                status, output, _ = self.run_here("object", "-o", "o.txt", data=typed)
                self.assertEqual(status, 0, output)
                self.assertIn("give me key id to create object [F5]\nok\n", output)
                self.assertIn("how many objects?\nok\n", output)
                with open(os.path.join(self.directory, "o.txt")) as script:
                    self.assertEqual(script.read(), object_script(key, model, repeated))
        # --defaults: nothing asked, every question not answered its default.
        for arguments, key, model, repeated in [(["--defaults", "N=2"], 116, "BOX", 2),
                                                (["N=3", "--defaults", "MODEL=CAR"], 116, "CAR", 3),
                                                (["--defaults"], None, None, None)]:
            with self.subTest(arguments=arguments):
                status, script, errors = self.run_here("object", *arguments, "-o", "-")
                if key is None:
                    self.assertEqual((status, script), (2, ""))
                    self.assertIn("object: N is missing", errors)
                else:
                    self.assertEqual((status, script, errors),
                                     (0, object_script(key, model, repeated), ""))
        status, help_text, _ = self.run_here("object", "--help")
        self.assertIn('"give me key id to create object" (key; default: F5)', help_text)
        self.assertIn("script-generator object --defaults [ANSWER=VALUE...] [-o FILE]\n",
                      help_text)

    def test_a_key_default_by_id_or_by_name(self):
        # (what the key's default is in the file, the key written or the refusal)
        for default, key in [("66", 66), ('"F6"', 117), ('"num0"', 96), ("0", None),
                             ("-2147483649", None), ("true", None), ("6.5", None)]:
            with self.subTest(default=default):
                text = OBJECT.replace('"give me key id to create object"',
                                      f'"give me key id to create object"\ndefault = {default}')
                path = self.add("object.toml", text)
                status, output, errors = self.run_here("object", "-o", "-", "MODEL=BOX",
                                                       "COUNT=1", "SPEED=2")
                if key is None:
                    self.assertEqual(status, 2)
                    status, _, errors = run(["--check", path], self.directory)
                    self.assertEqual(status, 2)
                    self.assertRegex(errors, r":19:11: (the default .* is not a key id or key "
                                     r"name|'default' must be a key name or id)\n")
                    continue
                self.assertEqual((status, output, errors), (0, object_script(key, "BOX", 1), ""))
                status, output, _ = self.run_here("object", "-o", "asked.txt",
                                                  data=b"\nBOX\n1\n2\n")
                self.assertEqual(status, 0)
                self.assertIn(f"give me key id to create object [{default.strip(chr(34))}]\n",
                              output)
                self.assertEqual(read_script(os.path.join(self.directory, "asked.txt")),
                                 object_script(key, "BOX", 1))

    def test_a_names_own_characters_and_a_questions_own_failure(self):
        def generator(chars, extra=""):
            return ('name = "ch"\ntitle = "t"\nsummary = "s"\ntemplate = "{{M}} {{N}}\\n"\n'
                    '[[question]]\nanswer = "M"\nkind = "name"\ntext = "model?"\n'
                    f'chars = {chars}\nfailure = "capitals, digits and _ only"\n{extra}'
                    '[[question]]\nanswer = "N"\nkind = "number"\ntext = "n?"\n')
        self.add("ch.toml", generator('"A-Z0-9_\u00e9-\u00eb-"'))
        # (the name, what it holds that is refused, or None)
        for name, outside in [("ABC_9", None), ("\u00e9\u00eb-", None), ("AB\u00ea", None),
                              ("ABc", "c"), ("A B", None), ("A\u00ecB", "\u00ec"),
                              ("A.B", ".")]:
            with self.subTest(name=name):
                status, output, errors = self.run_here("ch", f"M={name}", "N=1", "-o", "-")
                if name == "A B":  # one word, however it is checked
                    self.assertEqual(status, 2)
                    continue
                if outside is None:  # the output as text_of() has it: latin-1
                    self.assertEqual((status, output), (0, (name + " 1\n").encode().decode(
                        "latin-1")))
                    continue
                self.assertEqual(status, 2)
                self.assertIn(f"M '{name}' holds '{outside}', which is not one of "
                              "A-Z0-9_\u00e9-\u00eb-", errors)
                # Asked: the question's own failure, not the generator's.
                status, output, _ = self.run_here("ch", "-o", "x.txt",
                                                  data=name.encode() + b"\n1\n")
                self.assertEqual(status, 1)
                self.assertTrue(output.endswith("model?\ncapitals, digits and _ only\n"), output)
        status, help_text, _ = self.run_here("ch", "--help")
        self.assertIn('"model?" (name, at most 15 bytes; characters: A-Z0-9_\u00e9-\u00eb-)',
                      help_text.encode("latin-1").decode())
        # (what chars is, what --check says of it)
        for chars, said in [('"Z-A"', ":9:10: the range 'Z-A' in 'chars' runs backwards"),
                            ('"a-c\u00eb-\u00e9"', ":9:13: the range '\u00eb-\u00e9' in 'chars' "
                             "runs backwards"),
                            ('""', ":9:9: 'chars' must be a text of characters and ranges"),
                            ("5", ":9:9: 'chars' must be a text of characters and ranges"),
                            ('"a\\u009bb"', ":9:11: 'chars' holds a control character")]:
            with self.subTest(chars=chars):
                status, _, errors = run(["--check", self.add("bad.toml", generator(chars))],
                                        self.directory)
                self.assertEqual(status, 2)
                self.assertIn(said, errors)
        status, _, errors = run(["--check", self.add("bad.toml", generator(
            '"A"', "").replace('kind = "number"', 'kind = "number"\nchars = "1"'))],
            self.directory)
        self.assertIn("unknown key 'chars' for a question of kind 'number'", errors)

    SQUAD = """name = "squad"
title = "for squad"
summary = "s"
template = \"\"\"{{KEY}} {{WEAPON}}
{{#ARMOUR}}armour {{LEVEL}}
{{/ARMOUR}}{{^ARMOUR}}none
{{/ARMOUR}}ammo {{AMMO}}
\"\"\"
[[question]]
answer = "KEY"
kind = "key"
text = "key?"
[[question]]
answer = "WEAPON"
kind = "choice"
text = "gun?"
choices = [{ name = "pistol", value = 22 }, { name = "shotgun", value = 25 },
           { name = "sniper", value = 34 }]
[[question]]
answer = "ARMOUR"
kind = "yes-no"
text = "armour?"
[[question]]
answer = "LEVEL"
kind = "number"
text = "level?"
when = { ARMOUR = true }
[[question]]
answer = "AMMO"
kind = "number"
text = "ammo?"
default = 100
when = { WEAPON = ["Pistol", "shotgun"] }
"""

    def test_questions_asked_only_when_earlier_answers_say_so(self):
        self.add("squad.toml", self.SQUAD)
        # (answers, the script, or the refusal)
        for answers, result in [
                (["F5", "sniper", "no"], "116 34\nnone\nammo 100\n"),
                (["F5", "pistol", "yes", "5", "7"], "116 22\narmour 5\nammo 7\n"),
                (["F5", "shotgun", "yes", "LEVEL=2"], "116 25\narmour 2\nammo 100\n"),
                (["F5", "sniper", "no", "LEVEL=3"], "LEVEL is asked only when ARMOUR is yes"),
                # Answers by place fill the questions asked, as the dialogue asks them.
                (["F5", "pistol", "no", "7"], "116 22\nnone\nammo 7\n"),
                (["F5", "sniper", "no", "3"], "unexpected argument '3'"),
                (["F5", "sniper", "yes"], "LEVEL is missing"),
                (["F5", "3", "no", "AMMO=5"],
                 "AMMO is asked only when WEAPON is pistol or shotgun")]:
            with self.subTest(answers=answers):
                status, output, errors = self.run_here("squad", *answers, "-o", "-")
                if result.endswith("\n"):
                    self.assertEqual((status, output, errors), (0, result, ""))
                else:
                    self.assertEqual((status, output), (2, ""))
                    self.assertIn("squad: " + result + ";", errors)
        # Asked: a question that does not matter is not asked.
        for typed, asked, script in [(b"F5\nsniper\nno\n", ["key?", "gun?", "armour?"],
                                      "116 34\nnone\nammo 100\n"),
                                     (b"F5\n1\ny\n4\n\n",
                                      ["key?", "gun?", "armour?", "level?", "ammo? [100]"],
                                      "116 22\narmour 4\nammo 100\n")]:
            with self.subTest(typed=typed):
                status, output, _ = self.run_here("squad", "-o", "o.txt", data=typed)
                self.assertEqual(status, 0, output)
                prompts = [line for line in output.split("\n") if line.endswith(("?", "]"))]
                self.assertEqual(prompts, asked)
                self.assertEqual(read_script(os.path.join(self.directory, "o.txt")), script)
        status, help_text, _ = self.run_here("squad", "--help")
        self.assertIn('"level?" (number; asked when ARMOUR is yes)', help_text)
        self.assertIn('"ammo?" (number; default: 100; asked when WEAPON is pistol or shotgun)',
                      help_text)
        self.assertIn("Usage: script-generator squad KEY WEAPON ARMOUR [LEVEL] [AMMO] [-o FILE]\n",
                      help_text)
        self.assertIn("A question in brackets is asked only when the answers before it say so",
                      help_text)

    def test_when_and_the_template_refused_as_they_should(self):
        # (what is changed, what --check says)
        for old, new, said in [
                ("ammo {{AMMO}}", "ammo {{AMMO}} {{LEVEL}}",
                 ":7:26: the answer 'LEVEL' has a value only when ARMOUR is yes (it has no "
                 "default): use it inside {{#ARMOUR}}"),
                ("ARMOUR = true", 'ARMOUR = true, WEAPON = ["sniper"]',
                 ":5:19: the answer 'LEVEL' has a value only when ARMOUR is yes and WEAPON is "
                 "sniper (it has no default): use it inside {{#WEAPON.sniper}}"),
                ("{{#ARMOUR}}armour {{LEVEL}}\n{{/ARMOUR}}",
                 "{{^ARMOUR}}armour {{LEVEL}}\n{{/ARMOUR}}",
                 ":5:19: the answer 'LEVEL' has a value only when ARMOUR is yes"),
                ("ARMOUR = true", "AMMO = 5", ":27:10: 'AMMO' in 'when' names a later question"),
                ("ARMOUR = true", "LEVEL = 5",
                 ":27:10: 'LEVEL' in 'when' names the question itself"),
                ("ARMOUR = true", "KEY = 5",
                 ":27:10: 'KEY' in 'when' names an answer that is not a yes-no or a choice"),
                ("ARMOUR = true", "NOPE = true", ":27:10: 'NOPE' in 'when' names no answer"),
                ('"Pistol", "shotgun"', '"bazooka"', ":33:20: 'bazooka' is not a choice of WEAPON"),
                ('"Pistol", "shotgun"', "", ":33:19: 'WEAPON' in 'when' must be a list of the "
                 "names of its choices"),
                ("ARMOUR = true", 'ARMOUR = "yes"',
                 ":27:19: 'ARMOUR' in 'when' must be true or false"),
                ("when = { ARMOUR = true }", "when = {}",
                 ":27:8: 'when' must be a table of earlier answers and what they must be"),
                ("when = { ARMOUR = true }", "when = 5",
                 ":27:8: 'when' must be a table of earlier answers and what they must be")]:
            self.assert_check_refuses("squad.toml", self.SQUAD.replace(old, new, 1), said)
        # Inverted, on a no: allowed where the section holds it.
        path = self.add("squad.toml", self.SQUAD.replace("ARMOUR = true", "ARMOUR = false")
                        .replace("{{#ARMOUR}}armour {{LEVEL}}\n{{/ARMOUR}}{{^ARMOUR}}none\n",
                                 "{{#ARMOUR}}armour\n{{/ARMOUR}}{{^ARMOUR}}none {{LEVEL}}\n"))
        self.assertEqual(run(["--check", path], self.directory)[:3:2], (0, ""))

    EXTRAS = """name = "extras"
title = "for extras"
summary = "s"
counters = { slot = 3 }
template = \"\"\"{{KEY}}
{{#EXTRAS}}
{{slot}}@ = {{value}} // {{name}}
{{/EXTRAS}}
{{^EXTRAS}}
no extras
{{/EXTRAS}}
\"\"\"
[[question]]
answer = "KEY"
kind = "key"
text = "key?"
[[question]]
answer = "EXTRAS"
kind = "choice"
multiple = true
max = 2
text = "extras?"
choices = [{ name = "pistol", value = 22 }, { name = "shotgun", value = 25 },
           { name = "sniper", value = 34 }]
"""

    def test_a_question_asked_when_a_pick_is_among_several(self):
        self.add("cheats.toml", 'name = "cheats"\ntitle = "t"\nsummary = "s"\n'
                 'template = "{{#CHEATS}}{{name}} {{/CHEATS}}'
                 '{{#CHEATS.money}}+{{AMOUNT}}{{/CHEATS.money}}\\n"\n'
                 '[[question]]\nanswer = "CHEATS"\nkind = "choice"\nmultiple = true\nmin = 0\n'
                 'text = "cheats?"\nchoices = ["money", "health", "ammo"]\n'
                 '[[question]]\nanswer = "AMOUNT"\nkind = "number"\ntext = "how much?"\n'
                 'when = { CHEATS = ["money"] }\n')
        # (the answers, the script or the refusal)
        for answers, written in [(["CHEATS=ammo,money", "AMOUNT=500"], "ammo money +500\n"),
                                 (["CHEATS=health"], "health \n"), (["CHEATS=-"], "\n"),
                                 (["health", "5"], "script-generator: cheats: unexpected "
                                  "argument '5'"),
                                 (["CHEATS=health", "AMOUNT=5"], "script-generator: cheats: "
                                  "AMOUNT is asked only when CHEATS has money")]:
            with self.subTest(answers=answers):
                status, output, errors = self.run_here("cheats", *answers, "-o", "-")
                self.assertEqual(output or errors.split(";")[0], written)
                self.assertEqual(status, 0 if output else 2)
        # Asked in turn, only when money is among the picks.
        for typed, written in [(b"health,money\n250\n", "health money +250\n"),
                               (b"ammo\n", "ammo \n")]:
            with self.subTest(typed=typed):
                status, _, errors = self.run_here("cheats", "-o", "out.txt", data=typed)
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(read_script(os.path.join(self.directory, "out.txt")), written)

    def test_several_picks_of_one_choice(self):
        self.add("extras.toml", self.EXTRAS)
        two = "116\n3@ = 34 // sniper\n4@ = 22 // pistol\n"
        # (the picks, the script or the refusal)
        for picks, result in [("sniper,pistol", two), ("3,1", two), ("SNIPER,1", two),
                              ("", "116\nno extras\n"), ("shotgun", "116\n3@ = 25 // shotgun\n"),
                              ("pistol,,sniper", "'pistol,,sniper' has an empty pick"),
                              ("pistol,", "'pistol,' has an empty pick"),
                              ("1,pistol", "'1,pistol' picks 'pistol' twice"),
                              ("1,4", "'1,4' picks '4', which is not one of the choices "
                                      "(there are 3)"),
                              ("1,rifle", "'1,rifle' picks 'rifle', which is not one of the "
                                          "choices"),
                              ("pistol,shotgun,sniper",
                               "'pistol,shotgun,sniper' picks 3 of them, not from 0 to 2"),
                              # Blanks around a pick are no part of it.
                              (" sniper , pistol", two),
                              ("pistol, ,sniper", "'pistol, ,sniper' has an empty pick")]:
            with self.subTest(picks=picks):
                status, output, errors = self.run_here("extras", "F5", "EXTRAS=" + picks, "-o", "-")
                if result.endswith("\n"):
                    self.assertEqual((status, output, errors), (0, result, ""))
                else:
                    self.assertEqual((status, output), (2, ""))
                    self.assertIn("extras: EXTRAS " + result + ";", errors)
        # Asked: an empty line picks none (no default), a line names them.
        for typed, script in [(b"F5\n\n", "116\nno extras\n"), (b"F5\nsniper,1\n", two),
                              (b"F5\nsniper,  pistol\n", two), (b"F5\nsniper, 1\n", two)]:
            with self.subTest(typed=typed):
                status, _, _ = self.run_here("extras", "-o", "o.txt", data=typed)
                self.assertEqual(status, 0)
                self.assertEqual(read_script(os.path.join(self.directory, "o.txt")), script)
        status, output, _ = self.run_here("extras", "-o", "o.txt", data=b"F5\n1,1\n")
        self.assertEqual(status, 1)
        self.assertTrue(output.endswith("fatal error\n"), output)
        # A default of names; min and max.
        text = self.EXTRAS.replace("max = 2\n", 'min = 1\nmax = 2\ndefault = ["sniper", "1"]\n')
        self.add("extras.toml", text)
        status, output, _ = self.run_here("extras", "F5", "-o", "-")
        self.assertEqual((status, output), (0, two))
        status, _, errors = self.run_here("extras", "F5", "EXTRAS=", "-o", "-")
        self.assertIn("EXTRAS '' picks 0 of them, not from 1 to 2", errors)
        status, help_text, _ = self.run_here("extras", "--help")
        self.assertIn('"extras?" (several picks, from 1 to 2 of pistol, shotgun or sniper, with '
                      "commas between; default: sniper,1)", help_text)

    def test_no_pick_takes_its_own_line_and_a_lone_dash_picks_none(self):
        both = ('name = "both"\ntitle = "t"\nsummary = "s"\n'
                'template = "{{#W}}{{value}}{{/W}}{{^W}}none{{/W}}|{{N}}"\n'
                '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\ntext = "w?"\n'
                '%schoices = [{ name = "knife", value = "k" }, { name = "gun", value = "g" }]\n'
                '[[question]]\nanswer = "N"\nkind = "name"\ntext = "n?"\ndefault = "DEF"\n')
        # (the default of W, what is typed, the script, the prompt of W)
        for default, typed, script, prompt in [
                ("", b"\n\nZ\n", "none|DEF", "  -) none (or an empty line)\n"),
                ("", b"\n\n", "none|DEF", "  -) none (or an empty line)\n"),
                ("", b"-\n\n", "none|DEF", None),
                ('default = ["knife"]\n', b"\n\n", "k|DEF", "  -) none\n"),
                ('default = ["knife"]\n', b"-\nX\n", "none|X", None),
                ('default = ["knife"]\n', b" - \n\n", "none|DEF", None)]:
            with self.subTest(default=default, typed=typed):
                self.add("both.toml", both % default)
                status, output, _ = self.run_here("both", "-o", "o.txt", data=typed)
                self.assertEqual(status, 0, output)
                self.assertEqual(read_script(os.path.join(self.directory, "o.txt")), script)
                if prompt:
                    self.assertIn("  2) gun\n" + prompt + "ok\n", output)
        self.add("both.toml", both % 'default = ["knife"]\n')
        status, output, _ = self.run_here("both", "W=-", "-o", "-")
        self.assertEqual((status, output), (0, "none|DEF"))

    def test_a_counter_past_the_largest_number_is_refused_before_writing(self):
        self.add("high.toml", 'name = "high"\ntitle = "t"\nsummary = "s"\n'
                 'counters = { c = 2147483645 }\ntemplate = "{{#N}}{{c}}@ {{/N}}"\n'
                 '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n?"\n')
        status, output, errors = self.run_here("high", "3", "-o", "-")
        self.assertEqual((status, output, errors), (0, "2147483645@ 2147483646@ 2147483647@ ", ""))
        for where in [["-o", "-"], ["-o", "high.txt"]]:
            with self.subTest(where=where):
                status, output, errors = self.run_here("high", "4", *where)
                self.assertEqual((status, output), (1, ""))
                self.assertIn(": the counter 'c' would pass 2147483647 "
                              "(from 2147483645, 4 times)\n", errors)
                self.assertNotIn("high.txt", os.listdir(self.directory))
        # The menu's entry says so where it would say why a write failed.
        status, output, _ = self.run_here(data=b"\x1b[A\x7f\n9\n")
        self.assertIn("cannot write gen_script-1.txt: the counter 'c' would pass", output)
        self.assertNotIn("gen_script-1.txt", os.listdir(self.directory))

    def test_check_tells_every_template_problem_and_names_no_device(self):
        text = OBJECT.replace("{{MODEL}}", "{{NOPE1}}").replace("{{CREATE-KEY}}", "{{NOPE2}}")
        text = text.replace("{{#COUNT}}", "{{#MODEL}}").replace("{{/COUNT}}", "{{/MODEL}}")
        status, _, errors = run(["--check", self.add("many.toml", text)], self.directory)
        self.assertEqual(status, 2)
        told = [line for line in errors.splitlines() if "many.toml:" in line]
        # Each use of the two unknown names, the section, and the counters
        # that a section over a name no longer counts.
        self.assertEqual(len(told), 6, errors)
        self.assertEqual(sum("the counter" in line for line in told), 2, errors)
        self.assertTrue(any("the tag 'NOPE1' names no answer or counter" in line for line in told))
        self.assertTrue(any("the tag 'NOPE2' names no answer or counter" in line for line in told))
        self.assertTrue(any("the section 'MODEL' stands over something that is not a count, "
                            "a yes-no or several picks" in line for line in told))
        # A generator file travels: no name Windows keeps for a device, on
        # either system.
        for device in ["con", "nul", "aux", "prn", "com1", "lpt9"]:
            self.assert_check_refuses("device-" + device + ".toml",
                                      OBJECT.replace('name = "object"', f'name = "{device}"'),
                                      f"'{device}' names a device on Windows")
        self.assertEqual(run(["--check", self.add("conveyor.toml", OBJECT.replace(
            'name = "object"', 'name = "conveyor"'))], self.directory)[0], 0)
        # A name is one word: its characters take in no space.
        self.assert_check_refuses("spaced.toml", OBJECT.replace(
            'text = "give me object name"', 'text = "give me object name"\nchars = "A-Z "'),
            "'chars' takes in the space, but a name is one word")
        self.assert_check_refuses("ranged.toml", OBJECT.replace(
            'text = "give me object name"', 'text = "give me object name"\nchars = " -~"'),
            "'chars' takes in the space")

    def test_one_problem_for_each_slip_said_in_its_own_words(self):
        # (what is changed, the only problem --check says)
        for old, new, said in [
                ("{{/COUNT}}", "{{/COUNTT}}", ":12:1: '{{/COUNTT}}' closes no open section: did "
                 "you mean {{/COUNT}}?"),
                ("{{#COUNT}}\n", "{{$block}}x{{/block}}\n{{#COUNT}}\n",
                 ":10:1: a block is not allowed in a generator file"),
                ("{{#COUNT}}\n", "{{<parent}}x{{/parent}}\n{{#COUNT}}\n",
                 ":10:1: a parent template is not allowed in a generator file"),
                ("{{#COUNT}}\n", "{{=<% %>=}}\n{{#COUNT}}\n",
                 ":10:1: a change of delimiters is not allowed in a generator file"),
                # Jinja's statements and comments, named with what to write instead.
                ("{{#COUNT}}\n", "  {% if ARMOUR %}x{% endif %}\n{{#COUNT}}\n",
                 ":10:3: '{% if ARMOUR %}' is a Jinja statement, which a template takes as "
                 "text: write a section, {{#ARMOUR}} ... {{/ARMOUR}}"),
                ("{{#COUNT}}\n", "{%for W in WEAPONS%}{{MODEL}}{%endfor%}\n{{#COUNT}}\n",
                 ":10:1: '{%for W in WEAPONS%}' is a Jinja statement, which a template takes as "
                 "text: write a section, {{#WEAPONS}} ... {{/WEAPONS}}"),
                ("{{#COUNT}}\n", "{{MODEL}} {% set x = 1 %}\n{{#COUNT}}\n",
                 ":10:11: '{% set x = 1 %}' is a Jinja statement, which a template takes as "
                 "text: a section ({{#ANSWER}} ... {{/ANSWER}}) writes its text only when the "
                 "answer asks for it"),
                ("{{#COUNT}}\n", "{# a\nnote #}\n{{#COUNT}}\n",
                 ":10:1: '{# ... #}' is a Jinja comment, which a template takes as text: write "
                 "{{! ... }}"),
                ('text = "how fast?"', 'text = "how fast?"\ndefault = "x{{COUNT}}"',
                 ":37:11: the default 'x{{COUNT}}' holds a tag and more: a default is an answer, "
                 'or one tag that takes an earlier answer, as "{{MODEL}}"'),
                ('text = "give me object name"', 'text = "give me object name"\ndefault = 1.5',
                 ":25:11: 'default' must be a string"),
                ('text = "give me object name"', 'text = "give me object name"\ndefault = ""',
                 ":25:11: 'default' is empty: a question without a default leaves it out")]:
            with self.subTest(new=new):
                path = self.add("object.toml", OBJECT.replace(old, new, 1))
                status, _, errors = run(["--check", path], self.directory)
                self.assertEqual((status, errors), (2, f"script-generator: {path}{said}\n"))
        # No pick at all as a default: the list of none.
        path = self.add("picks.toml", 'name = "picks"\ntitle = "t"\nsummary = "s"\n'
                        'template = "[{{#W}}{{value}}{{/W}}]"\n[[question]]\nanswer = "W"\n'
                        'kind = "choice"\nmultiple = true\ntext = "w"\ndefault = []\n'
                        'choices = [{ name = "a", value = "1" }]\n')
        self.assertEqual(run(["--check", path], self.directory), (0, "", ""))
        self.assertEqual(self.run_here("picks", "--defaults", "-o", "-"), (0, "[]", ""))

    def test_a_generator_that_asks_nothing_writes_to_standard_output(self):
        self.add("fixed.toml", 'name = "fixed"\ntitle = "t"\nsummary = "s"\n'
                 'template = "wait 0\\n"\n')
        status, output, errors = self.run_here("fixed", "-o", "-")
        self.assertEqual((status, output, errors), (0, "wait 0\n", ""))

    def test_picks_of_the_longest_names_are_read_whole(self):
        names = [letter * 255 for letter in "abc"]
        choices = ", ".join(f'{{ name = "{name}", value = "{index}" }}'
                            for index, name in enumerate(names))
        self.add("long.toml", 'name = "long"\ntitle = "t"\nsummary = "s"\n'
                 'template = "{{#W}}{{value}}{{/W}}"\n'
                 '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                 f'text = "w?"\nchoices = [{choices}]\n')
        typed = (",".join(reversed(names)) + "\n").encode()
        status, output, _ = self.run_here("long", "-o", "o.txt", data=typed)
        self.assertEqual(status, 0, output[-300:])
        self.assertEqual(read_script(os.path.join(self.directory, "o.txt")), "210")

    def test_several_picks_refused_as_they_should(self):
        # (what is changed, what --check says)
        for old, new, said in [
                ("max = 2\n", "max = 4\n", ":21:7: 'max' must be a whole number from 1 to 3"),
                ("max = 2\n", "min = 3\nmax = 2\n", ":17:1: 'min' is more than 'max'"),
                ("max = 2\n", "min = -1\n", ":21:7: 'min' must be a whole number from 0 to 3"),
                ("multiple = true", 'multiple = "yes"', ":20:12: 'multiple' must be true or false"),
                ("max = 2\n", 'default = ["pistol", "Pistol"]\n',
                 ":21:11: the default pistol,Pistol picks 'Pistol' twice"),
                ("max = 2\n", "default = [1, 2]\n",
                 ":21:11: 'default' must be a list of its choices' names"),
                ("max = 2\n", 'default = "pistol"\n',
                 ":21:11: 'default' must be a list of its choices' names"),
                ("max = 2\n", 'default = ["rifle"]\n',
                 ":21:11: the default rifle picks 'rifle', which is not one of the choices"),
                ("{{slot}}@ = {{value}}", "{{EXTRAS}} {{value}}",
                 ":7:1: the answer 'EXTRAS' holds several picks"),
                ("{{slot}}@ = {{value}}", "{{slot}}@ = {{EXTRAS}}",
                 ":7:13: the answer 'EXTRAS' holds several picks"),
                ("counters = { slot = 3 }", "counters = { slot = 3, name = 1 }",
                 ":1:1: the counter 'name' takes the name of a pick's name"),
                ('kind = "key"', 'kind = "key"\nmultiple = true',
                 ":16:1: unknown key 'multiple' for a question of kind 'key'")]:
            self.assert_check_refuses("extras.toml", self.EXTRAS.replace(old, new, 1), said)
        # A question asked when a pick is among several: its answer stands
        # inside the section over that pick.
        self.assert_check_refuses("extras.toml", self.EXTRAS.replace("{{KEY}}", "{{KEY}}{{AMMO}}")
                                  + ('[[question]]\nanswer = "AMMO"\nkind = "number"\n'
                                     'text = "ammo?"\nwhen = { EXTRAS = ["pistol", "sniper"] }\n'),
                                  ":5:22: the answer 'AMMO' has a value only when EXTRAS has "
                                  "pistol or sniper (it has no default): use it inside "
                                  "{{#EXTRAS.pistol}}")
        # As few picks as the most is a range of one.
        status, _, errors = run(["--check", self.add("extras.toml", self.EXTRAS.replace(
            "max = 2\n", "min = 2\nmax = 2\n"))], self.directory)
        self.assertEqual((status, errors), (0, ""))

    def test_the_end_of_input_is_no_answer(self):
        # Every question of this one has a default; only lines take them.
        with open(os.path.join(EXAMPLES, "armed-weapon.toml")) as example:
            self.add("armed.toml", example.read())
        target = os.path.join(self.directory, "armed.txt")
        # (what is typed, whether the script is written)
        for typed, written in [(b"", False), (b"\n", False), (b"\n\n", False),
                               (b"\n\n   ", False), (b"\n\n\n", True), (b"66 1 yes", True)]:
            with self.subTest(typed=typed):
                status, output, _ = self.run_here("armed-weapon", "-o", target, data=typed)
                self.assertEqual((status, os.path.exists(target)), (0 if written else 1, written))
                if written:
                    os.remove(target)
                else:
                    self.assertTrue(output.endswith("fatal error\n"), output)
        # From the menu: the entry ends with its failure, and the menu with the input.
        status, output, _ = self.run_here("-o", target, data=b"\x1b[B" * 6 + b"\x7f\n\n")
        self.assertEqual((status, os.path.exists(target)), (0, False))
        self.assertIn("which weapon? [sniper]\n  1) pistol\n  2) shotgun\n  3) sniper\n"
                      "fatal error\n", output)

    def test_a_choice_by_its_name_alone_is_worth_its_name(self):
        self.add("flags.toml", 'name = "flags"\ntitle = "t"\nsummary = "s"\n'
                 'template = "{{C}} {{#C.key}}by key{{/C.key}}|{{#W}}{{value}},{{/W}}"\n'
                 '[[question]]\nanswer = "C"\nkind = "choice"\ntext = "c"\n'
                 'choices = ["key", "code", { name = "both" }, { name = "none", value = 0 }]\n'
                 '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\ntext = "w"\n'
                 'choices = ["money", "health"]\n')
        # (answers, the script)
        for answers, script in [(["key", "health,money"], "key by key|health,money,"),
                                (["both", "-"], "both |"), (["4", "money"], "0 |money,")]:
            with self.subTest(answers=answers):
                self.assertEqual(self.run_here("flags", *answers, "-o", "-"), (0, script, ""))
        # --show writes the names alone back, and the file it writes runs the same.
        status, shown, _ = self.run_here("--show", "flags")
        self.assertEqual(status, 0)
        self.assertIn('choices = ["money", "health"]', shown)
        path = self.add("again.toml", shown.replace('name = "flags"', 'name = "again"'))
        self.assertEqual(run(["--check", path], self.directory), (0, "", ""))
        self.assertEqual(self.run_here("again", "code", "money", "-o", "-"),
                         (0, "code |money,", ""))
        # A name alone is held to what a name must be, and said where it stands.
        for choices, said in [('["key", "two words"]', ":9:19: 'two words' is not a name for a "
                               "choice (a letter, then letters, digits, '-' and '_')"),
                              ('["key", "KEY"]', ":9:19: the choice 'KEY' is there twice"),
                              ('["key", 5]', ":9:11: 'choices' must be a list of names, or of "
                               "{ name = ..., value = ... }")]:
            with self.subTest(choices=choices):
                path = self.add("bad.toml", 'name = "bad"\ntitle = "t"\nsummary = "s"\n'
                                'template = "{{C}}"\n[[question]]\nanswer = "C"\n'
                                f'kind = "choice"\ntext = "c"\nchoices = {choices}\n')
                self.assertEqual(run(["--check", path], self.directory),
                                 (2, "", f"script-generator: {path}{said}\n"))

    def test_choices_and_yes_no(self):
        with open(os.path.join(EXAMPLES, "armed-weapon.toml")) as example:
            armed = example.read()
        self.add("armed.toml", armed)

        def script(key, weapon, armour):
            status, text, errors = self.run_here("armed-weapon", "-o", "-", f"KEY={key}",
                                                 f"WEAPON={weapon}", f"ARMOUR={armour}")
            self.assertEqual((status, errors), (0, ""))
            return text
        # A choice by name in any case or by position; yes and no as y, yes, n, no.
        self.assertEqual(script("F5", "sniper", "no"), script("116", "3", "N"))
        self.assertEqual(script("F5", "SniPer", "yes"), script("F5", "3", "Y"))
        self.assertIn("2@ = 25\n", script("F5", "shotgun", "no"))
        self.assertIn("035F: actor $player_actor armour += 100\n", script("F5", "1", "yes"))
        self.assertNotIn("armour", script("F5", "1", "no"))
        # Left out, each takes its default.
        status, text, _ = self.run_here("armed-weapon", "F6", "-o", "-")
        self.assertEqual((status, text), (0, script("F6", "sniper", "no")))
        # (arguments, refusal)
        for arguments, refusal in [
                (["WEAPON=bazooka"],
                 "WEAPON 'bazooka' is not one of the choices by name or number"),
                (["WEAPON=4"], "WEAPON '4' is not one of the choices by name or number"),
                (["WEAPON=4"], "WEAPON '4' is not one of the choices by name or number "
                               "(there are 3)"),
                (["WEAPON=bazooka"], "WEAPON 'bazooka' is not one of the choices by name or "
                                     "number; see"),
                (["ARMOUR=maybe"], "ARMOUR 'maybe' is not yes or no"),
                (["ARMOR=yes"], "no answer named 'ARMOR'; did you mean ARMOUR?"),
                (["weapon=pistol"], "no answer named 'weapon'; did you mean WEAPON?")]:
            with self.subTest(arguments=arguments):
                status, _, errors = self.run_here("armed-weapon", *arguments, "-o", "-")
                self.assertEqual(status, 2)
                self.assertIn(refusal, errors)
        # Asked: the choices listed, by name or position; anything else is refused.
        # (what is typed, the weapon and armour written, or None when refused)
        for typed, weapon, armour in [(b"\n\n\n", 34, False), (b"66 SHOTGUN y\n", 25, True),
                                      (b"\n1\nno\n", 22, False), (b"\nrifle\n", None, None),
                                      (b"\n\nsure\n", None, None)]:
            with self.subTest(typed=typed):
                target = os.path.join(self.directory, "armed.txt")
                if os.path.exists(target):
                    os.remove(target)
                status, output, _ = self.run_here("armed-weapon", "-o", target, data=typed)
                self.assertIn("which weapon? [sniper]\n  1) pistol\n  2) shotgun\n  3) sniper\n",
                              output)
                if weapon is None:
                    self.assertEqual(status, 1)
                    self.assertIn("fatal error\n", output)
                    self.assertFalse(os.path.exists(target))
                    continue
                with open(target) as written:
                    text = written.read()
                self.assertIn(f"2@ = {weapon}\n", text)
                self.assertEqual("armour += 100" in text, armour)
        # From the menu (entry 7), the same questions and the same reading.
        menu_keys = b"\x1b[B" * 6 + b"\x7f\n"
        status, output, _ = self.run_here("-o", "menu.txt", data=menu_keys + b"\n2\n\n")
        self.assertEqual(status, 0)
        self.assertIn("which key? [F5]\nok\n\nwhich weapon? [sniper]\n  1) pistol\n", output)
        with open(os.path.join(self.directory, "menu.txt")) as written:
            self.assertEqual(written.read(), script("F5", "shotgun", "no"))
        status, help_text, _ = self.run_here("armed-weapon", "--help")
        self.assertIn('"which weapon?" (choice, pistol, shotgun or sniper; default: sniper)',
                      help_text)
        self.assertIn('"armour too?" (yes-no, yes or no; default: no)', help_text)

    def test_a_choice_name_has_one_limit_everywhere(self):
        def generator(*names):
            choices = ", ".join(f'{{ name = "{name}", value = {k + 1} }}'
                                for k, name in enumerate(names))
            return ('name = "pick"\ntitle = "t"\nsummary = "s"\ntemplate = "{{WHICH}}\\n"\n'
                    '[[question]]\nanswer = "WHICH"\nkind = "choice"\ntext = "which?"\n'
                    f"choices = [{choices}]\n")
        longest, other = "a" * 255, "a" * 254 + "b"
        self.add("pick.toml", generator(longest, other))
        # (typed, the value written or None when refused), the same at the
        # dialogue and on the command line
        for typed, value in [(longest, "1"), (other, "2"), (longest + "b", None),
                             ("a" * 300, None), (other + "b", None)]:
            with self.subTest(typed=typed[250:]):
                status, output, _ = self.run_here("pick", "-o", "-", "WHICH=" + typed)
                self.assertEqual((status, output), (0, value + "\n") if value else (2, ""))
                target = os.path.join(self.directory, "asked.txt")
                status, output, _ = self.run_here("pick", "-o", target,
                                                  data=typed.encode() + b"\n")
                self.assertEqual(status, 0 if value else 1, output)
                if value:
                    self.assertEqual(read_script(target), value + "\n")
                    os.remove(target)
                else:
                    self.assertTrue(output.endswith("fatal error\n"))
                    self.assertFalse(os.path.exists(target))
        path = self.add("long.toml", generator(longest, "a" * 256))
        status, _, errors = run(["--check", path], self.directory)
        self.assertEqual(status, 2)
        self.assertIn(f"long.toml:9:302: the choice '{'a' * 256}' has more than 255 bytes",
                      errors)

    def test_check_and_line_ends(self):
        right = self.add("object.toml", OBJECT)
        crlf = self.add("crlf.toml", "\ufeff" + OBJECT.replace('"object"', '"crlf"')
                        .replace("\n", "\r\n"))
        status, output, errors = run(["--check", right, crlf], self.directory)
        self.assertEqual((status, output, errors), (0, "", ""))
        status, script, _ = self.run_here("crlf", "66", "BOX", "2", "1", "-o", "-")
        self.assertEqual((status, script), (0, object_script(66, "BOX", 2)))
        status, _, errors = run(["--check", os.path.join(self.folder, "missing.toml")],
                                self.directory)
        self.assertEqual(status, 2)
        self.assertIn("missing.toml: cannot be read", errors)
        status, _, errors = run(["--check"], self.directory)
        self.assertEqual(status, 2)
        self.assertIn("option '--check' needs a generator file", errors)

    def test_menu_without_generator_files_is_todays(self):
        status, output, _ = self.run_here(data=b"")
        self.assertEqual((status, output), (0, MENU))


def peak_memory_kib(test, path):
    """The most memory `--check path` takes (KiB), measured in a process of
    its own so that no other child counts."""
    measured = subprocess.run(
        [sys.executable, "-c", "import resource, subprocess, sys\n"
         "checked = subprocess.run(sys.argv[1:], capture_output=True)\n"
         "print(checked.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
         *COMMAND, "--check", path], capture_output=True, text=True, check=True)
    status, peak = measured.stdout.split()
    test.assertEqual(status, "0")
    return int(peak)


class AnswersReadWholeTest(FolderTestCase):
    """The dialogue reads each answer whole: one past its most is refused as
    the command line refuses it, never cut to fit, and no answer moves to
    another question."""

    TEXTS = """name = "td"
title = "for td"
summary = "a text, then two defaults"
template = "T=[{{T}}] D=[{{D}}] E=[{{E}}]\\n"

[[question]]
answer = "T"
kind = "KIND"
max = MAX
text = "t?"

[[question]]
answer = "D"
kind = "number"
min = 1
max = 9
default = 1
text = "d?"

[[question]]
answer = "E"
kind = "number"
min = 1
max = 9
default = 3
text = "e?"
"""

    def generator(self, kind, most):
        self.add("td.toml", self.TEXTS.replace("KIND", kind).replace("MAX", str(most)))

    def test_an_answer_past_its_most_is_refused_not_cut(self):
        long_choice = "c" * 255
        # (kind, max, the answer typed, why it is refused)
        for kind, most, typed, why in [
                ("text", 5, "ab    cdefgh", "T 'ab…' is longer than 5 bytes"),
                ("text", 5, "aaaaaé", "T 'aaaaa…' is longer than 5 bytes"),
                ("text", 5, "abcde f", "T 'abcde…' is longer than 5 bytes"),
                ("text", 4, "a😀", "T 'a…' is longer than 4 bytes"),
                ("name", 255, "a" * 255 + "é", f"T '{'a' * 255}…' is longer than 255 bytes"),
                ("choice", 0, long_choice + "é",
                 f"T '{long_choice}…' is longer than 255 bytes")]:
            with self.subTest(kind=kind, typed=typed[:12]):
                text = self.TEXTS.replace("KIND", kind).replace("MAX", str(most))
                if kind == "choice":
                    text = text.replace("max = 0\n",
                                        f'choices = [{{ name = "{long_choice}", value = "c" }}, '
                                        '{ name = "x", value = "x" }]\n')
                self.add("td.toml", text)
                target = os.path.join(self.directory, "td.txt")
                status, output, errors = self.run_here("td", "-o", target,
                                                       data=(typed + "\n\n\n").encode())
                self.assertEqual((status, os.path.exists(target)), (1, False))
                self.assertEqual(errors, f"script-generator: td: {why}\n")
                self.assertTrue(output.endswith("fatal error\n"), output[-200:])
                # The command line refuses the same answer.
                status, _, errors = self.run_here("td", typed, "-o", target)
                self.assertEqual((status, os.path.exists(target)), (2, False))
        # At its most it is taken, blanks at its end or not.
        self.generator("text", 5)
        for typed, taken in [("abcde   ", "abcde"), ("  a😀", "a😀")]:
            with self.subTest(typed=typed):
                status, _, errors = run(["--generators", self.folder, "td", "-o", "o.txt"],
                                        self.directory, (typed + "\n\n\n").encode())
                self.assertEqual((status, errors), (0, ""))
                with open(os.path.join(self.directory, "o.txt"), "rb") as script:
                    self.assertEqual(script.read(), as_written(f"T=[{taken}] D=[1] E=[3]\n"))

    def test_the_line_after_a_text_is_the_next_questions(self):
        # An empty line after the text takes D's default; 2 is E's.
        for kind in ["text", "name"]:
            with self.subTest(kind=kind):
                self.generator(kind, 12)
                status, _, errors = self.run_here("td", "-o", "o.txt", data=b"hello\n\n2\n")
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(read_script(os.path.join(self.directory, "o.txt")),
                                 "T=[hello] D=[1] E=[2]\n")
        # And in the menu's stream mode, its entry 7.
        self.generator("text", 12)
        status, _, errors = self.run_here(data=b"\x1b[A\x7f\nhello there\n\n2\n")
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                         "T=[hello there] D=[1] E=[2]\n")


class HostileGeneratorFilesTest(FolderTestCase):
    """Generator files of every wrong shape: named with what is wrong, left
    out, and never acting on the terminal or holding the program up."""

    def check(self, *paths):
        return run(["--check", *paths], self.directory)

    def test_what_a_file_says_never_reaches_the_terminal_raw(self):
        # (what the file holds in place of a right line, what the message shows)
        cases = [('"\\u001b]0;PWNED\\u0007\\u001b[2J" = 1', "unknown key '^[]0;PWNED^G^[[2J'"),
                 ('counters = { "\\u001b[31mRED" = 1 }', "'^[[31mRED' is not a name for a counter"),
                 ('title = "\\u009b31m"', "'title' holds a control character"),
                 ('summary = "a\\u202eb"', "'summary' holds a control character"),
                 ('summary = "a\\u2028b"', "'summary' holds a control character"),
                 ('failure = "a\\u007fb"', "'failure' holds a control character")]
        for line, shown in cases:
            with self.subTest(line=line):
                key = line.split(" = ")[0]
                text = OBJECT if key.startswith('"') else "\n".join(
                    row for row in OBJECT.split("\n") if not row.startswith(key + " "))
                path = self.add("k.toml", line + "\n" + text)
                status, _, errors = self.check(path)
                self.assertEqual(status, 2)
                self.assertIn(shown, errors)
                raw = [c for c in errors if c < " " and c != "\n" or "\x7f" <= c <= "\x9f"]
                self.assertEqual(raw, [], repr(errors))
        # A file's name, in --list and in a message.
        os.remove(os.path.join(self.folder, "k.toml"))
        if not WINDOWS:
            self.add("w\x1b[2J\nfake.toml", OBJECT)
            status, listed, errors = run(["--generators", self.folder, "--list"], self.directory)
            self.assertEqual(status, 0, errors)
            self.assertIn("/w^[[2J^Jfake.toml]\n", listed)
            self.assertNotIn("\x1b", listed)
            self.assertEqual(len(listed.strip().split("\n")), 5)

    @unittest.skipIf(WINDOWS, "FIFOs, devices and link loops of a POSIX system")
    def test_what_is_no_generator_file_is_named_and_nothing_waits(self):
        os.mkdir(os.path.join(self.folder, "folder.toml"))
        os.mkfifo(os.path.join(self.folder, "fifo.toml"))
        os.symlink("/dev/zero", os.path.join(self.folder, "zero.toml"))
        os.symlink("loop.toml", os.path.join(self.folder, "loop.toml"))
        with open(os.path.join(self.folder, "large.toml"), "wb") as large:
            large.truncate((1 << 20) + 1)
        self.add("object.toml", OBJECT)
        # (file, what is said of it)
        cases = [("folder.toml", "is a folder, not a generator file"),
                 ("fifo.toml", "is not a regular file"),
                 ("zero.toml", "is not a regular file"),
                 ("loop.toml", "cannot be read: Too many levels of symbolic links"),
                 ("large.toml", "is larger than 1 MiB")]
        for name, said in cases:
            with self.subTest(file=name):
                path = os.path.join(self.folder, name)
                status, _, errors = self.check(path)
                self.assertEqual((status, errors.count("\n")), (2, 1), errors)
                self.assertIn(f"{path}: {said}", errors)
        status, _, errors = self.check(".")
        self.assertEqual(status, 2)
        self.assertIn(".: is a folder, not a generator file", errors)
        # The folder's start: each named, the right one listed.
        status, listed, errors = run(["--generators", self.folder, "--list"], self.directory)
        self.assertEqual(status, 0)
        self.assertIn("object   objects on one key", listed)
        for name, said in cases:
            self.assertIn(f"{os.path.join(self.folder, name)}: {said}", errors)

    def test_a_file_is_held_to_a_mebibyte_to_the_byte(self):
        for size, said in [(1 << 20, None), ((1 << 20) + 1, "is larger than 1 MiB")]:
            with self.subTest(size=size):
                padding = size - len(OBJECT.encode()) - 2
                path = self.add("object.toml", OBJECT + "#" + "x" * padding + "\n")
                self.assertEqual(os.path.getsize(path), size)
                status, _, errors = self.check(path)
                if said is None:
                    self.assertEqual((status, errors), (0, ""))
                else:
                    self.assertEqual(status, 2)
                    self.assertIn(f"object.toml: {said}", errors)

    @unittest.skipUnless(os.environ.get("SCRIPT_GENERATOR_FAKE_SYSTEM") and not WINDOWS,
                         "the helper library is not built")
    def test_a_file_that_grew_since_it_was_measured_is_held_to_the_limit(self):
        # The files seem empty when measured: the reading itself must stop.
        fake = {"LD_PRELOAD": os.environ.get("SCRIPT_GENERATOR_FAKE_SYSTEM", ""),
                "SG_FILES_SEEM_EMPTY": "1",
                "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
        for size, said in [((1 << 20) - 1, None), (1 << 20, None),
                           ((1 << 20) + 1, "is larger than 1 MiB"),
                           (3 << 20, "is larger than 1 MiB")]:
            with self.subTest(size=size):
                padding = size - len(OBJECT.encode()) - 2
                path = self.add("object.toml", OBJECT + "#" + "x" * padding + "\n")
                self.assertEqual(os.path.getsize(path), size)
                status, _, errors = run(["--check", path], self.directory, env=fake)
                if said is None:
                    self.assertEqual((status, errors), (0, ""))
                else:
                    self.assertEqual(status, 2)
                    self.assertIn(f"{path}: {said}", errors)

    @unittest.skipUnless(WINDOWS, "the device names of Windows")
    def test_the_systems_device_names_are_named(self):
        for name in ("con.toml", "nul.toml", "AUX.toml"):
            self.add(name, OBJECT)
        self.add("object.toml", OBJECT)
        status, listed, errors = run(["--generators", self.folder, "--list"], self.directory)
        self.assertEqual(status, 0)
        self.assertIn("object   objects on one key", listed)
        for name in ("con.toml", "nul.toml", "AUX.toml"):
            self.assertIn(f"{name}: names a device of the system, not a file", errors)

    def test_files_are_read_in_the_order_of_their_names(self):
        # Made in an order that is neither theirs nor its reverse; each file
        # names a generator after another letter, so that only the files'
        # order can make the list's.
        for stem, name in [("m", "g-one"), ("c", "g-two"), ("x", "g-three"), ("a", "g-four"),
                           ("q", "g-five")]:
            self.add(stem + ".toml", OBJECT.replace('"object"', f'"{name}"'))
        status, listed, _ = run(["--generators", self.folder, "--list"], self.directory)
        self.assertEqual(status, 0)
        names = [line.split()[0] for line in listed.split("\n") if line.startswith("g-")]
        self.assertEqual(names, ["g-four", "g-two", "g-one", "g-five", "g-three"])

    def test_the_extension_is_blind_to_case_where_names_are(self):
        for stem in ("upper", "mixed", "lower"):
            self.add({"upper": "U.TOML", "mixed": "m.Toml", "lower": "l.toml"}[stem],
                     OBJECT.replace('"object"', f'"{stem}"'))
        status, listed, errors = run(["--generators", self.folder, "--list"], self.directory)
        self.assertEqual((status, errors), (0, ""))
        # Windows names are blind to case; POSIX names are not.
        found = [stem for stem in ("upper", "mixed", "lower") if f"\n{stem} " in listed]
        self.assertEqual(found, ["upper", "mixed", "lower"] if WINDOWS else ["lower"])

    @unittest.skipUnless(WINDOWS, "the named pipes of Windows")
    def test_a_path_that_opens_a_pipe_is_named(self):
        # No device name in it: only what the open file is tells it from a file.
        path = "\\\\.\\pipe\\sg-" + os.path.basename(self.directory) + ".toml"
        serve_named_pipe(self, path, 20000)
        status, _, errors = run(["--check", path], self.directory)
        self.assertEqual(status, 2)
        self.assertIn("sg-" + os.path.basename(self.directory) + ".toml: names a device of the "
                      "system, not a file", errors)

    def test_one_file_or_folder_given_twice_is_read_once(self):
        path = self.add("object.toml", OBJECT)
        again = os.path.join(self.folder, ".", "object.toml")
        status, output, errors = self.check(path, path, again)
        self.assertEqual((status, output, errors), (0, "", ""))
        other = self.add("other.toml", OBJECT.replace("objects on one key", "another"))
        status, _, errors = self.check(path, other)
        self.assertEqual(status, 2)
        self.assertIn("the name 'object' is taken by another generator", errors)
        status, listed, errors = run(["--generators", self.folder, "--generators",
                                      self.folder + "/", "--list"], self.directory,
                                     env={"XDG_CONFIG_HOME": self.directory} if not WINDOWS
                                     else None)
        self.assertEqual(listed.count("object "), 1)
        self.assertEqual(errors.count("taken"), 1)  # other.toml, once
        # The folder joined to its option with '=', as --output takes a file.
        status, listed, _ = run(["--generators=" + self.folder, "--list"], self.directory)
        self.assertEqual((status, listed.count("object ")), (0, 1))

    def test_a_folder_given_that_is_none_is_refused(self):
        path = self.add("object.toml", OBJECT)
        for folder in (os.path.join(self.directory, "missing"), path):
            with self.subTest(folder=folder):
                status, _, errors = run(["--generators", folder, "--list"], self.directory)
                self.assertEqual(status, 2)
                self.assertIn(f"option '--generators': '{folder}'", errors)

    @unittest.skipIf(WINDOWS, "the memory of a program under Wine is Wine's")
    def test_a_large_template_is_checked_in_little_memory(self):
        rows = "".join(f"row {k} {{{{MODEL}}}} and some text after it\n" for k in range(22000))
        large = self.add("large.toml", OBJECT.replace("{$cleo .cs}\n", "{$cleo .cs}\n" + rows))
        small = self.add("small.toml", OBJECT.replace('"object"', '"small"'))
        self.assertGreater(os.path.getsize(large), 900_000)
        # A template's cost beside the program's own: a few bytes for each of
        # its bytes (more under the sanitizers), not fifty or a hundred.
        grown = peak_memory_kib(self, large) - peak_memory_kib(self, small)
        self.assertLess(grown, 32 * 1024, "KiB more for a template of 0.9 MB")

    def test_check_says_every_problem_of_a_file(self):
        text = ('name = "many"\ntitle = "a\\u001bb"\nsummary = "s"\ntemplate = "{{A}}"\n'
                '[[question]]\nanswer = "A"\nkind = "key"\ntxet = "which key?"\n'
                '[[question]]\nanswer = "B"\nkind = "number"\ntext = "b?"\nmin = 5\nmax = 4\n'
                '[[question]]\nanswer = "C"\nkind = "choice"\ntext = "c?"\n'
                'choices = [{ name = "two words", value = 1 }, { name = "x", value = 2 }]\n'
                '[[question]]\nanswer = "D"\nkind = "yes-no"\ntext = "d?"\ndefault = "y"\n')
        path = self.add("many.toml", text)
        status, _, errors = self.check(path)
        self.assertEqual(status, 2)
        said = [line.split(": ", 1)[1] for line in errors.strip().split("\n")]
        self.assertEqual(said, [
            f"{path}:2:11: 'title' holds a control character",
            # One slip, one problem: the key misspelt says what it may have been.
            f"{path}:8:1: unknown key 'txet' for a question of kind 'key': did you mean text?",
            f"{path}:9:1: 'min' is more than 'max'",
            f"{path}:19:21: 'two words' is not a name for a choice (a letter, then letters, "
            "digits, '-' and '_')",
            f"{path}:24:11: 'default' must be true or false"])
        # A file with many: some tens said, and that there are more.
        many = "".join(f'[[question]]\nanswer = "Q{k}"\nkind = "nokind"\ntext = "q"\n'
                       for k in range(50))
        path = self.add("more.toml", 'name = "more"\ntitle = "t"\nsummary = "s"\n'
                        'template = "x"\n' + many)
        status, _, errors = self.check(path)
        lines = errors.strip().split("\n")
        self.assertEqual((status, len(lines)), (2, 31))
        self.assertTrue(lines[-1].endswith("more.toml: has more problems than these"), lines[-1])
        # So for a template's problems: thirty said, and that there are more.
        for tags, more in [(29, False), (30, True), (40, True)]:
            with self.subTest(tags=tags):
                path = self.add("tags.toml", 'name = "tags"\ntitle = "t"\nsummary = "s"\n'
                                'template = "{{#N}}' + "{{x}}" * tags + '"\n[[question]]\n'
                                'answer = "N"\nkind = "count"\ntext = "n"\n')
                status, _, errors = self.check(path)
                lines = errors.strip().split("\n")
                self.assertEqual((status, len(lines)), (2, 31 if more else 30))
                self.assertEqual(lines[-1].endswith("tags.toml: has more problems than these"),
                                 more, lines[-1])

    def test_a_file_in_utf16_is_named_as_such(self):
        text = 'name = "u"\ntitle = "t"\nsummary = "s"\ntemplate = "x"\n'
        for encoding in ["utf-16", "utf-16-le", "utf-16-be"]:
            with self.subTest(encoding=encoding):
                path = os.path.join(self.folder, "u.toml")
                with open(path, "wb") as file:
                    file.write(text.encode(encoding))
                self.assertEqual(self.check(path), (2, "", f"script-generator: {path}: is UTF-16 "
                                                    "text, which a generator file is not: save "
                                                    "it as UTF-8\n"))
        # UTF-8 with its byte-order mark, as Windows editors save it, is read.
        with open(path, "wb") as file:
            file.write(text.encode("utf-8-sig"))
        self.assertEqual(self.check(path), (0, "", ""))

    def test_check_goes_on_past_a_kind_it_does_not_know(self):
        def armour(kind):
            return ('name = "a"\ntitle = "t"\nsummery = "s"\n'
                    'template = """\n{{#ARMOUR}}armour {{ AMO * 2 }}\n"""\n'
                    f'[[question]]\nanswer = "ARMOUR"\nkind = "{kind}"\ntext = "armour?"\n'
                    '[[question]]\nanswer = "AMMO"\nkind = "number"\ntext = "ammo?"\n')
        # (the kind written, what is said of it)
        for kind, said in [("yesno", "unknown kind 'yesno': did you mean yes-no?"),
                           ("Yes-No", "unknown kind 'Yes-No': did you mean yes-no?"),
                           ("boolean", "unknown kind 'boolean': did you mean yes-no?"),
                           ("flag", "unknown kind 'flag' (key, number, name, count, choice, "
                                    "yes-no, decimal or text)")]:
            with self.subTest(kind=kind):
                path = self.add("a.toml", armour(kind))
                status, _, errors = self.check(path)
                self.assertEqual(status, 2)
                told = sorted(line.split(": ", 2)[2] for line in errors.strip().split("\n"))
                self.assertEqual(told, sorted([
                    "unknown key 'summery': did you mean summary?", said,
                    "the tag 'AMO' names no answer or counter",
                    "the section 'ARMOUR' is left open"]))
        # A kind taken as meant is checked as that kind: a yes-no takes no max.
        path = self.add("b.toml", armour("yesno").replace("summery", "summary").replace(
            'text = "armour?"', 'text = "armour?"\nmax = 3').replace("{{ AMO * 2 }}\n",
                                                                     "{{/ARMOUR}}\n"))
        status, _, errors = self.check(path)
        self.assertEqual(status, 2)
        self.assertIn("unknown key 'max' for a question of kind 'yes-no'", errors)
        # Of an answer of a kind not known, no use is checked until it is.
        path = self.add("c.toml", armour("flag").replace("summery", "summary").replace(
            "{{ AMO * 2 }}\n", "{{/ARMOUR}}{{ ARMOUR | upper }}{{#ARMOUR.x}}{{/ARMOUR.x}}\n"))
        status, _, errors = self.check(path)
        self.assertEqual((status, errors.count("\n")), (2, 1), errors)

    def test_a_slip_is_one_problem_and_toml_is_said_in_plain_words(self):
        head = 'name = "x"\ntitle = "t"\nsummary = "s"\ntemplate = "x"\n'
        question = '[[question]]\nanswer = "A"\nkind = "number"\ntext = "a?"\n'
        # (the file, what --check says of it)
        for text, said in [
                (head.replace("summary", "summery"), ":3:1: unknown key 'summery': did you mean "
                 "summary?"),
                (head + question.replace("kind", "kidn"), ":7:1: unknown key 'kidn': did you "
                 "mean kind?"),
                (head + question + "mxa = 3\n", ":9:1: unknown key 'mxa' for a question of kind "
                 "'number': did you mean max?"),
                # A key the file knows is no slip for another one.
                (head + question.replace('kind = "number"\n', "min = 1\n"),
                 ":5:1: 'kind' is missing"),
                (head + "zzz = 1\n", ":5:1: unknown key 'zzz'"),
                ('name = "x\ntitle = "t"\n', ":1:10: a text is not closed on its line: its "
                 "closing quote is missing"),
                ('name "x"\n', ":1:6: '=' is missing between the key and its value"),
                ("name = x\n", ":1:8: this value is none that a generator file takes: a text "
                 'needs quotes ("F5"), a list brackets (["pistol"])'),
                ('name = "x"\nname = "y"\n', ":2:8: this key is given twice"),
                ('template = """{{A}}\n', ":1:21: the file ends inside a text: its closing "
                 "quotes are missing"),
                ('[[question]\n', ":1:12: a [table] or [[question]] header is not closed with ']'"),
                ('name = "x" y\n', ":1:12: more follows the value on its line: one key = value "
                 "a line")]:
            with self.subTest(said=said):
                path = self.add("slip.toml", text)
                status, _, errors = self.check(path)
                self.assertEqual((status, errors), (2, f"script-generator: {path}{said}\n"))

    def test_positions_after_escapes_and_in_crlf_files(self):
        head = 'name = "x"\ntitle = "t"\nsummary = "s"\n'
        # (the template's lines, where the tag is)
        cases = [('template = "ab\\n{{nope}}"\n', ":4:17:"),
                 ('template = """ab\\\n   {{nope}}"""\n', ":5:4:"),
                 ('template = """\nab\ncd {{nope}}"""\n', ":6:4:"),
                 ("template = '''\nab\n\u00e9\u00e9 {{nope}}'''\n", ":6:4:"),
                 ('template = "\\u00e9\\U0001F600 {{nope}}"\n', ":4:30:")]
        for template, where in cases:
            for crlf in (False, True):
                with self.subTest(template=template, crlf=crlf):
                    text = head + template
                    if crlf:
                        text = "\ufeff" + text.replace("\n", "\r\n")
                    status, _, errors = self.check(self.add("x.toml", text))
                    self.assertEqual(status, 2)
                    self.assertIn(where + " the tag 'nope' names no answer or counter", errors)
        # A byte-order mark before the template's own line, its escapes walked
        # from the opening quote.
        for crlf in (False, True):
            with self.subTest(bom_on_the_line=True, crlf=crlf):
                text = "\ufefftemplate = \"\\u00e9\\U0001F600 {{nope}}\"\n" + head
                status, _, errors = self.check(
                    self.add("x.toml", text.replace("\n", "\r\n") if crlf else text))
                self.assertEqual(status, 2)
                self.assertIn(":1:30: the tag 'nope' names no answer or counter", errors)

    def test_answers_that_would_act_on_a_terminal_are_refused(self):
        self.add("object.toml", OBJECT)
        for name in ["A\u0085B", "A\u009bB", "A\u202eB", "A\u2029B", "A\x7fB"]:
            with self.subTest(name=repr(name)):
                status, output, errors = run(["--generators", self.folder, "object", "66", name,
                                              "2", "1", "-o", "-"], self.directory)
                self.assertEqual((status, output), (2, ""))
                self.assertIn("MODEL '", errors)
                self.assertIn("holds a control character", errors)
                self.assertNotIn(name, errors)
                status, _, errors = run(["actor", "66", "67", name, "2", "-o", "-"],
                                        self.directory)
                self.assertEqual(status, 2)
                self.assertIn("holds a control character", errors)
                # Asked, the user's generator refuses it with its failure text.
                status, output, _ = run(["--generators", self.folder, "object"], self.directory,
                                        data=f"66\n{name}\n2\n1\n".encode())
                self.assertEqual(status, 1)
                self.assertIn("fatal error", output)


MUSTACHE_JS = os.path.join(MUSTACHE, "node_modules", "mustache")


# CI has set it up (./setup test does): there, not finding it is a failure.
@unittest.skipUnless(os.environ.get("CI") or shutil.which("node") and os.path.isdir(MUSTACHE_JS),
                     "mustache.js is not installed (./setup test installs it)")
class AgainstMustacheJsTest(unittest.TestCase):
    """Each template renders as mustache.js renders it, nothing escaped."""

    # (template, count, yes): the answers are always K=66, M=BOX, C the
    # second choice (value "x y"), L=2 (another count), Y yes or no; the
    # counters a from 4 and b from -2
    CASES = [
        ("plain text\n", 2, True),
        ("{{#N}}\nrow {{a}} {{b}}\n{{/N}}\n", 3, True),
        ("  {{#N}}  \n  row {{a}}\n  {{/N}}\t\nend", 2, True),
        ("x{{#N}}[{{a}}]{{/N}}y\n", 4, True),
        ("{{! a comment }}\nkept\n  {{! standalone }}  \nalso {{! inline }}kept\n", 1, True),
        ("{{!\nspread over\nlines\n}}\nafter\n", 1, True),
        ("{{{M}}} {{&M}} {{ M }} {{K}}\n", 1, True),
        ("{{# N }}\n{{ a }}\n{{/ N }}\n", 2, True),
        ("{{#N}}{{! both standalone }}\n{{a}}\n{{/N}}", 2, True),
        ("{{#N}}\n{{a}}\n{{/N}}{{#N}}\n{{b}}\n{{/N}}\n", 2, True),
        ("last line {{#N}}{{a}}{{/N}}", 3, True),
        ("{M} { {K} }} {{K}}}\n", 1, True),
        ("\n\n{{#N}}\n\n{{/N}}\n\n", 2, True),
        ("{{M}}{{#N}}\n{{a}}\n{{/N}}\n", 2, True),
        # Nested, inverted and yes-no sections, choice values.
        ("{{#N}}\n{{#L}}\n{{a}}.{{b}}\n{{/L}}\n{{/N}}\n", 2, True),
        ("{{#N}}[{{a}}{{#L}}({{a}}){{/L}}{{#Y}}y{{a}}{{/Y}}{{^Y}}n{{/Y}}]{{/N}}\n", 3, False),
        ("{{#Y}}\n  yes {{Y}}\n{{/Y}}\n{{^Y}}\n  no {{Y}}\n{{/Y}}\nend {{C}}\n", 1, True),
        ("{{#Y}}\n  yes {{Y}}\n{{/Y}}\n{{^Y}}\n  no {{Y}}\n{{/Y}}\nend {{C}}\n", 1, False),
        ("{{^N}}none{{/N}}{{#N}}{{^Y}}{{a}} {{/Y}}{{/N}}\n", 3, False),
        ("{{#Y}}{{#N}}\n{{#Y}}{{b}}{{/Y}}\n{{/N}}{{/Y}}x", 2, True),
        ("{{#N}}{{#N}}{{a}}{{/N}};{{/N}}\n", 3, True),
        # Several picks (P: two, then one; or none): a list of objects, each
        # with its value, its name and the counters.
        ("{{#P}}\n{{a}} {{value}} {{name}}\n{{/P}}\n{{^P}}\nnone\n{{/P}}\n", 1, True, "two,one"),
        ("{{#P}}\n{{a}} {{value}} {{name}}\n{{/P}}\n{{^P}}\nnone\n{{/P}}\n", 1, True, ""),
        ("{{#N}}{{#P}}[{{a}}{{name}}{{#L}}{{b}}{{/L}}]{{/P}}{{a}}{{/N}}\n", 2, True, "one,two"),
        ("  {{#P}}  \n  {{value}}{{#Y}}!{{/Y}}\n  {{/P}}  \nend", 1, False, "2"),
        # A line of white space beyond ASCII and section tags alone is a
        # standalone line too; other characters keep it.
        ("a\n{{#Y}}\u00a0{{/Y}}\nb\n", 1, True),
        ("a\n\u1680\u2000\u2005\u200a{{#N}}\u202f\n{{a}}\n\u205f\u3000{{/N}}\ufeff\nb", 2, True),
        ("a\n{{#Y}}\u200b{{/Y}}\nb\n\u00a0{{^Y}}\u00e9{{/Y}}\n", 1, True),
    ]

    def picks_of(self, number):
        case = self.CASES[number]
        return case[3] if len(case) > 3 else "two,one"

    def test_the_same_text(self):
        folder = temporary_directory(self, "sg-mustache-")
        views = []
        for number, (template, count, yes, *_) in enumerate(self.CASES):
            text = (f'name = "t{number}"\ntitle = "t"\nsummary = "t"\n'
                    'counters = { a = 4, b = -2 }\n'
                    f"template = {json.dumps(template)}\n"
                    '[[question]]\nanswer = "K"\nkind = "key"\ntext = "k"\n'
                    '[[question]]\nanswer = "M"\nkind = "name"\ntext = "m"\n'
                    '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n"\n'
                    '[[question]]\nanswer = "Y"\nkind = "yes-no"\ntext = "y"\n'
                    '[[question]]\nanswer = "C"\nkind = "choice"\ntext = "c"\n'
                    'choices = [{ name = "one", value = 22 }, { name = "two", value = "x y" }]\n'
                    '[[question]]\nanswer = "L"\nkind = "count"\ntext = "l"\n'
                    '[[question]]\nanswer = "P"\nkind = "choice"\nmultiple = true\ntext = "p"\n'
                    'choices = [{ name = "one", value = 22 }, { name = "two", value = "x y" }]\n')
            write_text(os.path.join(folder, f"t{number}.toml"), text)

            def repetitions(times):
                return [{"a": 4 + k, "b": -2 + k} for k in range(times)]
            choices = {"one": 22, "two": "x y", "1": 22, "2": "x y"}
            picked = [name for name in self.picks_of(number).split(",") if name]
            picks = [dict(counters, value=choices[name], name={"1": "one", "2": "two"}.get(
                name, name)) for name, counters in zip(picked, repetitions(len(picked)))]
            views.append({"template": template, "view": {
                "K": 66, "M": "BOX", "N": repetitions(count), "Y": yes, "C": "x y",
                "L": repetitions(2), "P": picks}})
        expected = json.loads(subprocess.run(
            ["node", os.path.join(MUSTACHE, "render.js")], input=json.dumps(views), text=True,
            capture_output=True, check=True, cwd=MUSTACHE).stdout)
        for number, (template, count, yes, *_) in enumerate(self.CASES):
            with self.subTest(template=template, yes=yes, picks=self.picks_of(number)):
                result = subprocess.run([*COMMAND, "--generators", folder, f"t{number}", "66",
                                         "BOX", str(count), "yes" if yes else "no", "two", "2",
                                         "P=" + self.picks_of(number), "-o", "-"],
                                        capture_output=True, cwd=folder, timeout=30)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(text_of(result.stdout).encode("latin-1").decode(),
                                 expected[number])


if __name__ == "__main__":
    unittest.main()
