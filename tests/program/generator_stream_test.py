"""The generators driven through pipes: exact transcripts and files."""

import os
import subprocess
import unittest

from harness import (COMMAND, EARLIER, MENU, SAMPLES, as_written, choose, dialogue, golden,
                     read_script, read_until, run_program, temporary_directory, text_of,
                     write_text)


class GeneratorStreamTest(unittest.TestCase):
    def run_in_directory(self, data, earlier=None):
        directory = temporary_directory(self, "sg-stream-")
        path = os.path.join(directory, "gen_script-1.txt")
        if earlier is not None:
            write_text(path, earlier)
        result = run_program(data, cwd=directory)
        self.assertEqual(result.returncode, 0)
        output = text_of(result.stdout)
        self.errors = text_of(result.stderr)  # why a dialogue stopped, if one did
        script = read_script(path) if os.path.exists(path) else None
        self.assertEqual(sorted(os.listdir(directory)),
                         ["gen_script-1.txt"] if script is not None else [])
        return output, script

    def run_entry(self, entry, answers, earlier=None):
        """Chooses `entry` with an empty line (and a second one where the
        entry takes a character first), then gives `answers`."""
        keys, menus = choose(entry)
        lines = b"\n\n" if entry != 1 else b"\n"
        output, script = self.run_in_directory(keys + lines + answers, earlier)
        self.assertTrue(output.startswith(menus))
        return output[len(menus):], script

    def test_samples_byte_for_byte(self):
        for entry, (sample, answers) in SAMPLES.items():
            with self.subTest(sample):
                output, script = self.run_entry(entry, "\n".join(answers).encode() + b"\n")
                self.assertEqual(script, golden(sample))
                self.assertEqual(output, dialogue(entry, 99, golden(sample)) + MENU)

    def test_failed_answers(self):
        # (case, entry, answers, questions accepted before the failure, why
        # it failed as standard error says)
        key, number, ended = ("is not a key id or key name",
                              "is not a whole number other than 0 that fits a 32-bit int",
                              "has no answer: the input ended")
        cases = [
            ("zero create key", 1, b"0\n", 0, f"actor: CREATE-KEY '0' {key}"),
            ("zero delete key", 1, b"66\n0\n", 1, f"actor: DELETE-KEY '0' {key}"),
            ("zero count", 1, b"66\n67\nABCD\n0\n", 3, f"actor: COUNT '0' {number}"),
            ("letters", 1, b"abc\n", 0,
             "actor: CREATE-KEY: an answer starting 'a' is not a key id"),
            ("digits then letters", 1, b"12abc\n", 1,
             "actor: DELETE-KEY: an answer starting 'a' is not a key id"),
            ("hexadecimal", 1, b"0x41\n", 0, f"actor: CREATE-KEY '0' {key}"),
            ("lone minus", 1, b"-\n5\n", 0,
             "actor: CREATE-KEY: an answer starting '-' is not a key id"),
            ("lone plus", 1, b"+ 5\n", 0,
             "actor: CREATE-KEY: an answer starting '+ ' is not a key id"),
            ("sign then letters", 1, b"-x\n", 0,
             "actor: CREATE-KEY: an answer starting '-x' is not a key id"),
            ("just above int", 1, b"2147483648\n", 0, f"actor: CREATE-KEY '2147483648' {key}"),
            ("just below int", 1, b"66\n-2147483649\n", 1,
             f"actor: DELETE-KEY '-2147483649' {key}"),
            ("far above int", 1, b"99999999999999999999999\n", 0,
             f"actor: CREATE-KEY '99999999999999999999999' {key}"),
            ("end of input at a number", 1, b"66\n", 1, f"actor: DELETE-KEY {ended}"),
            ("end of input at the name", 1, b"66\n67\n", 3, f"actor: COUNT {ended}"),
            ("car key letters", 2, b"x\n", 0,
             "vehicle: CREATE-KEY: an answer starting 'x' is not a key id"),
            ("car delete key zero", 2, b"66\n0\n", 1, f"vehicle: DELETE-KEY '0' {key}"),
            ("car count zero", 2, b"66\n67\nABCD\n0\n", 3, f"vehicle: COUNT '0' {number}"),
            ("car count letters", 2, b"66\n67\nABCD\nmany\n", 3,
             "vehicle: COUNT: an answer starting 'm' is not a whole number"),
            ("weapon key zero", 3, b"0\n", 0, f"weapon: KEY '0' {key}"),
            ("weapon id zero", 3, b"66\n0\n", 1, f"weapon: WEAPON '0' {number}"),
            ("weapon id end of input", 3, b"66", 1, f"weapon: WEAPON {ended}"),
            ("guard delete key zero, though unused", 4, b"66\n0\n", 1,
             f"guard: DELETE-KEY '0' {key}"),
            ("guard count out of range", 4, b"66\n67\nABCD\n4294967296\n", 3,
             f"guard: COUNT '4294967296' {number}"),
            # A character that would act on a terminal is shown, never sent.
            ("escape at a key", 1, b"\x1b[2J\n", 0,
             "actor: CREATE-KEY: an answer starting '^[' is not a key id"),
        ]
        for name, entry, answers, accepted, why in cases:
            with self.subTest(name):
                output, script = self.run_entry(entry, answers, earlier=EARLIER)
                self.assertEqual(output, dialogue(entry, accepted) + MENU)
                self.assertEqual(script, EARLIER)
                self.assertEqual(self.errors, f"script-generator: {why}\n")

    def test_accepted_answers(self):
        # (case, entry, answers, lines the script must hold, lines it must not)
        cases = [
            ("leading zero is decimal", 3, b"010\n24\n",
             ["         0AB0:   is_key_pressed 10", "2@ = 24"], []),
            ("int limits", 3, b"2147483647\n-2147483648\n",
             ["         0AB0:   is_key_pressed 2147483647", "2@ = -2147483648"], []),
            ("plus sign", 3, b"+66\n+24\n", ["         0AB0:   is_key_pressed 66", "2@ = 24"], []),
            ("negative weapon", 3, b"66\n-24\n", ["2@ = -24"], []),
            ("two answers on one line", 3, b"66 24\n", ["2@ = 24"], []),
            ("blank lines and tabs before answers", 3, b"\n\n \t66\n\n\r\n\f\v24\n",
             ["2@ = 24"], []),
            ("digits then a name", 1, b"66\n67ABCD\n1\n",
             ["        0AB0:   is_key_pressed 67", "model.load(#ABCD)"], []),
            ("long name keeps 15", 2, b"66 67 ABCDEFGHIJKLMNOPQRST 1\n",
             ["0247: request_model (#ABCDEFGHIJKLMNO)",
              "         4@ = car.Create(#ABCDEFGHIJKLMNO, 1@, 2@, 3@)"], []),
            ("name of any bytes", 4, b"66 67 a.b-#9 1\n",
             ["       4@ = Actor.Create(Gang2,a.b-#9, 1@, 2@, 3@)"], []),
            ("negative count", 1, b"66 67 ABCD -3\n", ["end"],
             ["         4@ = Actor.Create(Prostitute, #ABCD, 1@, 2@, 3@)",
              "         actor.RemoveReferences(4@)"]),
        ]
        for name, entry, answers, present, absent in cases:
            with self.subTest(name):
                output, script = self.run_entry(entry, answers, earlier=EARLIER)
                self.assertIsNotNone(script)
                self.assertEqual(output, dialogue(entry, 99, script) + MENU)
                self.assertEqual(self.errors, "")
                lines = script.split("\n")
                for line in present:
                    self.assertIn(line, lines)
                for line in absent:
                    self.assertNotIn(line, lines)

    def test_name_at_end_of_input_is_empty(self):
        output, script = self.run_entry(2, b"66 67")
        self.assertEqual(output, dialogue(2, 3) + MENU)
        self.assertIsNone(script)

    def test_offsets_and_handles_count_up(self):
        _, script = self.run_entry(1, b"66 67 M 3\n")
        lines = script.split("\n")
        for k in range(3):
            self.assertIn("         04C4: store_coords_to 1@ 2@ 3@ from_actor $player_actor "
                          f"with_offset {k + 1}.0 2.0 -1.0", lines)
            self.assertIn(f"         {k + 4}@ = Actor.Create(Prostitute, #M, 1@, 2@, 3@)", lines)
            self.assertIn(f"         actor.DestroyInstantly({k + 4}@)", lines)
        self.assertNotIn("         7@ = Actor.Create(Prostitute, #M, 1@, 2@, 3@)", lines)

    def test_offset_stays_a_whole_number_past_a_million(self):
        _, script = self.run_entry(1, b"66 67 M 1000001\n")
        self.assertIn("with_offset 1000000.0 2.0 -1.0\n         1000003@ =", script)
        self.assertIn("with_offset 1000001.0 2.0 -1.0\n         1000004@ =", script)
        self.assertEqual(script.count("Actor.Create"), 1000001)

    def test_line_after_backspace_feeds_the_dialogue(self):
        # The menu takes the first character of "66"; the second is the answer.
        output, script = self.run_in_directory(b"\x7f66\n67\nABCD\n1\n")
        self.assertIn("         0AB0:   is_key_pressed 6\n", script)
        self.assertEqual(output, MENU * 2 + dialogue(1, 99, script) + MENU)

    def test_one_character_line_lets_the_discard_take_the_newline(self):
        keys, menus = choose(3)
        output, script = self.run_in_directory(keys + b"x\n66 24\n")
        self.assertEqual(output, menus + dialogue(3, 99, script) + MENU)

    def test_leftovers_after_a_fatal_error_do_not_reach_the_next_run(self):
        keys, menus = choose(1)
        first = keys + b"\nabc def\n"
        second = keys.replace(b"\x1b[B", b"") + b"\n66 67 ABCD 1\n"
        output, script = self.run_in_directory(first + second)
        self.assertEqual(output, menus + dialogue(1, 0) + MENU
                         + MENU + dialogue(1, 99, script) + MENU)

    def test_carriage_return_before_line_feed_is_part_of_the_line_end(self):
        # An answer file with Windows line ends reads as one with line feeds,
        # for every entry (the extra line of entries 2 to 4 included).
        for entry, (_, answers) in SAMPLES.items():
            with self.subTest(entry=entry):
                keys, _ = choose(entry)
                lines = ([""] if entry != 1 else []) + ["6" + answers[0]] + answers[1:]
                lf = keys + "\n".join(lines).encode() + b"\n"
                expected = self.run_in_directory(lf)
                self.assertEqual(self.run_in_directory(lf.replace(b"\n", b"\r\n")), expected)
        # A lone carriage return stays a byte: whitespace, as a space is.
        keys, _ = choose(1)
        spaced = keys + b"\n66\n67\nAB CD\n2\n"
        self.assertEqual(self.run_in_directory(spaced.replace(b"AB CD", b"AB\rCD")),
                         self.run_in_directory(spaced))

    def test_line_end_cut_between_two_reads(self):
        directory = temporary_directory(self)
        process = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   cwd=directory)
        self.addCleanup(process.kill)
        process.stdin.write(b"\x1b[B\x7f\r")
        process.stdin.flush()
        shown = read_until(process.stdout, as_written(MENU * 2)[-80:])
        rest, _ = process.communicate(b"\n666\r\n67\r\nABCD\r\n2\r\n", timeout=30)
        script = read_script(os.path.join(directory, "gen_script-1.txt"))
        self.assertIn("         0AB0:   is_key_pressed 66\n", script)
        keys, menus = choose(2)
        self.assertEqual(text_of(shown + rest), menus + dialogue(2, 99, script) + MENU)

    def test_runs_in_a_row_start_the_offset_again(self):
        keys, _ = choose(1)
        _, script = self.run_in_directory(keys + b"\n66 67 M 2\n" + keys + b"\n66 67 M 1\n")
        self.assertIn("with_offset 1.0 2.0 -1.0", script)
        self.assertNotIn("with_offset 2.0 2.0 -1.0", script)
