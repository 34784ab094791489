"""Faults a hostile or unlucky user can cause: jobs moved between foreground
and background, signals, and odd standard input and output. The script
file's own are in script_file_test."""

import os
import pty
import signal
import subprocess
import unittest

from harness import (LONG_LINE_GENERATOR, MENU, PROGRAM, dialogue, golden, run_program,
                     read_until, temporary_directory, write_generator)
from screens import PAUSE_PROMPT, TerminalTestCase, cyan_lines, menu_with, plain, showing

ACTOR_CHOICE = b"\x7f\n"


class JobControlTest(TerminalTestCase):
    """The program run straight from an interactive shell with job control:
    after every fg the keys act at once and the screen is drawn again."""

    def run_from_shell(self, suffix=""):
        self.terminal.text(f"cd {self.terminal.dir}; clear; {PROGRAM}{suffix}")
        self.terminal.keys("Enter")

    def fg(self):
        self.terminal.wait_for_prompt()
        self.terminal.text("clear; fg")
        self.terminal.keys("Enter")

    def assert_keys_act(self, now, then):
        # Only a redraw clears the shell's lines away.
        self.terminal.wait_for(lambda s: menu_with(now)(s) and "fg" not in plain(s))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(then))
        self.assertNotIn("^[", plain(self.terminal.screen()))

    def test_fg_after_a_start_in_the_background(self):
        self.run_from_shell(" &")
        self.terminal.wait_for(lambda s: "Script Generator" in plain(s))
        self.terminal.keys("Enter")  # the shell reports the stopped job
        self.terminal.wait_for(showing("Stopped"))
        self.fg()
        self.assert_keys_act(1, 2)

    def test_ctrl_z_bg_fg(self):
        self.run_from_shell()
        self.terminal.wait_for(menu_with(1))
        self.terminal.keys("C-z")
        self.terminal.wait_for(showing("Stopped"))
        self.terminal.wait_for_prompt()
        self.terminal.text("bg")
        self.terminal.keys("Enter")
        self.terminal.wait_for_prompt()
        self.terminal.keys("Enter")
        self.terminal.wait_for(lambda s: plain(s).count("Stopped") >= 2)
        self.fg()
        self.assert_keys_act(1, 2)

    def test_ctrl_z_while_output_is_held(self):
        self.run_from_shell()
        self.terminal.wait_for(menu_with(1))
        self.terminal.keys("C-s")
        self.terminal.keys("Down")
        self.terminal.keys("C-z")
        self.terminal.keys("C-q")
        self.terminal.wait_for(showing("Stopped"))
        self.fg()
        self.assert_keys_act(2, 3)

    def to_the_weapon_pause(self, answers):
        """Runs entry 3 from the shell, reached by Up, with `answers`."""
        self.run_from_shell()
        self.terminal.wait_for(menu_with(1))
        self.terminal.keys("Up", "Up", "Up", "Up")
        self.terminal.wait_for(menu_with(3))
        self.terminal.keys("BSpace", "Enter", "Enter")
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.type_lines(answers)
        self.terminal.wait_for(showing(PAUSE_PROMPT))

    def test_fg_at_the_pause_shows_the_prompt_again(self):
        self.to_the_weapon_pause(["0"])
        self.terminal.keys("C-z")
        self.terminal.wait_for(showing("Stopped"))
        self.fg()
        self.terminal.wait_for(lambda s: PAUSE_PROMPT in plain(s) and "Stopped" not in plain(s))
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(3))

    def test_every_stop_gives_the_colour_back(self):
        # At the cyan pause, stopped twice: each stop leaves the shell's
        # prompt in its own colour, and each fg shows the prompt again.
        self.to_the_weapon_pause(["66", "24"])
        for _ in range(2):
            self.terminal.keys("C-z")
            self.terminal.wait_for(showing("Stopped"))
            self.terminal.wait_for_prompt()
            screen = self.terminal.screen()
            prompt = [n for n, line in enumerate(plain(screen).split("\n")) if line.strip()][-1]
            self.assertNotIn(prompt, cyan_lines(screen), "the shell's prompt shows in cyan")
            self.fg()
            # Shown again as it was: in cyan.
            self.terminal.wait_for(lambda s: PAUSE_PROMPT in plain(s) and "Stopped" not in plain(s)
                                   and plain(s).split("\n").index(PAUSE_PROMPT) in cyan_lines(s))
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(3))


