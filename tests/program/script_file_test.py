"""The script file: replaced whole or not at all, through links, shared
directories, full disks and size limits, with its owner, mode, access list
and attributes kept, on both platforms where they apply."""

import fcntl
import itertools
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import time
import unittest

from harness import (ACCESS_DENIED, COMMAND, EARLIER, INTERPOSABLE, MENU, PAUSE, PROGRAM, WINDOWS,
                     PeakUsage,
                     beside_the_script, check_wine_started, failure_output, golden,
                     limited_file_size, needs_root, posix_only, reachable_directory,
                     read_script, read_until, run_program,
                     run_stream, run_traced, small_file_system, status_after,
                     temporary_directory, text_of, wait_for_temporary_file, wait_until,
                     windows_only, wine_failed_to_start, write_text)

FAKE_SYSTEM = os.environ.get("SCRIPT_GENERATOR_FAKE_SYSTEM")
# The names a run's temporary file for gen_script-1.txt takes.
TEMPORARY_NAME = re.compile(r"\.gen_script-1\.txt\.[0-9]+\.tmp")
# On Windows: NAME.PID.N.tmp, left only by a run killed between taking its
# file's deletion mark away and the rename.
WINDOWS_TEMPORARY_NAME = re.compile(r"gen_script-1\.txt\.[0-9]+\.[0-9]+\.tmp")
ACTOR_CHOICE = b"\x7f\n"


