"""Faults a hostile or unlucky user can cause: jobs moved between foreground
and background, signals, shared directories, full disks, odd standard input
and output, and two copies writing at once."""

import os
import shutil
import signal
import subprocess
import unittest

from harness import (EARLIER, MENU, PROGRAM, dialogue, failure_output, golden,
                     limited_file_size, PeakUsage, reachable_directory, run_program,
                     read_until, run_traced, small_file_system, temporary_directory,
                     wait_for_temporary_file, write_text)
from screens import PAUSE_PROMPT, TerminalTestCase, cyan_lines, menu_with, plain, showing

FAKE_SYSTEM = os.environ.get("SCRIPT_GENERATOR_FAKE_SYSTEM")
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


class ScriptFileHardeningTest(unittest.TestCase):
    def setUp(self):
        self.directory = temporary_directory(self)
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def run_actor(self, count=2, **arguments):
        result = run_program(ACTOR_CHOICE + f"66 67 ABCD {count}\n".encode(),
                             cwd=arguments.pop("cwd", self.directory), **arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode("latin-1")

    def read(self, path):
        with open(path) as script:
            return script.read()

    def test_planted_link_in_a_shared_sticky_directory(self):
        user, other = 4101, 4102
        top = reachable_directory(self)  # the users below must reach it
        home = os.path.join(top, "home")
        os.mkdir(home)
        os.chown(home, user, user)
        private = os.path.join(home, "private.txt")
        as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"]
        # (mode of the sticky directory, owner of the link, followed): only a
        # directory that everybody may write to is shared; one that its group
        # may write to follows links as any other.
        cases = [(0o1777, other, False), (0o1777, user, True), (0o1777, 0, True),
                 (0o1775, other, True)]
        for mode, owner, followed in cases:
            with self.subTest(mode=oct(mode), link_owner=owner):
                shared = os.path.join(top, "shared")
                os.mkdir(shared)
                self.addCleanup(shutil.rmtree, shared, ignore_errors=True)
                os.chown(shared, 0, user)
                os.chmod(shared, mode)
                with open(private, "w") as secret:
                    secret.write(EARLIER)
                os.chown(private, user, user)
                link = os.path.join(shared, "gen_script-1.txt")
                os.symlink(private, link)
                os.lchown(link, owner, owner)
                output = self.run_actor(cwd=shared, prefix=as_user)
                if followed:
                    self.assertEqual(self.read(private), golden("actor_spawner"))
                else:
                    self.assertEqual(output, failure_output("Permission denied"))
                    self.assertEqual(self.read(private), EARLIER)
                self.assertTrue(os.path.islink(link))
                self.assertEqual(sorted(os.listdir(shared)), ["gen_script-1.txt"])
                shutil.rmtree(shared)

    def test_read_only_file_is_refused_unless_root(self):
        user = 4101
        folder = os.path.join(reachable_directory(self), "mine")
        os.mkdir(folder)
        os.chown(folder, user, user)
        path = os.path.join(folder, "gen_script-1.txt")
        as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"]
        # (who runs it, kept): the owner may not write it, so it is kept;
        # root may, as an open for writing would let it.
        for prefix, kept in ((as_user, True), ((), False)):
            with self.subTest(user="owner" if prefix else "root"):
                with open(path, "w") as script:
                    script.write(EARLIER)
                os.chown(path, user, user)
                os.chmod(path, 0o444)
                output = self.run_actor(cwd=folder, prefix=prefix)
                if kept:
                    self.assertEqual(output, failure_output("Permission denied"))
                    self.assertEqual(self.read(path), EARLIER)
                else:
                    self.assertEqual(self.read(path), golden("actor_spawner"))
                self.assertEqual(os.listdir(folder), ["gen_script-1.txt"])

    @unittest.skipUnless(shutil.which("setfacl") and shutil.which("setfattr"),
                         "acl and attr are not installed")
    def test_access_list_and_extended_attributes_are_kept(self):
        with open(self.path, "w") as script:
            script.write(EARLIER)
        subprocess.run(["setfacl", "-m", "u:nobody:rw", self.path], check=True)
        os.setxattr(self.path, "user.note", b"kept")

        def acl():
            return subprocess.run(["getfacl", "-c", "-E", self.path], check=True,
                                  capture_output=True, text=True).stdout
        before = (acl(), os.stat(self.path).st_mode)
        self.run_actor()
        self.assertEqual(self.read(self.path), golden("actor_spawner"))
        # The group still reads only: the mask in the group bits is the ACL's.
        self.assertEqual((acl(), os.stat(self.path).st_mode), before)
        self.assertIn("user:nobody:rw-", before[0])
        self.assertEqual(os.getxattr(self.path, "user.note"), b"kept")

    def test_all_permission_bits_are_kept(self):
        with open(self.path, "w") as script:
            script.write(EARLIER)
        os.chown(self.path, 4101, 4101)
        os.chmod(self.path, 0o6750)
        self.run_actor()
        found = os.stat(self.path)
        self.assertEqual(found.st_mode & 0o7777, 0o6750)
        self.assertEqual((found.st_uid, found.st_gid), (4101, 4101))
        self.assertEqual(self.read(self.path), golden("actor_spawner"))

    def test_script_that_cannot_fit_is_refused_before_writing(self):
        small = small_file_system(self, "2m")
        with open(os.path.join(small, "gen_script-1.txt"), "w") as script:
            script.write(EARLIER)
        # (count, reason): about 510 GB, and 2.4 MB, which is just too much
        for count, reason in [(2147483647, "No space left on device"),
                              (10000, "No space left on device")]:
            with self.subTest(count=count):
                with PeakUsage(small) as usage:
                    output = self.run_actor(count, cwd=small, timeout=20)
                self.assertEqual(output, failure_output(reason))
                self.assertEqual(self.read(os.path.join(small, "gen_script-1.txt")), EARLIER)
                self.assertEqual(os.listdir(small), ["gen_script-1.txt"])
                self.assertLess(usage.peak, 64 * 1024, "the program wrote before refusing")
        # A script that fits is written there as usual.
        self.run_actor(1000, cwd=small)
        self.assertTrue(self.read(os.path.join(small, "gen_script-1.txt")).startswith("{$cleo"))

    def test_size_limit_is_checked_before_writing(self):
        with open(self.path, "w") as script:
            script.write(EARLIER)
        calls, result = run_traced(self, "openat,open,write", ACTOR_CHOICE + b"66 67 ABCD 100\n",
                                   self.directory, preexec_fn=limited_file_size(4096))
        self.assertEqual(result.stdout.decode(), failure_output("File too large"))
        # Refused before a new file was even made, so nothing can have been written.
        new_files = [line for line in calls if "O_TMPFILE" in line or ".tmp" in line]
        self.assertEqual(new_files, [], "the program made a new file before refusing")
        self.assertEqual(self.read(self.path), EARLIER)
        calls, _ = run_traced(self, "openat,open", ACTOR_CHOICE + b"66 67 ABCD 1\n",
                              self.directory)
        self.assertTrue(any("O_TMPFILE" in line for line in calls),
                        "the trace no longer shows how the program makes its new file")

    def test_true_reasons(self):
        with self.subTest("directory removed while the menu waits"):
            gone = os.path.join(self.directory, "gone")
            os.mkdir(gone)
            process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       cwd=gone)
            self.addCleanup(process.kill)
            shown = read_until(process.stdout, MENU.encode()[-80:])
            os.rmdir(gone)
            output, _ = process.communicate(ACTOR_CHOICE + b"66 67 ABCD 2\n", timeout=30)
            self.assertEqual((shown + output).decode(),
                             failure_output("No such file or directory"))
        with self.subTest("a chain of long links"):
            hops = 24
            names = [f"d{n:02d}" + "x" * 200 for n in range(hops + 1)]
            for name in names:
                os.mkdir(os.path.join(self.directory, name))
            for n in range(hops):
                os.symlink(f"../{names[n + 1]}/link",
                           os.path.join(self.directory, names[n], "link"))
            final = os.path.join(self.directory, names[hops], "link")
            os.symlink(f"../{names[hops]}/script.txt", final)
            os.symlink(f"{names[0]}/link", self.path)
            self.run_actor()
            self.assertEqual(self.read(os.path.join(self.directory, names[hops], "script.txt")),
                             golden("actor_spawner"))