class SignalsGiveTheTerminalBackTest(TerminalTestCase):
    def test_every_signal_that_ends_the_program(self):
        numbers = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM,
                   signal.SIGPROF, signal.SIGXCPU, signal.SIGIO, signal.SIGPWR,
                   signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX]
        for number in numbers:
            with self.subTest(signal=int(number)):
                self.fresh_terminal()
                self.start()
                os.kill(self.terminal.pid(), number)
                self.assert_ended_by(number)

    def test_terminal_that_is_not_the_controlling_one(self):
        self.terminal.start_program(launcher="setsid -w")
        self.terminal.wait_for(menu_with(1))
        pid = self.terminal.pid()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))  # key mode is set
        os.kill(pid, signal.SIGTERM)
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertTrue(same_modes, "the terminal modes differ from those before the program")


class StandardInputAndOutputTest(unittest.TestCase):
    def test_non_blocking_pipe_is_waited_for(self):
        directory = temporary_directory(self)
        read_end, write_end = os.pipe()
        os.set_blocking(read_end, False)
        process = subprocess.Popen([PROGRAM], stdin=read_end, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=directory)
        self.addCleanup(process.kill)
        os.close(read_end)
        # Had the program taken the empty pipe for its end, it would be gone
        # and the answers below would find nobody.
        shown = read_until(process.stdout, MENU.encode()[-80:])
        os.write(write_end, ACTOR_CHOICE + b"66 67 ABCD 2\n")
        os.close(write_end)
        rest, errors = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 0)
        self.assertEqual((shown + rest).decode(),
                         MENU * 2 + dialogue(1, 99, golden("actor_spawner")) + MENU)
        self.assertEqual(errors, b"")

    def test_output_set_not_to_block_is_waited_for(self):
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        process = subprocess.Popen([PROGRAM, "actor", "B", "C", "ABCD", "5000", "-o", "-"],
                                   stdout=write_end, stderr=subprocess.PIPE)
        self.addCleanup(process.kill)
        os.close(write_end)
        received = b""
        with os.fdopen(read_end, "rb", buffering=0) as reader:
            while True:
                process.poll()  # a slow reader: the pipe fills again and again
                data = reader.read(4096)
                if not data:
                    break
                received += data
        self.assertEqual((process.wait(timeout=30), process.stderr.read()), (0, b""))
        self.assertEqual(len(received), 1155887)
        self.assertTrue(received.endswith(b"        goto @label\n     end\nend\n"))

    def test_control_bytes_of_a_name_reach_the_file_but_not_the_terminal(self):
        # (the name typed, what the terminal shows of it): the built-in keeps
        # what was typed in the file, as it always has
        cases = [(b"A\x1b]0;pwned\x07", b"A^[]0;pwned^G"), (b"A\x7fB", b"A^?B"),
                 (b"A\xc2\x9b2J", b"A<U+009B>2J"), (b"A\x9b2J", b"A<9B>2J"),
                 (b"A\xe2\x80\xaeB", b"A<U+202E>B"), (b"A\xc2\x85B", b"A<U+0085>B")]
        for typed, visible in cases:
            with self.subTest(typed=typed):
                shown, script = self.actor_on_a_terminal(typed)
                self.assertIn(b"model.load(#" + visible + b")", shown)
                self.assertNotIn(typed, shown)
                self.assertIn(b"model.load(#" + typed + b")\n", script)

    def actor_on_a_terminal(self, name):
        """What a terminal shows of the actor's dialogue alone given `name`,
        and the script it wrote."""
        directory = temporary_directory(self)
        shown = self.on_a_terminal(["actor"], directory, b"66\n67\n" + name + b"\n1\n")
        with open(os.path.join(directory, "gen_script-1.txt"), "rb") as script:
            return shown, script.read()

    def on_a_terminal(self, arguments, directory, data=b""):
        """What a terminal shows of the program's output, run with
        `arguments` and `data` as its standard input."""
        controller, terminal = pty.openpty()
        self.addCleanup(os.close, controller)
        process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.PIPE, stdout=terminal,
                                   stderr=subprocess.PIPE, cwd=directory)
        self.addCleanup(process.kill)
        os.close(terminal)
        process.stdin.write(data)
        process.stdin.close()
        shown = b""
        while True:
            try:
                data = os.read(controller, 65536)
            except OSError:  # the terminal is closed once the program has ended
                break
            if not data:
                break
            shown += data
        self.assertEqual(process.wait(timeout=30), 0)
        process.stderr.close()
        return shown

    def test_a_character_across_two_blocks_of_the_echo_is_shown_whole(self):
        directory = temporary_directory(self)
        folder = write_generator(os.path.join(directory, "generators"), "long.toml",
                                 LONG_LINE_GENERATOR)
        shown = self.on_a_terminal(["--generators", folder, "long"], directory, b"65535\n")
        self.assertIn(b"x\xc3\xa9!\r\n", shown)
        self.assertNotIn(b"<", shown)

    def test_show_makes_a_files_controls_visible_on_a_terminal_only(self):
        directory = temporary_directory(self)
        # TOML takes C1 controls and bidirectional marks in comments as they stand.
        text = ('# a \u009b31m comment \u202e here\r\nname = "sh"\r\ntitle = "t"\r\n'
                'summary = "s"\r\ntemplate = "x"\r\n').encode()
        folder = write_generator(os.path.join(directory, "generators"), "sh.toml", text)
        arguments = ["--generators", folder, "--show", "sh"]
        shown = self.on_a_terminal(arguments, directory)
        # The terminal turns each line feed into CR LF itself.
        self.assertEqual(shown, text.replace("\u009b".encode(), b"<U+009B>")
                         .replace("\u202e".encode(), b"<U+202E>"))
        result = run_program(arguments=arguments, cwd=directory)
        self.assertEqual((result.returncode, result.stdout), (0, text))

    def test_failures_are_reported(self):
        directory = temporary_directory(self)
        full = open("/dev/full", "wb")
        self.addCleanup(full.close)
        folder = os.open(directory, os.O_RDONLY)
        self.addCleanup(os.close, folder)
        # (case, arguments for run_program, status, standard error)
        cases = [
            ("input a directory", dict(stdin=folder), 1,
             "script-generator: cannot read standard input: Is a directory\n"),
            ("input closed", dict(preexec_fn=lambda: os.close(0)), 1,
             "script-generator: cannot read standard input: Bad file descriptor\n"),
            ("output full", dict(data=b"\x1b[B\x1b[B", stdout=full), 1,
             "script-generator: write error: No space left on device\n"),
            ("end of input is no failure", dict(data=b"\x1b[B"), 0, ""),
        ]
        for name, arguments, status, errors in cases:
            with self.subTest(name):
                result = run_program(cwd=directory, **arguments)
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stderr.decode(), errors)

    def test_a_file_size_limit_is_a_write_error_on_every_path(self):
        directory = temporary_directory(self)

        def limited():
            import resource
            resource.setrlimit(resource.RLIMIT_FSIZE, (256, 256))  # and SIGXFSZ as it comes
        # (arguments, the status and message when standard output passes the limit)
        too_large = "script-generator: write error: File too large\n"
        cases = [(["actor", "66", "67", "A", "10", "-o", "-"], 1, too_large),
                 (["actor", "66", "67", "A", "10", "-o", "/dev/stdout"], 1, too_large),
                 (["--keys"], 1, too_large), (["--help"], 1, too_large),
                 (["--show", "actor"], 1, too_large), (["--list"], 1, too_large)]
        for arguments, status, errors in cases:
            with self.subTest(arguments=arguments):
                path = os.path.join(directory, "out.txt")
                with open(path, "wb") as out:
                    result = run_program(cwd=directory, stdout=out, arguments=arguments,
                                         preexec_fn=limited)
                self.assertEqual((result.returncode, result.stderr.decode()), (status, errors))
                self.assertLessEqual(os.path.getsize(path), 256)
        # Standard error itself near the limit: the refusal's status, no signal.
        path = os.path.join(directory, "errors.txt")
        with open(path, "wb") as errors:
            errors.write(b"x" * 250)
            result = subprocess.run([PROGRAM, "--no-such-option"], stderr=errors,
                                    preexec_fn=limited, cwd=directory)
        self.assertEqual(result.returncode, 2)