class ScriptFileSafetyTest(unittest.TestCase):
    ANSWERS = b"\x7f\n66 67 ABCD 2\n"

    def setUp(self):
        self.directory = temporary_directory(self, "sg-file-")
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def run_actor(self, answers=None, preexec_fn=None):
        status, output = run_stream(answers or self.ANSWERS, cwd=self.directory,
                                    preexec_fn=preexec_fn)
        self.assertEqual(status, status_after(output))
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
        output = self.run_actor(b"\x7f\n66 67 ABCD 2000000000\n",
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
        self.assertEqual(status, 1)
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

    def test_a_script_larger_than_any_file_is_refused_before_writing(self):
        # Three nested counts of "xx": 2^62 lines of 3 bytes with their line
        # feeds. With a carriage return each that is 2^64 bytes, one past what
        # 64 bits count; 3 * 2^60 lines are counted but larger than any file.
        folder = os.path.join(self.directory, "generators")
        os.mkdir(folder)
        with open(os.path.join(folder, "nest.toml"), "w") as file:
            file.write('name = "nest"\ntitle = "t"\nsummary = "s"\n'
                       'template = """{{#A}}{{#B}}{{#C}}xx\n{{/C}}{{/B}}{{/A}}"""\n' +
                       "".join(f'[[question]]\nanswer = "{name}"\nkind = "count"\n'
                               f'text = "{name}?"\n' for name in "ABC"))
        too_large = "File too large" if not WINDOWS else self.windows_too_large()
        for counts in (["2097152", "2097152", "1048576"], ["2097152", "2097152", "786432"]):
            with self.subTest(counts=counts):
                result = run_program(cwd=self.directory, timeout=20, arguments=[
                    "--generators", folder, "nest", *counts, "-o", "out.txt"])
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode().replace("\r\n", "\n"),
                                 f"script-generator: cannot write out.txt: {too_large}\n")
                self.assertEqual(os.listdir(self.directory), ["generators"])

    def windows_too_large(self):
        """The system's words for ERROR_FILE_TOO_LARGE: Wine has none, and
        the program then gives the code."""
        return "error 223"

    def test_two_copies_each_echo_their_own_script(self):
        # Two copies write in one folder at the same time: neither fails nor
        # waits for the other (which may still read its script back), each
        # shows its own script, and nothing else is left.
        counts = [1, 2]
        for round_number in range(100 if not WINDOWS else 40):
            results = self.two_copies_at_once(counts)
            if any(wine_failed_to_start(result) for result, _ in results):
                results = self.two_copies_at_once(counts)  # Wine's, not the program's
            for (result, count) in results:
                check_wine_started(result)
                output = text_of(result.stdout)
                context = f"round {round_number}: {output[-300:]!r}"
                self.assertEqual(result.returncode, 0, context)
                self.assertNotIn("cannot write", output, context)
                self.assertEqual(result.stderr, b"", context)
                echoed = output.split("now generate your script...\n\n\n")[1]
                self.assertIn(f"model.load(#M{count})", echoed.split(PAUSE)[0], context)
            self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    def two_copies_at_once(self, counts):
        """Starts a copy for each count together, each writing its own
        script; their ends, with the count."""
        processes = [subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, cwd=self.directory)
                     for _ in counts]
        for process, count in zip(processes, counts):
            process.stdin.write(f"\x7f\n66 67 M{count} {count}\n".encode())
            process.stdin.close()
        results = []
        for process, count in zip(processes, counts):
            data = process.stdout.read()
            errors = process.stderr.read()
            process.wait(timeout=60)
            process.stdout.close()
            process.stderr.close()
            results.append((subprocess.CompletedProcess(COMMAND, process.returncode, data,
                                                        errors), count))
        return results

    def start_a_run_reading_back(self):
        """A run of entry 1 that has put its script in place over the earlier
        one and reads it back for an echo that nobody takes yet: it holds
        the file open meanwhile."""
        self.write_earlier()
        first = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, cwd=self.directory)
        self.addCleanup(first.kill)
        first.stdin.write(b"\x7f\n66 67 ABCD 20000\n")
        first.stdin.close()
        wait_until(lambda: self.read() != EARLIER, 30, "the first run's script in place")
        return first

    @posix_only  # Wine's rename waits for any holder, sharing or not
    def test_a_run_reading_its_script_back_holds_no_other_write_up(self):
        # The first run has put its script in place and reads it back for an
        # echo that nobody takes: it holds the file open meanwhile, sharing it.
        first = self.start_a_run_reading_back()
        started = time.monotonic()
        second = run_program(arguments=["weapon", "66", "24"], cwd=self.directory, timeout=30)
        took = time.monotonic() - started
        self.assertEqual((second.returncode, second.stderr), (0, b""))
        self.assertLess(took, 10)
        self.assertEqual(self.read(), golden("weapon_giver"))
        self.assertIsNone(first.poll())  # still reading back
        output = text_of(first.stdout.read())
        first.stderr.read()
        self.assertEqual(first.wait(timeout=60), 0)
        first.stdout.close()
        first.stderr.close()
        self.assertIn("model.load(#ABCD)", output.split("now generate your script...")[1])

    @windows_only
    def test_a_script_read_back_may_be_moved_meanwhile(self):
        # The run holds its new file open while it reads it back for an echo
        # nobody takes yet, sharing its deletion: another program may move
        # or replace the file meanwhile, as on a POSIX system.
        first = self.start_a_run_reading_back()
        moved = subprocess.run(["wine", "cmd", "/c", "ren gen_script-1.txt moved.txt"],
                               cwd=self.directory, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=60)
        self.assertEqual(moved.returncode, 0, moved.stdout + moved.stderr)
        self.assertIsNone(first.poll())  # still reading back
        self.assertEqual(sorted(os.listdir(self.directory)), ["moved.txt"])
        first.stdout.read()
        first.stderr.read()
        self.assertEqual(first.wait(timeout=60), 0)
        first.stdout.close()
        first.stderr.close()

    @windows_only
    def test_a_script_is_never_written_under_a_temporary_files_name_on_windows(self):
        # A later write of its target would take it for a killed run's leftover.
        for name, refused in [("gen_script-1.txt.123.0.tmp", True), ("a.4.99.tmp", True),
                              ("a.4.100.tmp", False), ("a.0.tmp", False), ("a.x.0.tmp", False),
                              (".1.2.tmp", False)]:
            with self.subTest(name=name):
                result = run_program(cwd=self.directory,
                                     arguments=["weapon", "66", "24", "-o", name])
                self.assertEqual(result.returncode, 2 if refused else 0, result.stderr)
                if refused:
                    self.assertIn(f"option '-o': '{name}' has the form of the program's "
                                  "temporary files (NAME.PID.N.tmp)", text_of(result.stderr))
                self.assertEqual(os.path.exists(os.path.join(self.directory, name)), not refused)

    @windows_only
    def test_a_killed_runs_file_is_removed_by_the_next_write_and_a_live_ones_kept(self):
        self.write_earlier()
        leftover = os.path.join(self.directory, "gen_script-1.txt.4242.0.tmp")
        write_text(leftover, "left by a run killed before its rename\n")
        self.assertEqual(run_program(arguments=["weapon", "66", "24"],
                                     cwd=self.directory).returncode, 0)
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        # One that a live program holds open stays, whatever it shares.
        for sharing in ([], ["delete"]):
            with self.subTest(sharing=sharing):
                write_text(leftover, "held\n")
                holder = self.hold_earlier(5000, *sharing, name=os.path.basename(leftover))
                self.assertEqual(run_program(arguments=["weapon", "66", "24"],
                                             cwd=self.directory).returncode, 0)
                self.assertIn("gen_script-1.txt.4242.0.tmp", os.listdir(self.directory))
                # Nor is it marked to go once its holder lets go of it.
                holder.kill()
                holder.wait()
                holder.stdout.close()
                self.assertIn("gen_script-1.txt.4242.0.tmp", os.listdir(self.directory))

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
            # Killed between naming its new file and the rename, it leaves that
            # file (no system call closes that moment); nothing else.
            leftover = WINDOWS_TEMPORARY_NAME if WINDOWS else TEMPORARY_NAME
            wait_until(lambda: all(name == "gen_script-1.txt" or leftover.fullmatch(name)
                                   for name in os.listdir(self.directory)), 10,
                       f"run {run}: only gen_script-1.txt left, not {os.listdir(self.directory)}")
            self.assertIn("gen_script-1.txt", os.listdir(self.directory))
            script = self.read()
            if script != EARLIER:
                whole = whole or self.whole_script()
                self.assertEqual(script, whole, f"run {run}")
            # The next write removes it.
            self.assertEqual(run_program(arguments=["weapon", "66", "24"],
                                         cwd=self.directory).returncode, 0)
            self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"], f"run {run}")

    def whole_script(self):
        directory = temporary_directory(self)
        run_stream(b"\x7f\n66 67 ABCD 20000\n", cwd=directory)
        return read_script(os.path.join(directory, "gen_script-1.txt"))

    def test_names_up_to_the_limit(self):
        # (name): a temporary name beside the target must not make the target
        # too long for the file system
        names = ["n" * 243, "n" * 244, "n" * 250, "n" * 255]
        if not WINDOWS:
            names.append("\u00e9" * 127)  # 254 bytes: the cut keeps whole characters
        else:
            # The cut, at 223 UTF-16 units, falls between the halves of a
            # surrogate pair (and the name still fits the 255 bytes of the
            # file system under Wine).
            names.append("n" * 222 + "\U0001F600" + "n" * 10)
        for name in names:
            with self.subTest(length=len(name)):
                status = run_program(arguments=["weapon", "66", "24", "-o", name],
                                     cwd=self.directory).returncode
                self.assertEqual(status, 0)
                self.assertEqual(os.listdir(self.directory), [name])
                self.assertEqual(self.read(os.path.join(self.directory, name)),
                                 golden("weapon_giver"))
                os.unlink(os.path.join(self.directory, name))

    def hold_earlier(self, milliseconds, *sharing, name="gen_script-1.txt"):
        """Another program holds the earlier file (or `name`) open for reading,
        sharing only reading (or its deletion too, with "delete"); returns it
        once the file is held."""
        holder = subprocess.Popen(["wine", os.environ["SCRIPT_GENERATOR_HOLD_FILE"],
                                   name, str(milliseconds), *sharing],
                                  stdout=subprocess.PIPE, cwd=self.directory)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline().strip(), b"held")
        return holder

    @windows_only
    def test_a_file_held_open_is_waited_for(self):
        self.write_earlier()
        self.hold_earlier(1500)
        result = run_program(arguments=["weapon", "66", "24"], cwd=self.directory)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"script-generator: waiting for another program to close ", result.stderr)
        self.assertEqual(self.read(), golden("weapon_giver"))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    @windows_only
    def test_a_file_held_open_sharing_its_deletion(self):
        # Windows (10 1607 and later) replaces such a file at once with the
        # rename the program tries first. Under Wine the program waits here as
        # for any holder, so this cannot tell that rename from the older one;
        # it checks that the file is replaced whole either way.
        self.write_earlier()
        self.hold_earlier(1500, "delete")
        result = run_program(arguments=["weapon", "66", "24"], cwd=self.directory)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Nothing said, or only that it waits.
        self.assertRegex(result.stderr.decode(), r"\A(script-generator: waiting for another "
                         r"program to close .*gen_script-1\.txt\r\n)?\Z")
        self.assertEqual(self.read(), golden("weapon_giver"))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    @windows_only
    def test_ended_while_it_waits_leaves_nothing(self):
        self.write_earlier()
        holder = self.hold_earlier(4000)
        process = subprocess.Popen([*COMMAND, "weapon", "66", "24"], stderr=subprocess.PIPE,
                                   cwd=self.directory)
        self.addCleanup(process.kill)
        read_until(process.stderr, b"waiting for another program")
        process.terminate()
        process.wait(timeout=20)
        holder.wait(timeout=20)
        wait_until(lambda: os.listdir(self.directory) == ["gen_script-1.txt"], 10,
                   "only gen_script-1.txt left")
        self.assertEqual(self.read(), EARLIER)

    @windows_only
    def test_hidden_and_system_attributes_are_kept(self):
        # Wine keeps a file's DOS attributes in an extended attribute, the
        # bits written in hexadecimal: set and read there, with no Windows
        # program between, whatever the length of TMPDIR's path.
        self.write_earlier()
        hidden, system = 0x2, 0x4
        try:
            os.setxattr(self.path, "user.DOSATTRIB", b"0x%x" % (hidden | system))
        except OSError as error:  # not supported, or not allowed to users here
            self.skipTest(f"this file system keeps no extended attributes: {error}")
        self.run_actor()
        self.assertEqual(self.read(), golden("actor_spawner"))
        kept = int(os.getxattr(self.path, "user.DOSATTRIB").split(b"\0")[0], 16)
        self.assertEqual(kept & (hidden | system), hidden | system)

    def test_earlier_file_replaced_whole(self):
        write_text(self.path, "x" * 100000)
        self.run_actor()
        self.assertEqual(self.read(), golden("actor_spawner"))