@unittest.skipUnless(FAKE_SYSTEM, "the helper library is not built")
class WithoutUnnamedFilesTest(unittest.TestCase):
    """Where the file system has no unnamed temporary files, the named
    temporary file never outlives the program."""

    def setUp(self):
        self.directory = temporary_directory(self)
        asan_options = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        self.env = {"LD_PRELOAD": FAKE_SYSTEM, "ASAN_OPTIONS": asan_options, "SG_NO_TMPFILE": "1"}

    def test_killed_while_writing(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                env = dict(os.environ, **self.env)
                process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE,
                                           stdout=subprocess.DEVNULL, cwd=self.directory, env=env)
                self.addCleanup(process.kill)
                process.stdin.write(ACTOR_CHOICE + b"66 67 ABCD 20000000\n")
                process.stdin.flush()
                wait_for_temporary_file(self.directory)
                process.send_signal(number)
                self.assertEqual(process.wait(timeout=20), -number)
                self.assertEqual(os.listdir(self.directory), [])

    def test_failed_write_leaves_nothing(self):
        # The disk fails the flush that puts the script on disk.
        with open(os.path.join(self.directory, "gen_script-1.txt"), "w") as script:
            script.write(EARLIER)
        result = run_program(ACTOR_CHOICE + b"66 67 ABCD 2\n", cwd=self.directory,
                             env=dict(self.env, SG_FAIL_FSYNC="1"))
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"cannot write gen_script-1.txt: Input/output error\n", result.stdout)
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        with open(os.path.join(self.directory, "gen_script-1.txt")) as script:
            self.assertEqual(script.read(), EARLIER)


