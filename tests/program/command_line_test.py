"""Arguments, installation and the package."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import COMMAND, PROGRAM, posix_only, temporary_directory, text_of

BUILD = os.environ.get("SCRIPT_GENERATOR_BUILD", os.path.dirname(PROGRAM))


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
    def test_help(self):
        result, files = run("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout
        for needed in ("Usage: script-generator", "Up and Down", "Backspace",
                       "gen_script-1.txt", "standard input is not a terminal", "NO_COLOR",
                       "--version"):
            self.assertIn(needed, text)
        self.assertEqual(result.stderr, "")
        self.assertEqual(files, [])

    def test_version(self):
        result, files = run("--version")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.split("\n")
        self.assertEqual(lines[0], "script-generator "
                         + os.environ.get("SCRIPT_GENERATOR_VERSION", lines[0].split(" ")[-1]))
        self.assertRegex(lines[0], r"^script-generator \d+\.\d+\.\d+$")
        self.assertTrue(lines[1].startswith("Copyright"))
        self.assertEqual(files, [])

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


@posix_only
class InstallTest(unittest.TestCase):
    def test_install_puts_program_and_manual_in_place(self):
        prefix = temporary_directory(self, "sg-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       capture_output=True)
        program = os.path.join(prefix, "bin", "script-generator")
        manual = os.path.join(prefix, "share", "man", "man1", "script-generator.1")
        self.assertTrue(os.access(program, os.X_OK))
        with open(manual) as page:
            text = page.read()
        self.assertIn(".TH SCRIPT-GENERATOR 1", text)
        for needed in ("EXIT STATUS", "NO_COLOR", "gen_script-1.txt", "renamed", "\\-\\-version"):
            self.assertIn(needed, text)
        self.assertNotIn("@PROJECT_VERSION@", text)
        result = subprocess.run([program, "--version"], capture_output=True, check=True)
        self.assertTrue(result.stdout.startswith(b"script-generator "))

    @unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is not installed")
    def test_debian_package_holds_program_and_manual(self):
        output = temporary_directory(self, "sg-package-")
        subprocess.run(["cpack", "-G", "DEB", "-B", output], cwd=BUILD, check=True,
                       capture_output=True)
        packages = [name for name in os.listdir(output) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1)
        contents = subprocess.run(["dpkg-deb", "-c", os.path.join(output, packages[0])],
                                  capture_output=True, text=True, check=True).stdout
        self.assertIn("./usr/bin/script-generator", contents)
        self.assertIn("./usr/share/man/man1/script-generator.1", contents)


if __name__ == "__main__":
    unittest.main()
