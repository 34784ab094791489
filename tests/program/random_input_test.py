"""Random byte streams fed to the built program in stream mode. Every run must
end by itself with status 0 and leave either nothing, the earlier file or one
complete script, and never a temporary file."""

import os
import random
import shutil
import tempfile
import unittest

from harness import (BACK, DOWN, EARLIER, UP, limited_file_size, read_script, run_program,
                     status_after, text_of, write_text)

RUNS = int(os.environ.get("RANDOM_INPUT_RUNS", "300"))
SEED = int(os.environ.get("RANDOM_INPUT_SEED", "20261215"))
FILE_LIMIT = 64 * 1024


def random_number(rng):
    return rng.choice([
        lambda: "0", lambda: str(rng.randint(1, 300)), lambda: str(rng.randint(-300, -1)),
        lambda: str(rng.randint(1, 2 ** 31 - 1)), lambda: str(rng.randint(2 ** 31, 2 ** 70)),
        lambda: "-" + str(rng.randint(2 ** 31 - 1, 2 ** 40)), lambda: "2147483647",
        lambda: "-2147483648", lambda: "0" + str(rng.randint(0, 99)), lambda: "0x41",
        lambda: rng.choice("+-"), lambda: str(rng.randint(1, 99)) + "abc",
    ])()


def random_token(rng):
    kind = rng.random()
    if kind < 0.15:
        return rng.choice([DOWN, UP, b"\x1bOB", b"\x1bOA"])
    if kind < 0.25:
        return rng.choice([BACK, b"\x08"])
    if kind < 0.45:
        return (random_number(rng) + rng.choice([" ", "\n", "\n\n", "\t"])).encode()
    if kind < 0.55:
        length = rng.randint(0, 25)
        name = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz019_#.") for _ in range(length))
        return (name + rng.choice([" ", "\n"])).encode()
    if kind < 0.7:
        return rng.choice([b"\n", b"\r\n", b" ", b"\t", b"\x0b\x0c"])
    if kind < 0.8:
        return rng.choice([b"\x1b", b"\x1b[", b"\x1bO", b"\x1b[1;5", b"\x1b[3~", b"\x1b[C"])
    return bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))


def plausible_choice(rng):
    """A choice followed by answers that are mostly good, so that many runs
    get as far as writing a script."""
    keys = rng.choice([DOWN, UP]) * rng.randint(0, 7) + BACK + b"\n" * rng.randint(1, 2)
    answers = [str(rng.choice([rng.randint(1, 255), rng.randint(-9, 9)])),
               str(rng.choice([rng.randint(1, 255), 0])),
               "".join(rng.choice("ABCDEFGHIJ") for _ in range(rng.randint(1, 20))),
               str(rng.choice([rng.randint(-2, 40), rng.randint(1000, 5000)]))]
    return keys + " ".join(answers).encode() + b"\n"


def random_stream(rng):
    parts = []
    for _ in range(rng.randint(1, 40)):
        parts.append(plausible_choice(rng) if rng.random() < 0.1 else random_token(rng))
    return b"".join(parts)


class RandomInputTest(unittest.TestCase):
    def check_directory(self, directory, had_earlier, output, data):
        names = os.listdir(directory)
        context = f"seed {SEED}, input {data!r}"
        self.assertIn(names, ([], ["gen_script-1.txt"]), context)
        if not names:
            self.assertFalse(had_earlier, context)
            return
        script = read_script(os.path.join(directory, "gen_script-1.txt"))
        if script == EARLIER:
            return
        # A complete script: whole from its first row to its last, and the one
        # the program showed last.
        self.assertTrue(script.startswith("{$cleo .cs}\n\n0000:\n\n"), context)
        self.assertTrue(script.endswith("     end\nend\n") or script.endswith("     end\nend\n\n"),
                        context)
        self.assertIn("now generate your script...\n\n\n" + script, output, context)

    def test_random_streams(self):
        rng = random.Random(SEED)
        outcomes = {"nothing": 0, "earlier": 0, "script": 0}
        for run in range(RUNS):
            data = random_stream(rng)
            had_earlier = rng.random() < 0.5
            directory = tempfile.mkdtemp(prefix="sg-random-")
            try:
                path = os.path.join(directory, "gen_script-1.txt")
                if had_earlier:
                    write_text(path, EARLIER)
                result = run_program(data, cwd=directory, timeout=30,
                                     preexec_fn=limited_file_size(FILE_LIMIT))
                output = text_of(result.stdout)
                self.assertEqual(result.returncode, status_after(output),
                                 f"run {run}, seed {SEED}, input {data!r}, "
                                 f"errors {result.stderr[-500:]!r}")
                self.check_directory(directory, had_earlier, output, data)
                if not os.path.exists(path):
                    outcomes["nothing"] += 1
                elif read_script(path) == EARLIER:
                    outcomes["earlier"] += 1
                else:
                    outcomes["script"] += 1
            finally:
                shutil.rmtree(directory)
        print(f"\n{RUNS} random streams (seed {SEED}): {outcomes}")
        # The streams must reach the interesting paths, not only the menu.
        self.assertGreater(outcomes["script"], 0)


if __name__ == "__main__":
    unittest.main()