@unittest.skipUnless(FAKE_SYSTEM, "the helper library is not built")
class DiskThatMisleadsTest(unittest.TestCase):
    """A disk whose free space or writes are not what they seem."""

    def setUp(self):
        self.directory = temporary_directory(self)
        write_text(os.path.join(self.directory, "gen_script-1.txt"), EARLIER)

    def run_faked(self, choice, answers, **faults):
        asan_options = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        env = dict(faults, LD_PRELOAD=FAKE_SYSTEM, ASAN_OPTIONS=asan_options)
        # The timeout catches a script that goes on row by row after the disk
        # refused it: over two billion objects take a quarter of a minute or
        # more, where stopping takes a fraction of a second.
        return run_program(choice + answers, cwd=self.directory, env=env, timeout=5)

    def assert_refused(self, result, reason):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"cannot write gen_script-1.txt: {reason}\n".encode(), result.stdout)
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        with open(os.path.join(self.directory, "gen_script-1.txt")) as script:
            self.assertEqual(script.read(), EARLIER)

    def test_failed_write_stops_the_script_at_once(self):
        # The room check passes, then the disk refuses after 1 MiB; every
        # generator with a count stops writing there, whatever the count.
        for entry in (1, 2, 4):
            with self.subTest(entry=entry):
                choice = b"\x1b[B" * (entry - 1) + b"\x7f\n" + (b"\n" if entry != 1 else b"")
                result = self.run_faked(choice, b"66 67 ABCD 2147483647\n",
                                        SG_FREE_BYTES=str(1 << 60),
                                        SG_FAIL_WRITES_AFTER=str(1 << 20))
                self.assert_refused(result, "No space left on device")

    def test_space_kept_for_root_is_not_free(self):
        # 1 MiB free for users (and far more kept for root): a 2.4 MB script
        # is refused before it is written, as any user but root would be.
        result = self.run_faked(ACTOR_CHOICE, b"66 67 ABCD 10000\n", SG_FREE_BYTES=str(1 << 20))
        self.assert_refused(result, "No space left on device")


if __name__ == "__main__":
    unittest.main()
