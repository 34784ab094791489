"""The program driven through pipes: exact transcripts."""

import os
import subprocess
import tempfile
import unittest

from harness import (BACK, DOWN, MENU, PROGRAM, UP, WINDOWS, dialogue, run_stream,
                     serve_named_pipe, text_of)


class MenuStreamTest(unittest.TestCase):
    def assert_frames(self, keys, frames):
        status, output = run_stream(keys)
        self.assertEqual(status, 0)
        self.assertEqual(output, MENU * frames)

    def test_end_of_input_at_start_shows_one_menu(self):
        self.assert_frames(b"", 1)

    @unittest.skipUnless(WINDOWS, "the named pipes of Windows")
    def test_a_windows_pipe_closed_by_its_writer_is_the_end_of_input(self):
        # As `type answers.txt | script-generator` in cmd: the writer closes
        # its end, and the read says the pipe is broken; that is the input's
        # end, no failure.
        folder = tempfile.mkdtemp(prefix="sg-pipe-")
        self.addCleanup(os.rmdir, folder)
        path = "\\\\.\\pipe\\sg-" + os.path.basename(folder)
        serve_named_pipe(self, path, 1000)
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        result = subprocess.run(["wine", "cmd", "/c", f"{program} < {path}"], cwd=folder,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, text_of(result.stderr)), (0, ""))
        self.assertEqual(text_of(result.stdout), MENU)

    def test_environment_changes_nothing_in_a_pipe(self):
        for env in ({"NO_COLOR": "1"}, {"TERM": "dumb"}):
            with self.subTest(env=env):
                status, output = run_stream(DOWN + UP + UP, env=env)
                self.assertEqual(status, 0)
                self.assertEqual(output, MENU * 4)

    def test_each_arrow_redraws_once(self):
        # Several keys arriving in one read still move one entry each.
        self.assert_frames(DOWN + DOWN + UP + b"\x1bOB\x1bOA", 6)

    def test_other_bytes_are_dropped(self):
        # q and Escape leave the menu at a terminal only: from a pipe they are
        # bytes like the others.
        self.assert_frames(b"abc\n\x1b[C\x1b[D\x1b[1;5A\x1b[3~ \tqQ\x1b", 1)
        self.assert_frames(b"q" + DOWN + b"\x1b" + DOWN, 3)

    def test_choosing_entries_five_and_six_draws_once(self):
        # Entries 5 and 6 redraw only before the action; 1 to 4 also after it.
        cases = [
            ("entry 5", DOWN * 4 + BACK + b"\n", 1 + 4 + 1),
            ("entry 6 by wrapping up", UP + BACK + b"\n", 1 + 1 + 1),
            ("entry 6 chosen twice", UP + BACK + b"\n" + BACK + b"x\n", 1 + 1 + 1 + 1),
            ("bs byte chooses too", DOWN * 4 + b"\x08\n", 1 + 4 + 1),
        ]
        for name, keys, frames in cases:
            with self.subTest(name):
                self.assert_frames(keys, frames)

    def test_wrapping_down_reaches_entry_one(self):
        # At end of input the first question fails, and the menu comes back.
        status, output = run_stream(DOWN * 6 + BACK + b"\n")
        self.assertEqual(status, 0)
        self.assertEqual(output, MENU * (1 + 6 + 1) + dialogue(1, 0) + MENU)

    def test_wrapping_up_reaches_entry_four(self):
        status, output = run_stream(UP * 3 + BACK + b"\n\n")
        self.assertEqual(status, 0)
        self.assertEqual(output, MENU * (1 + 3 + 1) + dialogue(4, 0) + MENU)

    def test_home_end_and_the_page_keys_jump(self):
        # (keys, the entry they reach, the frames drawn before the choice):
        # six entries fit on a page, and a jump never wraps
        home, end, page_up, page_down = b"\x1b[H", b"\x1b[F", b"\x1b[5~", b"\x1b[6~"
        cases = [(DOWN * 2 + home, 1, 1 + 2 + 1), (end, 6, 1 + 1),
                 (b"\x1bOF" + b"\x1b[1~", 1, 1 + 2),
                 (page_down + UP * 2, 4, 1 + 1 + 2), (DOWN * 4 + page_up, 1, 1 + 4 + 1),
                 (home + page_up, 1, 1), (end + page_down + b"\x1b[4~", 6, 1 + 1)]
        for keys, entry, frames in cases:
            with self.subTest(keys=keys):
                status, output = run_stream(keys + BACK + b"\n\n")
                self.assertEqual(status, 0)
                after = dialogue(entry, 0) + MENU if entry <= 4 else ""
                self.assertEqual(output, MENU * (frames + 1) + after)

    def test_end_of_input_after_backspace(self):
        # The choice still goes ahead; the loop then ends at end of input.
        self.assert_frames(DOWN * 4 + BACK, 1 + 4 + 1)

    def test_escape_inside_a_sequence_starts_a_new_one(self):
        self.assert_frames(b"\x1bO" + DOWN + b"\x1b[1;" + UP + b"\x1bO\x1bOB", 4)

    def test_end_of_input_inside_an_escape_sequence(self):
        self.assert_frames(DOWN + b"\x1b[", 2)


if __name__ == "__main__":
    unittest.main()
