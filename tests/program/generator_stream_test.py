"""The generators driven through pipes: exact transcripts and files."""

import os
import random
import subprocess
import time
import unittest

from harness import (ACCESS_DENIED, COMMAND, EARLIER, MENU, PAUSE, SAMPLES, WINDOWS, PeakUsage,
                     as_written, choose, dialogue, failure_output, golden, limited_file_size,
                     posix_only, read_script, read_until, run_stream, run_traced,
                     small_file_system, temporary_directory, text_of, wait_until, windows_only,
                     write_text)


class GeneratorStreamTest(unittest.TestCase):
    def run_in_directory(self, data, earlier=None):
        directory = temporary_directory(self, "sg-stream-")
        path = os.path.join(directory, "gen_script-1.txt")
        if earlier is not None:
            write_text(path, earlier)
        status, output = run_stream(data, cwd=directory)
        self.assertEqual(status, 0)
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
        # (case, entry, answers, questions accepted before the failure)
        cases = [
            ("zero create key", 1, b"0\n", 0),
            ("zero delete key", 1, b"66\n0\n", 1),
            ("zero count", 1, b"66\n67\nABCD\n0\n", 3),
            ("letters", 1, b"abc\n", 0),
            ("digits then letters", 1, b"12abc\n", 1),
            ("hexadecimal", 1, b"0x41\n", 0),
            ("lone minus", 1, b"-\n5\n", 0),
            ("lone plus", 1, b"+ 5\n", 0),
            ("sign then letters", 1, b"-x\n", 0),
            ("just above int", 1, b"2147483648\n", 0),
            ("just below int", 1, b"66\n-2147483649\n", 1),
            ("far above int", 1, b"99999999999999999999999\n", 0),
            ("end of input at a number", 1, b"66\n", 1),
            ("end of input at the name", 1, b"66\n67\n", 3),
            ("car key letters", 2, b"x\n", 0),
            ("car delete key zero", 2, b"66\n0\n", 1),
            ("car count zero", 2, b"66\n67\nABCD\n0\n", 3),
            ("car count letters", 2, b"66\n67\nABCD\nmany\n", 3),
            ("weapon key zero", 3, b"0\n", 0),
            ("weapon id zero", 3, b"66\n0\n", 1),
            ("weapon id end of input", 3, b"66", 1),
            ("guard delete key zero, though unused", 4, b"66\n0\n", 1),
            ("guard count out of range", 4, b"66\n67\nABCD\n4294967296\n", 3),
        ]
        for name, entry, answers, accepted in cases:
            with self.subTest(name):
                output, script = self.run_entry(entry, answers, earlier=EARLIER)
                self.assertEqual(output, dialogue(entry, accepted) + MENU)
                self.assertEqual(script, EARLIER)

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


