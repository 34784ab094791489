"""The installed program, the Debian package and the Windows zip."""

import gzip
import os
import re
import shutil
import subprocess
import unittest
import zipfile

from harness import (BUILD, PROGRAM, WINDOWS, complete, posix_only, run_program,
                     temporary_directory)

MANUAL = os.path.join(BUILD, "script-generator.1")  # made from docs/script-generator.1.in
EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples"))


@posix_only
class InstallTest(unittest.TestCase):
    def test_install_puts_program_and_manual_in_place(self):
        prefix = temporary_directory(self, "sg-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       capture_output=True)
        program = os.path.join(prefix, "bin", "script-generator")
        manual = os.path.join(prefix, "share", "man", "man1", "script-generator.1.gz")
        self.assertTrue(os.access(program, os.X_OK))
        with gzip.open(manual, "rt") as page:
            text = page.read()
        self.assertIn(".TH SCRIPT-GENERATOR 1", text)
        for needed in ("EXIT STATUS", "EXAMPLES", "KEY CODES", "NO_COLOR", "gen_script-1.txt",
                       "renamed", "\\-\\-version", "\\-\\-keys"):
            self.assertIn(needed, text)
        self.assertNotIn("@PROJECT_VERSION@", text)
        for name in ("copyright", "changelog.gz"):
            self.assertTrue(os.path.exists(os.path.join(prefix, "share", "doc", "script-generator",
                                                        name)), name)
        result = subprocess.run([program, "--version"], capture_output=True, check=True)
        self.assertTrue(result.stdout.startswith(b"script-generator "))
        completion = os.path.join(prefix, "share", "bash-completion", "completions",
                                  "script-generator")
        self.assertEqual(complete(completion, os.path.dirname(program), "script-generator "),
                         ["actor", "vehicle", "weapon", "guard"])

    def test_manual_says_the_ways_out_once_and_as_linux_takes_them(self):
        manual = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", MANUAL],
                                capture_output=True, text=True, check=True).stdout
        flat = " ".join(manual.split())
        self.assertIn("Ctrl+Z suspends it", flat)
        self.assertIn("Press q to leave.", flat)
        for unsaid in ("There is no quit key", "/?", "Press Ctrl+C to leave"):
            self.assertNotIn(unsaid, flat)
        self.assertEqual(re.findall(r"(?m)^       TERM\b", manual), ["       TERM"])

    def test_manual_names_every_option_file_and_variable(self):
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "docs",
                               "script-generator.1.in")) as page:
            sections = dict(re.findall(r"^\.SH (.+?)\n(.*?)(?=^\.SH |\Z)", page.read(),
                                       re.M | re.S))
        helped = run_program(arguments=["--help", "--verbose"]).stdout.decode()
        options = re.findall(r"^  (?:(-\w), )?(--[\w-]+)", helped, re.M)
        self.assertIn(("-b", "--backup"), options)
        for short, option in options:
            with self.subTest(option=option):
                spelt = [name.replace("-", "\\-") for name in (short, option) if name]
                self.assertTrue(any(name in sections["SYNOPSIS"] for name in spelt), spelt)
                self.assertIn(spelt[-1], sections["OPTIONS"])
        self.assertIn("script\\-generator/answers/NAME.toml", sections["FILES"])
        for variable in ("XDG_STATE_HOME", "LOCALAPPDATA", "VERSION_CONTROL",
                         "SIMPLE_BACKUP_SUFFIX", "XDG_CONFIG_HOME", "NO_COLOR", "TERM"):
            with self.subTest(variable=variable):
                self.assertIn(".B " + variable + "\n", sections["ENVIRONMENT"])

    @unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is not installed")
    def test_debian_package(self):
        output = temporary_directory(self, "sg-package-")
        subprocess.run(["cpack", "-G", "DEB", "-B", output], cwd=BUILD, check=True,
                       capture_output=True)
        packages = [name for name in os.listdir(output) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1)
        package = os.path.join(output, packages[0])
        contents = subprocess.run(["dpkg-deb", "-c", package],
                                  capture_output=True, text=True, check=True).stdout
        examples = ["./usr/share/doc/script-generator/examples/" + name
                    for name in sorted(os.listdir(EXAMPLES))]
        for path in ["./usr/bin/script-generator", "./usr/share/man/man1/script-generator.1.gz",
                     "./usr/share/bash-completion/completions/script-generator",
                     "./usr/share/zsh/vendor-completions/_script-generator",
                     "./usr/share/fish/vendor_completions.d/script-generator.fish",
                     "./usr/share/doc/script-generator/copyright",
                     "./usr/share/doc/script-generator/changelog.gz", *examples]:
            self.assertIn(path, contents)
        # The completion bash loads through bash-completion, which it recommends.
        fields = subprocess.run(["dpkg-deb", "-f", package, "Recommends"],
                                capture_output=True, text=True, check=True).stdout
        self.assertEqual(fields.strip(), "bash-completion")
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        # lintian leaves cache files in its temporary directory.
        scratch = temporary_directory(self, "sg-lintian-")
        checked = subprocess.run(["lintian", "--fail-on", "error,warning", package],
                                 capture_output=True, text=True,
                                 env=dict(os.environ, TMPDIR=scratch))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^[EW]: ")