def set_access_list(test, *arguments):
    # setfacl ARGUMENTS, or the test skipped where TMPDIR's file system
    # keeps no access lists (a ramfs, some network shares).
    result = subprocess.run(["setfacl", *arguments], capture_output=True)
    if result.returncode != 0:
        if b"not supported" in result.stderr:
            test.skipTest(f"no access lists here: {result.stderr.decode().strip()}")
        test.fail(result.stderr)


@posix_only
class ScriptFileHardeningTest(unittest.TestCase):
    def setUp(self):
        self.directory = temporary_directory(self)
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def run_actor(self, count=2, **arguments):
        result = run_program(ACTOR_CHOICE + f"66 67 ABCD {count}\n".encode(),
                             cwd=arguments.pop("cwd", self.directory), **arguments)
        output = result.stdout.decode("latin-1")
        self.assertEqual(result.returncode, status_after(output), result.stderr)
        return output

    def read(self, path):
        with open(path) as script:
            return script.read()

    @needs_root
    def test_another_users_live_temporary_file_in_a_group_folder_is_kept(self):
        # Run as ordinary users of one group, in a folder the group may write
        # to: one user's live run holds its temporary file (a held lock), and
        # another user's write must not remove it. Nor the file of a killed
        # run of the first user (no lock): it is not the writer's to break.
        # The writer's own killed run's file goes.
        owner, writer, group = 4101, 4103, 4102
        shared = reachable_directory(self)
        os.chown(shared, 0, group)
        os.chmod(shared, 0o775)
        for name, user in [(".gen_script-1.txt.3.tmp", owner), (".gen_script-1.txt.4.tmp", writer)]:
            killed = os.path.join(shared, name)
            write_text(killed, EARLIER)
            os.chown(killed, user, group)
            os.chmod(killed, 0o664)
        holder = subprocess.Popen(
            ["setpriv", f"--reuid={owner}", f"--regid={group}", "--clear-groups", sys.executable,
             "-c", "import fcntl, sys\n"
             "live = open(sys.argv[1], 'w'); live.write('live'); live.flush()\n"
             "fcntl.flock(live, fcntl.LOCK_EX); print('held', flush=True); sys.stdin.read()",
             os.path.join(shared, ".gen_script-1.txt.0.tmp")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        self.assertEqual(holder.stdout.readline(), b"held\n")
        holder.stdout.close()
        output = self.run_actor(cwd=shared, prefix=["setpriv", f"--reuid={writer}",
                                                    f"--regid={group}", "--clear-groups"])
        self.assertNotIn("cannot write", output)
        self.assertEqual(sorted(os.listdir(shared)),
                         [".gen_script-1.txt.0.tmp", ".gen_script-1.txt.3.tmp",
                          "gen_script-1.txt"])
        with open(os.path.join(shared, ".gen_script-1.txt.0.tmp")) as live:
            self.assertEqual(live.read(), "live")

    @needs_root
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

    @needs_root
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
        set_access_list(self, "-m", "u:nobody:rw", self.path)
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

    @needs_root
    @unittest.skipUnless(shutil.which("setfacl") and shutil.which("getfacl"),
                         "acl is not installed")
    def test_the_folders_default_access_list_reaches_only_new_files(self):
        def acl(path):
            return subprocess.run(["getfacl", "-c", "-E", path], check=True,
                                  capture_output=True, text=True).stdout
        write_text(self.path, EARLIER)
        os.chmod(self.path, 0o640)
        set_access_list(self, "-d", "-m", "u:nobody:rw", self.directory)
        before = (acl(self.path), os.stat(self.path).st_mode)
        self.run_actor()
        self.assertEqual(self.read(self.path), golden("actor_spawner"))
        self.assertEqual((acl(self.path), os.stat(self.path).st_mode), before)
        self.assertNotIn("nobody", before[0])
        # A new file takes the folder's default, as every new file does.
        os.unlink(self.path)
        self.run_actor()
        self.assertIn("user:nobody:rw-", acl(self.path))

    @unittest.skipUnless(FAKE_SYSTEM and shutil.which("setfacl"),
                         "the helper library or acl is missing")
    def test_an_access_list_that_cannot_be_kept_refuses_the_script(self):
        write_text(self.path, EARLIER)
        os.chmod(self.path, 0o640)
        set_access_list(self, "-m", "u:nobody:rw", self.path)
        mode = os.stat(self.path).st_mode
        asan_options = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        output = self.run_actor(env={"LD_PRELOAD": FAKE_SYSTEM, "SG_FAIL_ACL": "1",
                                     "ASAN_OPTIONS": asan_options})
        self.assertEqual(output, failure_output("Operation not supported"))
        self.assertEqual((self.read(self.path), os.stat(self.path).st_mode), (EARLIER, mode))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])

    def test_a_script_is_never_written_under_a_temporary_files_name(self):
        # Such a file would be taken for a killed run's leftover and removed by
        # the next write of its target.
        form = ".NAME.N.tmp"
        taken = [".gen_script-1.txt.0.tmp", ".a.15.tmp", "sub/.x y.7.tmp"]
        free = [".a.16.tmp", ".a.01.tmp", "..0.tmp", "..10.tmp", "a.0.tmp", ".a.0.tmpx",
                ".a.-1.tmp", ".a.0.TMP"]
        os.mkdir(os.path.join(self.directory, "sub"))
        for name in taken + free:
            refused = name in taken
            with self.subTest(name=name):
                for arguments, data in [(["actor", "66", "67", "ABCD", "2"], b""),
                                        (["actor"], b"66 67 ABCD 2\n"), ([], ACTOR_CHOICE)]:
                    result = run_program(data, cwd=self.directory,
                                         arguments=[*arguments, "-o", name])
                    if not refused:
                        self.assertEqual(result.returncode, 0, result.stderr)
                        continue
                    self.assertEqual((result.returncode, result.stdout), (2, b""))
                    self.assertIn(f"option '-o': '{name}' has the form of the program's "
                                  f"temporary files ({form})", result.stderr.decode())
                path = os.path.join(self.directory, name)
                self.assertEqual(os.path.exists(path), not refused)
                if not refused:
                    os.remove(path)
        # A link to such a name is followed, and the name refused there.
        if not WINDOWS:
            os.symlink(".gen_script-1.txt.3.tmp", os.path.join(self.directory, "link.txt"))
            result = run_program(cwd=self.directory,
                                 arguments=["actor", "66", "67", "ABCD", "2", "-o", "link.txt"])
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.decode(), "script-generator: cannot write link.txt: "
                             "its name has the form of the program's temporary files\n")
        self.assertEqual(sorted(os.listdir(self.directory)),
                         ["link.txt", "sub"] if not WINDOWS else ["sub"])

    def test_temporary_files_of_runs_no_longer_alive_go_at_the_next_write(self):
        # A live run holds a lock on its temporary file: this test holds one,
        # and the files nobody holds are a killed run's.
        live = os.path.join(self.directory, ".gen_script-1.txt.0.tmp")
        write_text(live, EARLIER)
        holder = open(live, "rb+")
        self.addCleanup(holder.close)
        fcntl.flock(holder, fcntl.LOCK_EX)
        kept = [".gen_script-1.txt.0.tmp", ".gen_script-1.txt.notes", ".gen_script-1.txt.x.tmp",
                ".other.txt.1.tmp", ".gen_script-1.txt.1.tmp.x"]
        left_over = [".gen_script-1.txt.1.tmp", ".gen_script-1.txt.7.tmp",
                     ".gen_script-1.txt.15.tmp"]
        for name in kept[1:] + left_over:
            write_text(os.path.join(self.directory, name), EARLIER)
        os.mkdir(os.path.join(self.directory, ".gen_script-1.txt.2.tmp"))  # not a file: kept
        kept.append(".gen_script-1.txt.2.tmp")
        self.run_actor()
        self.assertEqual(sorted(os.listdir(self.directory)), sorted(kept + ["gen_script-1.txt"]))
        self.assertEqual(self.read(self.path), golden("actor_spawner"))
        with open(live) as still:
            self.assertEqual(still.read(), EARLIER)

    def test_a_file_system_that_counts_no_blocks_takes_the_script(self):
        folder = temporary_directory(self, "sg-ramfs-")
        if subprocess.run(["mount", "-t", "ramfs", "ramfs", folder],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("cannot mount a ramfs here (root needed)")
        self.addCleanup(subprocess.run, ["umount", folder])
        output = self.run_actor(cwd=folder)
        self.assertNotIn("cannot write", output)
        self.assertEqual(read_script(os.path.join(folder, "gen_script-1.txt")),
                         golden("actor_spawner"))

    def test_append_only_folder_is_refused_leaving_nothing(self):
        write_text(self.path, EARLIER)
        if subprocess.run(["chattr", "+a", self.directory], capture_output=True).returncode:
            self.skipTest("cannot make a folder append-only here (root and ext4 needed)")
        self.addCleanup(subprocess.run, ["chattr", "-a", self.directory])
        output = self.run_actor()
        self.assertEqual(output, failure_output("Operation not permitted"))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        self.assertEqual(self.read(self.path), EARLIER)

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

    @needs_root
    @unittest.skipUnless(shutil.which("setfacl") and shutil.which("getfacl"),
                         "acl is not installed")
    def test_all_permission_bits_are_kept_with_an_access_list(self):
        write_text(self.path, EARLIER)
        os.chown(self.path, 4101, 4101)
        os.chmod(self.path, 0o6750)
        set_access_list(self, "-m", "u:nobody:r", self.path)

        def acl():
            return subprocess.run(["getfacl", "-c", "-E", self.path], check=True,
                                  capture_output=True, text=True).stdout
        before = acl()
        self.assertIn("user:nobody:r--", before)
        self.run_actor()
        found = os.stat(self.path)
        self.assertEqual((oct(found.st_mode & 0o7777), found.st_uid, found.st_gid),
                         (oct(0o6750), 4101, 4101))
        self.assertEqual(acl(), before)
        self.assertEqual(self.read(self.path), golden("actor_spawner"))

    def test_script_that_cannot_fit_is_refused_before_writing(self):
        small = small_file_system(self, "2m")
        with open(os.path.join(small, "gen_script-1.txt"), "w") as script:
            script.write(EARLIER)
        # (count, reason): about 475 GB, and 2.4 MB, which is just too much
        for count, reason in [(2000000000, "No space left on device"),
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
        new_files = [line for line in beside_the_script(calls)
                     if "O_TMPFILE" in line or ".tmp" in line]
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


def file_bytes(path):
    with open(path, "rb") as file:
        return file.read()


class BackupTest(unittest.TestCase):
    """--backup[=CONTROL] and -b keep the file a write replaces, as GNU cp
    and mv do; -v says where the script went."""

    def setUp(self):
        self.directory = temporary_directory(self, "sg-backup-")
        self.path = os.path.join(self.directory, "gen_script-1.txt")

    def write(self, *options, env=None, count="2"):
        return run_program(arguments=[*options, "actor", "66", "67", "ABCD", count],
                           cwd=self.directory, env=env)

    def folder(self):
        return sorted(os.listdir(self.directory))

    def test_each_control_names_the_backup_as_gnu_tools_do(self):
        # (options, the environment, backups there before, the backup made)
        cases = [
            (["--backup=simple"], {}, [], "gen_script-1.txt~"),
            (["--backup=never"], {}, ["gen_script-1.txt.~1~"], "gen_script-1.txt~"),
            (["--backup=numbered"], {}, [], "gen_script-1.txt.~1~"),
            (["--backup=t"], {}, ["gen_script-1.txt.~1~", "gen_script-1.txt.~9~"],
             "gen_script-1.txt.~10~"),
            (["--backup=existing"], {}, [], "gen_script-1.txt~"),
            (["--backup=nil"], {}, ["gen_script-1.txt.~2~"], "gen_script-1.txt.~3~"),
            (["--backup=num"], {}, [], "gen_script-1.txt.~1~"),  # cut short, as GNU takes it
            (["--backup"], {}, [], "gen_script-1.txt~"),
            (["-b"], {}, ["gen_script-1.txt.~1~"], "gen_script-1.txt.~2~"),
            (["-b"], {"VERSION_CONTROL": "numbered"}, [], "gen_script-1.txt.~1~"),
            (["--backup=simple"], {"VERSION_CONTROL": "numbered"}, [], "gen_script-1.txt~"),
            (["-b"], {"VERSION_CONTROL": "simple", "SIMPLE_BACKUP_SUFFIX": ".bak"}, [],
             "gen_script-1.txt.bak"),
            # A suffix that would leave the folder, or act on a terminal, is none.
            (["-b"], {"VERSION_CONTROL": "simple", "SIMPLE_BACKUP_SUFFIX": "/x"}, [],
             "gen_script-1.txt~"),
            (["-b"], {"VERSION_CONTROL": "simple", "SIMPLE_BACKUP_SUFFIX": "\x1b[m"}, [],
             "gen_script-1.txt~"),
            # A number is a decimal of any length.
            (["-b"], {}, ["gen_script-1.txt.~99999999999999999999~"],
             "gen_script-1.txt.~100000000000000000000~"),
            (["--backup=t"], {}, ["gen_script-1.txt.~999999999~", "gen_script-1.txt.~99999999~"],
             "gen_script-1.txt.~1000000000~"),
        ]
        # Windows strips spaces and dots at a name's end and reads a colon as
        # a stream's name: such a suffix would name the script itself.
        for suffix in [" ", ".", "...", " .", ":x"]:
            cases.append((["--backup=simple"], {"SIMPLE_BACKUP_SUFFIX": suffix}, [],
                          "gen_script-1.txt" + ("~" if WINDOWS else suffix)))
        for options, env, before, made in cases:
            with self.subTest(options=options, env=env, before=before):
                for name in os.listdir(self.directory):
                    os.remove(os.path.join(self.directory, name))
                for name in before:
                    write_text(os.path.join(self.directory, name), "older\n")
                write_text(self.path, EARLIER)
                earlier = file_bytes(self.path)
                result = self.write(*options, "-v", env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.folder(), sorted(["gen_script-1.txt", made, *before]))
                self.assertEqual(file_bytes(os.path.join(self.directory, made)), earlier)
                self.assertEqual(read_script(self.path), golden("actor_spawner"))
                self.assertEqual(text_of(result.stderr).splitlines(),
                                 ["script-generator: wrote gen_script-1.txt",
                                  f"script-generator: kept the earlier script as {made}"])

    def test_numbered_backups_never_replace_one_another(self):
        write_text(self.path + ".~999999999~", "older\n")
        write_text(self.path, EARLIER)
        for count, made in [("1", "gen_script-1.txt.~1000000000~"),
                            ("2", "gen_script-1.txt.~1000000001~")]:
            result = self.write("-v", "-b", count=count)
            self.assertEqual(text_of(result.stderr).splitlines()[-1],
                             f"script-generator: kept the earlier script as {made}")
        self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt.~1000000000~",
                                         "gen_script-1.txt.~1000000001~",
                                         "gen_script-1.txt.~999999999~"])
        self.assertEqual(read_script(self.path + ".~999999999~"), "older\n")
        self.assertEqual(read_script(self.path + ".~1000000000~"), EARLIER)
        first = run_program(arguments=["actor", "66", "67", "ABCD", "1", "-o", "-"])
        self.assertEqual(read_script(self.path + ".~1000000001~"), text_of(first.stdout))

    def test_what_stands_at_the_backups_name_is_replaced_never_followed(self):
        outside = os.path.join(temporary_directory(self, "sg-outside-"), "private.txt")
        write_text(outside, "not the program's\n")
        for planted in ["the script itself", "a link", "a file"]:
            with self.subTest(planted=planted):
                for name in os.listdir(self.directory):
                    os.remove(os.path.join(self.directory, name))
                write_text(self.path, EARLIER)
                if planted == "the script itself":
                    os.link(self.path, self.path + "~")
                elif planted == "a link":
                    if WINDOWS:
                        continue
                    os.symlink(outside, self.path + "~")
                else:
                    write_text(self.path + "~", "older\n")
                result = self.write("--backup=simple")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt~"])
                self.assertFalse(os.path.islink(self.path + "~"))
                self.assertEqual(read_script(self.path + "~"), EARLIER)
                self.assertEqual(read_script(self.path), golden("actor_spawner"))
                self.assertEqual(read_script(outside), "not the program's\n")

    def test_a_backup_that_cannot_be_made_is_named_and_the_script_kept(self):
        write_text(self.path, EARLIER)
        os.mkdir(self.path + "~")
        write_text(os.path.join(self.path + "~", "inside"), "x\n")
        result = self.write("--backup=simple")
        self.assertEqual(result.returncode, 1)
        said = text_of(result.stderr)
        self.assertTrue(said.startswith(
            "script-generator: cannot keep the earlier script as gen_script-1.txt~: "), said)
        self.assertEqual(len(said.splitlines()), 1, said)
        self.assertEqual(read_script(self.path), EARLIER)
        self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt~"])

    @unittest.skipUnless(FAKE_SYSTEM, "the helper library is not built")
    def test_a_file_system_without_hard_links_is_said_to_be_one(self):
        write_text(self.path, EARLIER)
        result = self.write("-b", env={"LD_PRELOAD": FAKE_SYSTEM, "SG_NO_HARD_LINKS": "1",
                                       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") +
                                       ":verify_asan_link_order=0"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(text_of(result.stderr),
                         "script-generator: cannot keep the earlier script as gen_script-1.txt~: "
                         "Operation not permitted (hard links may not be made here)\n")
        self.assertEqual(read_script(self.path), EARLIER)
        self.assertEqual(self.folder(), ["gen_script-1.txt"])

    def test_runs_side_by_side_each_keep_their_backup(self):
        runs = 6 if WINDOWS else 16
        for control, backups in [("simple", ["gen_script-1.txt~"]),
                                 ("numbered", [f"gen_script-1.txt.~{n}~"
                                               for n in range(1, runs + 1)])]:
            with self.subTest(control=control):
                for name in os.listdir(self.directory):
                    os.remove(os.path.join(self.directory, name))
                write_text(self.path, EARLIER)
                started = [subprocess.Popen(
                    [*COMMAND, f"--backup={control}", "actor", "66", "67", "ABCD", str(count)],
                    cwd=self.directory, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    for count in range(1, runs + 1)]
                for run in started:
                    out, errors = run.communicate(timeout=120)
                    self.assertEqual((run.returncode, errors), (0, b""))
                self.assertEqual(self.folder(), sorted(["gen_script-1.txt", *backups]))
                scripts = [read_script(os.path.join(self.directory, name))
                           for name in ["gen_script-1.txt", *backups]]
                # Every script is whole: the earlier one, or one run's.
                whole = [EARLIER] + [
                    text_of(run_program(arguments=["actor", "66", "67", "ABCD", str(count),
                                                   "-o", "-"]).stdout)
                    for count in range(1, runs + 1)]
                self.assertTrue(all(script in whole for script in scripts))

    @posix_only
    def test_the_backup_is_the_earlier_file_itself(self):
        write_text(self.path, EARLIER)
        os.chmod(self.path, 0o640)
        earlier = os.stat(self.path)
        self.assertEqual(self.write("--backup=simple").returncode, 0)
        backup = os.stat(self.path + "~")
        self.assertEqual((backup.st_ino, backup.st_mode, backup.st_uid, backup.st_gid),
                         (earlier.st_ino, earlier.st_mode, earlier.st_uid, earlier.st_gid))
        self.assertEqual(backup.st_nlink, 1)  # the new file took the earlier one's name
        self.assertEqual(stat.S_IMODE(os.stat(self.path).st_mode), 0o640)

    def test_no_backup_without_an_earlier_file_or_to_standard_output(self):
        result = self.write("--backup=numbered", "-v")
        self.assertEqual((result.returncode, text_of(result.stderr)),
                         (0, "script-generator: wrote gen_script-1.txt\n"))
        self.assertEqual(self.folder(), ["gen_script-1.txt"])
        result = self.write("--backup=numbered", "-v", "-o", "-")
        self.assertEqual(text_of(result.stdout), golden("actor_spawner"))
        self.assertEqual(text_of(result.stderr), "script-generator: wrote standard output\n")
        self.assertEqual(self.folder(), ["gen_script-1.txt"])

    def test_without_verbose_a_write_says_nothing(self):
        write_text(self.path, EARLIER)
        result = self.write("-b")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt~"])

    @posix_only  # Windows file names hold no control characters
    def test_the_path_told_is_made_visible(self):
        result = run_program(arguments=["-v", "weapon", "66", "24", "-o", "a\x1b[31mb"],
                             cwd=self.directory)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(text_of(result.stderr), "script-generator: wrote a^[[31mb\n")

    def test_a_control_that_is_none_is_refused_with_the_list(self):
        write_text(self.path, EARLIER)
        controls = "none, off, simple, never, existing, nil, numbered, t"
        for options, env, said in [
                (["--backup=sometimes"], {}, "option '--backup=': 'sometimes' is not"),
                (["--backup=n"], {}, "option '--backup=': 'n' is not"),  # none, never, nil...
                (["--backup="], {}, "option '--backup=' needs a backup control"),
                (["-b"], {"VERSION_CONTROL": "weekly"}, "VERSION_CONTROL: 'weekly' is not")]:
            with self.subTest(options=options, env=env):
                result = self.write(*options, env=env)
                self.assertEqual(result.returncode, 2)
                self.assertIn(said, text_of(result.stderr))
                if "is not" in said:
                    self.assertIn(f"({controls})", text_of(result.stderr))
                self.assertEqual(self.folder(), ["gen_script-1.txt"])
                self.assertEqual(read_script(self.path), EARLIER)

    def test_a_backup_name_too_long_is_refused_before_anything_is_written(self):
        name = "s" * 255
        path = os.path.join(self.directory, name)
        write_text(path, EARLIER)
        result = run_program(arguments=["weapon", "66", "24", "-o", name, "--backup=numbered"],
                             cwd=self.directory)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"cannot keep the earlier script as {name}.~1~: ", text_of(result.stderr))
        self.assertEqual(os.listdir(self.directory), [name])
        self.assertEqual(read_script(path), EARLIER)

    def test_the_menu_keeps_the_script_each_write_replaces(self):
        write_text(self.path, EARLIER)
        earlier = file_bytes(self.path)
        two_runs = b"\x7f\n66 67 ABCD 1\n\n\x7f\n66 67 ABCD 2\n\n"
        result = run_program(two_runs, arguments=["--backup=numbered"], cwd=self.directory)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt.~1~",
                                         "gen_script-1.txt.~2~"])
        self.assertEqual(file_bytes(os.path.join(self.directory, "gen_script-1.txt.~1~")),
                         earlier)
        self.assertIn("model.load(#ABCD)", read_script(self.path + ".~2~"))
        self.assertEqual(read_script(self.path), golden("actor_spawner"))

    @unittest.skipUnless(FAKE_SYSTEM, "the helper library is not built")
    def test_killed_at_the_link_or_the_rename_the_earlier_file_is_whole(self):
        # (a backup there before, where it is killed, what then stands at the
        # script's name, and at the backup's); the call is to the backup's
        # name but for the rename
        cases = [(None, "before-link", EARLIER, None),
                 (None, "after-link", EARLIER, EARLIER),
                 (None, "before-rename", EARLIER, EARLIER),
                 (None, "after-rename", "new", EARLIER),
                 ("older\n", "before-link", EARLIER, "older\n"),
                 ("older\n", "after-link", EARLIER, "older\n"),  # its name is taken
                 ("older\n", "before-unlink", EARLIER, "older\n"),
                 ("older\n", "after-unlink", EARLIER, None),
                 ("older\n", "before-rename", EARLIER, EARLIER),
                 ("older\n", "after-rename", "new", EARLIER)]
        for before, moment, at_name, at_backup in cases:
            with self.subTest(before=before, moment=moment):
                for name in os.listdir(self.directory):
                    os.remove(os.path.join(self.directory, name))
                write_text(self.path, EARLIER)
                backup = self.path + "~"
                if before:
                    write_text(backup, before)
                call = moment.split("-")[1]
                env = {"LD_PRELOAD": FAKE_SYSTEM, "SG_KILL_AT": moment,
                       "SG_KILL_PATH": "gen_script-1.txt" + ("" if call == "rename" else "~"),
                       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") +
                       ":verify_asan_link_order=0"}
                result = self.write("--backup=simple", env=env)
                self.assertEqual(result.returncode, -signal.SIGKILL, result.stderr)
                self.assertEqual(read_script(self.path),
                                 golden("actor_spawner") if at_name == "new" else at_name)
                self.assertEqual(read_script(backup) if os.path.exists(backup) else None,
                                 at_backup)
                # Nothing else but a temporary file that the next write removes.
                left = [name for name in self.folder()
                        if name not in ("gen_script-1.txt", "gen_script-1.txt~")]
                self.assertTrue(all(TEMPORARY_NAME.fullmatch(name) for name in left), left)
                self.assertEqual(self.write("--backup=simple").returncode, 0)
                self.assertEqual(self.folder(), ["gen_script-1.txt", "gen_script-1.txt~"])