class ScriptFileSafetyTest(unittest.TestCase):
    ANSWERS = b"\x7f\n66 67 ABCD 2\n"

    def setUp(self):
        self.directory = temporary_directory(self, "sg-file-")
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def run_actor(self, answers=None, preexec_fn=None):
        status, output = run_stream(answers or self.ANSWERS, cwd=self.directory,
                                    preexec_fn=preexec_fn)
        self.assertEqual(status, 0)
        return output

    def expect_failure(self, output, reason):
        self.assertEqual(output, failure_output(reason))

    def write_earlier(self, mode=0o644):
        write_text(self.path, EARLIER)
        os.chmod(self.path, mode)

    def read(self, path=None):
        return read_script(path or self.path)

    @posix_only
    def test_file_size_limit_keeps_the_earlier_file(self):
        self.write_earlier()
        output = self.run_actor(preexec_fn=limited_file_size(100))
        self.expect_failure(output, "File too large")
        self.assertEqual(self.read(), EARLIER)
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    @posix_only
    def test_failed_write_stops_at_once_whatever_the_count(self):
        self.write_earlier()
        output = self.run_actor(b"\x7f\n66 67 ABCD 2147483647\n",
                                preexec_fn=limited_file_size(64 * 1024))
        self.expect_failure(output, "File too large")
        self.assertEqual(self.read(), EARLIER)

    @posix_only
    def test_file_size_limit_with_no_earlier_file_leaves_nothing(self):
        output = self.run_actor(preexec_fn=limited_file_size(100))
        self.expect_failure(output, "File too large")
        self.assertEqual(os.listdir(self.directory), [])

    def test_a_directory_in_the_way(self):
        os.mkdir(self.path)
        output = self.run_actor()
        self.expect_failure(output, ACCESS_DENIED if WINDOWS else "Is a directory")
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        self.assertEqual(os.listdir(self.path), [])

    @posix_only
    def test_link_to_a_device_leaves_the_device_alone(self):
        os.symlink("/dev/null", self.path)
        before = os.stat("/dev/null")
        output = self.run_actor()
        self.expect_failure(output, "not a regular file")
        after = os.stat("/dev/null")
        self.assertEqual((before.st_ino, before.st_rdev), (after.st_ino, after.st_rdev))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    @posix_only
    def test_symbolic_link_stays_and_its_file_is_replaced(self):
        os.mkdir(os.path.join(self.directory, "scripts"))
        real = os.path.join(self.directory, "scripts", "mine.txt")
        with open(real, "w") as script:
            script.write(EARLIER)
        os.symlink("scripts/mine.txt", self.path)
        self.run_actor()
        self.assertTrue(os.path.islink(self.path))
        self.assertEqual(os.readlink(self.path), "scripts/mine.txt")
        self.assertEqual(self.read(real), golden("actor_spawner"))
        self.assertEqual(os.listdir(os.path.join(self.directory, "scripts")), ["mine.txt"])

    @posix_only
    def test_dangling_link_creates_its_file(self):
        os.symlink("made.txt", self.path)
        self.run_actor()
        self.assertEqual(self.read(os.path.join(self.directory, "made.txt")),
                         golden("actor_spawner"))
        self.assertEqual(sorted(os.listdir(self.directory)), ["gen_script-1.txt", "made.txt"])

    @posix_only
    def test_permission_bits_are_kept(self):
        self.write_earlier(0o600)
        self.run_actor()
        self.assertEqual(self.read(), golden("actor_spawner"))
        self.assertEqual(os.stat(self.path).st_mode & 0o7777, 0o600)

    @posix_only
    def test_new_file_follows_the_umask(self):
        def umask_027():
            os.umask(0o027)
        self.run_actor(preexec_fn=umask_027)
        self.assertEqual(os.stat(self.path).st_mode & 0o7777, 0o640)

    @unittest.skipUnless(WINDOWS, "the read-only attribute of Windows")
    def test_read_only_file_is_refused_and_kept(self):
        self.write_earlier()
        subprocess.run(["wine", "cmd", "/c", "attrib", "+r", "gen_script-1.txt"],
                       cwd=self.directory, check=True, capture_output=True)
        self.addCleanup(os.chmod, self.path, 0o644)
        output = self.run_actor()
        self.expect_failure(output, ACCESS_DENIED)
        self.assertEqual(self.read(), EARLIER)
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    @posix_only
    def test_script_is_on_disk_before_it_is_renamed(self):
        self.write_earlier()
        calls, result = run_traced(self, "openat,fsync,fdatasync,rename,renameat,renameat2",
                                   self.ANSWERS, self.directory)
        self.assertEqual(result.returncode, 0)
        new_file = next(c for c in calls if "O_TMPFILE" in c)
        fd = new_file.rsplit("= ", 1)[1].strip()
        synced = [n for n, c in enumerate(calls)
                  if c.startswith((f"fsync({fd})", f"fdatasync({fd})"))]
        renamed = [n for n, c in enumerate(calls)
                   if c.startswith("rename") and "gen_script-1.txt" in c]
        self.assertTrue(synced and renamed, calls)
        self.assertLess(synced[0], renamed[0], "the script is renamed before it is on disk")
        self.assertEqual(self.read(), golden("actor_spawner"))

    @windows_only
    def test_script_is_flushed_to_disk(self):
        calls, result = run_traced(self, "fsync,fdatasync", self.ANSWERS, self.directory)
        self.assertEqual(result.returncode, 0)
        self.assertTrue([c for c in calls if c.startswith(("fsync(", "fdatasync("))],
                        "the script is never flushed to disk")
        self.assertEqual(self.read(), golden("actor_spawner"))

    @windows_only
    def test_room_check_counts_the_carriage_returns(self):
        # A script that would fit with line feeds alone, but not with the
        # carriage return before each, is refused before a byte is written.
        small = small_file_system(self)
        write_text(os.path.join(small, "gen_script-1.txt"), EARLIER)
        space = os.statvfs(small)
        free = space.f_bavail * space.f_frsize
        count = self.smallest_count_over(free)
        with PeakUsage(small) as usage:
            status, output = run_stream(f"\x7f\n66 67 ABCD {count}\n".encode(), cwd=small)
        self.assertEqual(status, 0)
        self.assertIn("cannot write gen_script-1.txt: ", output)
        self.assertEqual(os.listdir(small), ["gen_script-1.txt"])
        self.assertEqual(read_script(os.path.join(small, "gen_script-1.txt")), EARLIER)
        self.assertLess(usage.peak, 64 * 1024, "the program wrote before refusing")

    def smallest_count_over(self, free):
        """The smallest actor count whose script, with CR LF line ends, is
        larger than `free`; checks that with line feeds alone it fits."""
        def written(count):
            self.run_actor(f"\x7f\n66 67 ABCD {count}\n".encode())
            with open(self.path, "rb") as script:
                data = script.read()
            return len(data), data.count(b"\n")
        low, high = 1, 10000
        while low < high:
            middle = (low + high) // 2
            if written(middle)[0] > free:
                high = middle
            else:
                low = middle + 1
        size, lines = written(low)
        self.assertLessEqual(size - lines, free, "the case needs a script that fits without CRs")
        return low

    def test_two_copies_each_echo_their_own_script(self):
        # Two copies write in one folder at the same time: neither fails, each
        # shows its own script, and nothing else is left.
        counts = [1, 2]
        for round_number in range(100 if not WINDOWS else 40):
            processes = [subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                          stderr=subprocess.DEVNULL, cwd=self.directory)
                         for _ in counts]
            for process, count in zip(processes, counts):
                process.stdin.write(f"\x7f\n66 67 M{count} {count}\n".encode())
                process.stdin.close()
            for process, count in zip(processes, counts):
                output = text_of(process.stdout.read())
                process.wait()
                process.stdout.close()
                context = f"round {round_number}: {output[-300:]!r}"
                self.assertNotIn("cannot write", output, context)
                echoed = output.split("now generate your script...\n\n\n")[1]
                self.assertIn(f"model.load(#M{count})", echoed.split(PAUSE)[0], context)
            self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    def test_killed_at_any_moment_the_file_is_whole(self):
        # Killed anywhere while it writes and replaces, the program leaves
        # the earlier file or the whole new one, and nothing else.
        rng = random.Random(20261216)
        whole = None
        for run in range(40):
            self.write_earlier()
            process = subprocess.Popen(COMMAND, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       cwd=self.directory)
            self.addCleanup(process.kill)
            process.stdin.write(b"\x7f\n66 67 ABCD 20000\n")
            process.stdin.close()
            time.sleep(rng.uniform(0, 0.4))  # a random moment, not a wait for a state
            process.kill()
            process.wait()
            wait_until(lambda: os.listdir(self.directory) == ["gen_script-1.txt"], 10,
                       f"run {run}: only gen_script-1.txt left, not {os.listdir(self.directory)}")
            script = self.read()
            if script != EARLIER:
                whole = whole or self.whole_script()
                self.assertEqual(script, whole, f"run {run}")

    def whole_script(self):
        directory = temporary_directory(self)
        run_stream(b"\x7f\n66 67 ABCD 20000\n", cwd=directory)
        return read_script(os.path.join(directory, "gen_script-1.txt"))

    @windows_only
    def test_hidden_and_system_attributes_are_kept(self):
        self.write_earlier()
        for flag in ("+h", "+s"):  # Wine's attrib takes one flag at a time
            subprocess.run(["wine", "cmd", "/c", "attrib", flag, "gen_script-1.txt"],
                           cwd=self.directory, check=True, capture_output=True)
        self.run_actor()
        self.assertEqual(self.read(), golden("actor_spawner"))
        shown = subprocess.run(["wine", "cmd", "/c", "attrib", "gen_script-1.txt"],
                               cwd=self.directory, check=True, capture_output=True).stdout
        flags = shown.decode().split("Z:")[0]
        self.assertIn("H", flags)
        self.assertIn("S", flags)

    def test_earlier_file_replaced_whole(self):
        write_text(self.path, "x" * 100000)
        self.run_actor()
        self.assertEqual(self.read(), golden("actor_spawner"))


if __name__ == "__main__":
    unittest.main()