@unittest.skipUnless(WINDOWS, "the Windows build")
class WindowsPackageTest(unittest.TestCase):
    def test_program_imports_only_dlls_every_windows_has(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", PROGRAM],
                              capture_output=True, text=True, check=True).stdout
        dlls = sorted(line.split(":", 1)[1].strip() for line in dump.split("\n")
                      if "DLL Name:" in line)
        self.assertEqual(dlls, ["KERNEL32.dll", "msvcrt.dll"])

    def test_zip_holds_one_folder_for_windows_users(self):
        output = temporary_directory(self, "sg-zip-")
        subprocess.run(["cpack", "-G", "ZIP", "-B", output], cwd=BUILD, check=True,
                       capture_output=True)
        version = os.environ.get("SCRIPT_GENERATOR_VERSION", "1.1.0")
        folder = f"script-generator-{version}-win64/"
        with zipfile.ZipFile(os.path.join(output, folder[:-1] + ".zip")) as zipped:
            examples = ["examples/" + name for name in os.listdir(EXAMPLES)]
            self.assertEqual(sorted(name for name in zipped.namelist() if not name.endswith("/")),
                             sorted(folder + name for name in
                                    ["LICENSE.txt", "README.txt", "manual.txt", "docs/GUIDE.md",
                                     "script-generator.exe", *examples]))
            texts = {name: zipped.read(folder + name)
                     for name in ("README.txt", "LICENSE.txt", "manual.txt")}
            zipped.extract(folder + "script-generator.exe", output)
        # Text as Windows has it: every line ends CR LF; no overstrike or
        # escape sequence in the manual; the README speaks of Windows alone.
        for name, text in texts.items():
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name)
            self.assertNotRegex(text, rb"[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]", name)
        readme = texts["README.txt"].decode()
        for said in ("script-generator.exe", "/?", "%APPDATA%\\script-generator\\generators",
                     "manual.txt", f"Version {version}."):
            self.assertIn(said, readme)
        for unsaid in ("./setup", "HACKING", ".1.in", "~/.config"):
            self.assertNotIn(unsaid, readme)
        manual = texts["manual.txt"].decode("ascii")
        self.assertIn("SCRIPT-GENERATOR(1)", manual)
        self.assertIn("--new NAME", manual)
        # Its own words where Windows differs: /?, Ctrl+Z then Enter, no suspending.
        flat = " ".join(manual.split())
        for said in ("--help (or /?)", "Ctrl+Z then Enter is the end of input",
                     "There is no suspending"):
            self.assertIn(said, flat)
        for unsaid in ("Ctrl+Z suspends", "fg brings", "There is no quit key"):
            self.assertNotIn(unsaid, flat)
        # The program a user downloads has no debug sections; the build's own has.
        for program, debug_sections in ((PROGRAM, True),
                                        (os.path.join(output, folder, "script-generator.exe"),
                                         False)):
            sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", program],
                                      capture_output=True, text=True, check=True).stdout
            self.assertEqual(".debug_info" in sections, debug_sections, program)


if __name__ == "__main__":
    unittest.main()