@unittest.skipUnless(FAKE_SYSTEM, "the helper library is not built")
class WithoutUnnamedFilesTest(unittest.TestCase):
    """Where the file system has no unnamed temporary files, the named
    temporary file never outlives the program."""

    def setUp(self):
        self.directory = temporary_directory(self)
        asan_options = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        self.env = {"LD_PRELOAD": FAKE_SYSTEM, "ASAN_OPTIONS": asan_options, "SG_NO_TMPFILE": "1"}

    def test_killed_while_writing(self):
        # From the menu, and from the command line, where no console is set up.
        runs = {"menu": ([INTERPOSABLE], ACTOR_CHOICE + b"66 67 ABCD 20000000\n"),
                "command line": ([INTERPOSABLE, "actor", "66", "67", "ABCD", "20000000"], b"")}
        for (run, (command, typed)), number in itertools.product(
                runs.items(), (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)):
            with self.subTest(run=run, signal=number.name):
                env = dict(os.environ, **self.env)
                process = subprocess.Popen(command, stdin=subprocess.PIPE,
                                           stdout=subprocess.DEVNULL, cwd=self.directory, env=env)
                self.addCleanup(process.stdin.close)
                self.addCleanup(process.kill)
                process.stdin.write(typed)
                process.stdin.flush()
                wait_for_temporary_file(self.directory)
                process.send_signal(number)
                self.assertEqual(process.wait(timeout=20), -number)
                self.assertEqual(os.listdir(self.directory), [])

    def test_a_live_run_in_another_process_namespace_keeps_its_file(self):
        # Its process id means nothing here (it names a process that has
        # ended): its lock says it is alive.
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "-pf", "--mount-proc", "true"],
                stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("cannot make a process namespace here (root needed)")
        ended = subprocess.Popen(["true"])
        ended.wait()
        # The leak check cannot run as the first process of a namespace.
        asan_options = self.env["ASAN_OPTIONS"] + ":detect_leaks=0"
        env = dict(os.environ, **dict(self.env, ASAN_OPTIONS=asan_options))
        answers = ["actor", "66", "67", "ABCD", "300000"]
        as_ended = (f'echo {ended.pid - 1} > /proc/sys/kernel/ns_last_pid && "$0" "$@"; '
                    'exit $?')
        long_run = subprocess.Popen(["unshare", "-pf", "--mount-proc", "sh", "-c", as_ended,
                                     INTERPOSABLE, *answers],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    cwd=self.directory, env=env, start_new_session=True)
        self.addCleanup(lambda: long_run.poll() is None and os.killpg(long_run.pid, signal.SIGKILL))
        wait_for_temporary_file(self.directory)
        # Held still while the short run writes, so that the long run's script
        # is the last in place however busy the machine is.
        os.killpg(long_run.pid, signal.SIGSTOP)
        try:
            short = subprocess.run([INTERPOSABLE, "weapon", "66", "24"], cwd=self.directory,
                                   env=env, capture_output=True)
        finally:
            os.killpg(long_run.pid, signal.SIGCONT)
        self.assertEqual(short.returncode, 0, short.stderr)
        _, errors = long_run.communicate(timeout=120)
        self.assertEqual((long_run.returncode, errors), (0, b""))
        self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"])
        whole = subprocess.run([INTERPOSABLE, *answers, "-o", "-"], capture_output=True, check=True)
        with open(os.path.join(self.directory, "gen_script-1.txt"), "rb") as script:
            self.assertTrue(script.read() == whole.stdout, "the long run's script is not whole")

    def test_killed_at_any_moment_the_next_write_removes_what_it_left(self):
        env = dict(os.environ, **self.env)
        for run in range(3):
            process = subprocess.Popen([INTERPOSABLE, "actor", "66", "67", "ABCD", "20000000"],
                                       stdout=subprocess.DEVNULL, cwd=self.directory, env=env)
            self.addCleanup(process.kill)
            wait_for_temporary_file(self.directory, size=(run + 1) << 20)
            process.kill()
            process.wait()
            left = os.listdir(self.directory)
            self.assertTrue(left and all(TEMPORARY_NAME.fullmatch(name) for name in left), left)
            self.assertEqual(run_program(arguments=["weapon", "66", "24"], cwd=self.directory,
                                         env=self.env).returncode, 0)
            self.assertEqual(os.listdir(self.directory), ["gen_script-1.txt"], f"run {run}")
            os.remove(os.path.join(self.directory, "gen_script-1.txt"))

    def test_temporary_names_keep_whole_characters(self):
        # 254 bytes of "é": the temporary name beside it is cut, at a
        # character's start, to fit the file system's 255 bytes.
        name = "\u00e9" * 127
        no_leak_check = self.env["ASAN_OPTIONS"] + ":detect_leaks=0"  # none under strace
        calls, result = run_traced(self, "openat", b"", self.directory,
                                   env=dict(self.env, ASAN_OPTIONS=no_leak_check),
                                   args_before=["-xx"],
                                   arguments=["weapon", "66", "24", "-o", name])
        self.assertEqual(result.returncode, 0, result.stderr)
        made = [line for line in beside_the_script(calls) if "O_CREAT" in line and "O_EXCL" in line]
        self.assertEqual(len(made), 1, calls)
        raw = bytes.fromhex(made[0].split('"')[1].replace("\\x", ""))
        temporary = os.path.basename(raw)
        self.assertLessEqual(len(temporary), 255)
        self.assertTrue(temporary.endswith(b".tmp"), temporary)
        temporary.decode("utf-8")  # fails on a character cut in two
        self.assertEqual(set(os.listdir(self.directory)), {name, "..trace"})

    def test_a_name_lost_before_the_lock_is_taken_takes_the_next(self):
        # Another run's clean-up removes the new file's name between its making
        # and its lock: the run sees it, and writes under the next name.
        write_text(os.path.join(self.directory, "gen_script-1.txt"), EARLIER)
        no_leak_check = self.env["ASAN_OPTIONS"] + ":detect_leaks=0"  # none under strace
        env = dict(self.env, SG_LOSE_FIRST_NAME="gen_script-1.txt", ASAN_OPTIONS=no_leak_check)
        calls, result = run_traced(self, "openat,rename", b"", self.directory,
                                   arguments=["actor", "66", "67", "ABCD", "2"], env=env)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        left = [name for name in os.listdir(self.directory) if name != "..trace"]
        self.assertEqual(left, ["gen_script-1.txt"])
        self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                         golden("actor_spawner"))
        made = [line for line in beside_the_script(calls) if "O_CREAT|O_EXCL" in line]
        self.assertEqual(len(made), 2, made)
        self.assertIn(".gen_script-1.txt.1.tmp", "".join(calls[-3:]))

    def test_a_clean_up_removes_only_the_file_it_locked(self):
        # A killed run's leftover is swapped for another run's file between
        # the clean-up's open and its lock: the lock is the leftover's, and
        # the other run's file keeps its name.
        leftover = os.path.join(self.directory, ".gen_script-1.txt.0.tmp")
        write_text(leftover, "left over\n")
        write_text(leftover + ".swap", "another run's\n")
        env = dict(self.env, SG_SWAP_AFTER_OPEN=".gen_script-1.txt.0")
        result = run_program(arguments=["actor", "66", "67", "ABCD", "2"], cwd=self.directory,
                             env=env)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(sorted(os.listdir(self.directory)),
                         [".gen_script-1.txt.0.tmp", "gen_script-1.txt"])
        self.assertEqual(read_script(leftover), "another run's\n")
        self.assertEqual(read_script(os.path.join(self.directory, "gen_script-1.txt")),
                         golden("actor_spawner"))

    def test_failed_write_leaves_nothing(self):
        # The disk fails the flush that puts the script on disk.
        with open(os.path.join(self.directory, "gen_script-1.txt"), "w") as script:
            script.write(EARLIER)
        result = run_program(ACTOR_CHOICE + b"66 67 ABCD 2\n", cwd=self.directory,
                             env=dict(self.env, SG_FAIL_FSYNC="1"))
        self.assertEqual(result.returncode, 1)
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
        self.assertEqual(result.returncode, 1, result.stderr)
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
                result = self.run_faked(choice, b"66 67 ABCD 2000000000\n",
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
