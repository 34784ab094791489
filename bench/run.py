#!/usr/bin/env python3
"""Runs the benchmarks and the whole-program comparisons, and prints the
figures. Usage: python3 bench/run.py [BUILD_DIR] [--reference REV]
(default: build). With --reference, the instruction counts are also set
beside those of the program built from commit REV (2ccaa46, say), which is
built once into BUILD_DIR/reference-REV."""

import atexit
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ARGUMENTS = sys.argv[1:]
REFERENCE = None
if "--reference" in ARGUMENTS:
    REFERENCE = ARGUMENTS[ARGUMENTS.index("--reference") + 1]
    del ARGUMENTS[ARGUMENTS.index("--reference"):ARGUMENTS.index("--reference") + 2]
BUILD = os.path.abspath(ARGUMENTS[0] if ARGUMENTS else os.path.join(HERE, "..", "build"))
PROGRAM = os.path.join(BUILD, "script-generator")
BENCH = os.path.join(BUILD, "bench", "script_bench")
MINIMAL = os.path.join(BUILD, "bench", "minimal_writer")
SAMPLE = os.path.join(HERE, "..", "tests", "golden", "actor_spawner.txt")
EXAMPLES = os.path.join(HERE, "..", "docs", "examples")
GENERATORS = {"0": "actor", "1": "vehicle", "2": "weapon", "3": "guard"}
# The answers the runs keep go to a folder of the benchmark's own, never the
# user's; removed at the end.
STATE = tempfile.mkdtemp(prefix="sg-bench-state-")
atexit.register(shutil.rmtree, STATE, True)
os.environ["XDG_STATE_HOME"] = STATE


def micro_benchmarks():
    result = subprocess.run([BENCH, "--benchmark_format=json", "--benchmark_min_time=0.5",
                             "--benchmark_repetitions=5",
                             "--benchmark_report_aggregates_only=true"],
                            check=True, capture_output=True, text=True)
    runs = [run for run in json.loads(result.stdout)["benchmarks"]
            if run.get("aggregate_name") == "median"]
    print("medians of 5 repetitions")
    speeds = {}
    for run in runs:
        name = run["run_name"].split("/")
        if name[0] == "draw_menu":
            print(f"menu frame: {run['real_time']:.0f} ns, "
                  f"{run['writes_per_frame']:.0f} write(s) per frame")
            continue
        speeds[(name[0], name[1], name[2])] = (run["bytes_per_second"], run["bytes"])
    print("\nscript generation into a file, next to one write of the same bytes")
    print(f"{'script':8} {'count':>8} {'bytes':>11} {'generate MB/s':>14} "
          f"{'one write MB/s':>15} {'ratio':>7}")
    for (kind, generator, count), (speed, size) in sorted(
            speeds.items(), key=lambda item: (item[0][1], int(item[0][2]))):
        if kind != "generate":
            continue
        plain = speeds[("write_in_one_go", generator, count)][0]
        print(f"{GENERATORS[generator]:8} {count:>8} {int(size):>11} {speed / 1e6:>14.0f} "
              f"{plain / 1e6:>15.0f} {speed / plain:>7.3f}")


def timed(command, stdin_path, cwd, runs):
    """Median wall time of `runs` runs of `command` with standard input from
    `stdin_path` and standard output to /dev/null."""
    times = []
    for _ in range(runs):
        with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
            start = time.perf_counter()
            subprocess.run(command, stdin=stdin, stdout=devnull, cwd=cwd, check=True)
            times.append(time.perf_counter() - start)
    return statistics.median(times)


def peak_memory_kib(command, stdin_path, cwd):
    """The program's own high-water mark of resident memory (VmHWM), read
    from /proc while it runs; the last reading before it exits."""
    peak = 0
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        process = subprocess.Popen(command, stdin=stdin, stdout=devnull, cwd=cwd)
        while process.poll() is None:
            try:
                with open(f"/proc/{process.pid}/status") as status:
                    for line in status:
                        if line.startswith("VmHWM:"):
                            peak = max(peak, int(line.split()[1]))
            except OSError:
                pass
            time.sleep(0.001)
    return peak


def whole_runs():
    work = tempfile.mkdtemp(prefix="sg-bench-")
    try:
        answers = os.path.join(work, "answers")
        with open(answers, "wb") as data:
            data.write(b"\x7f\n66\n67\nABCD\n2\n")
        print("\nwhole runs, standard output to /dev/null (median)")
        program = timed([PROGRAM], answers, work, 41)
        minimal = timed([MINIMAL], SAMPLE, work, 41)
        print(f"actor sample: program {program * 1e3:.2f} ms, minimal writer "
              f"{minimal * 1e3:.2f} ms, ratio {program / minimal:.2f}")
        command_line = timed([PROGRAM, "actor", "66", "67", "ABCD", "2"], os.devnull, work, 41)
        print(f"actor sample from the command line: program {command_line * 1e3:.2f} ms, "
              f"minimal writer {minimal * 1e3:.2f} ms, ratio {command_line / minimal:.2f}")
        if REFERENCE:
            # The answers kept beside the script's two fsyncs: the same run by
            # the program from before it kept any.
            earlier = timed([reference_program(REFERENCE)], answers, work, 41)
            print(f"actor sample, keeping its answers: {program * 1e3:.2f} ms; "
                  f"{REFERENCE}, keeping none: {earlier * 1e3:.2f} ms")

        with open(answers, "wb") as data:
            data.write(b"\x7f\n66 67 ABCD 1000000\n")
        program = timed([PROGRAM], answers, work, 5)
        size = os.path.getsize(os.path.join(work, "gen_script-1.txt"))
        memory = peak_memory_kib([PROGRAM], answers, work)
        dd = timed(["dd", "if=/dev/zero", f"of={os.path.join(work, 'dd.out')}", "bs=1M",
                    f"count={size}", "iflag=count_bytes", "conv=fsync", "status=none"],
                   os.devnull, work, 5)
        print(f"1,000,000 actors ({size} bytes): program {program:.2f} s "
              f"(peak memory {memory / 1024:.1f} MiB), dd conv=fsync {dd:.2f} s, "
              f"ratio {program / dd:.2f}")
    finally:
        shutil.rmtree(work)


def user_generator_runs():
    """The actor generator written as a generator file against the built-in
    one, and the menu's start with 50 generator files against none."""
    work = tempfile.mkdtemp(prefix="sg-bench-")
    try:
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "no-config")
        print("\ngenerator files (median)")
        answers = ["66", "67", "ABCD", "1000000"]
        built_in = [PROGRAM, "actor", *answers, "-o", "built-in.txt"]
        from_file = [PROGRAM, "--generators", EXAMPLES, "my-actor", *answers, "-o", "file.txt"]
        built_in_time = timed(built_in, os.devnull, work, 5)
        file_time = timed(from_file, os.devnull, work, 5)
        size = os.path.getsize(os.path.join(work, "built-in.txt"))
        if size != os.path.getsize(os.path.join(work, "file.txt")):
            raise SystemExit("the generator file's script differs from the built-in one")
        memory = peak_memory_kib(from_file, os.devnull, work)
        print(f"1,000,000 actors ({size} bytes): built-in {built_in_time:.2f} s, "
              f"docs/examples/my-actor.toml {file_time:.2f} s (peak memory "
              f"{memory / 1024:.1f} MiB), ratio {file_time / built_in_time:.2f}")
        folder = os.path.join(work, "generators")
        os.mkdir(folder)
        with open(os.path.join(EXAMPLES, "my-actor.toml")) as example:
            text = example.read()
        for number in range(50):
            with open(os.path.join(folder, f"g{number:02}.toml"), "w") as copy:
                copy.write(text.replace('name = "my-actor"', f'name = "g{number:02}"'))
        # Defaults, choices and a yes-no section inside the count section:
        # the same count as the plain example, the same bytes and more.
        with open(os.path.join(EXAMPLES, "my-actor.toml")) as example:
            text = example.read()
        rich = (text.replace('name = "my-actor"', 'name = "rich"')
                .replace('kind = "name"\n', 'kind = "name"\ndefault = "ABCD"\n')
                .replace("{{/COUNT}}\n         break", "{{#SHOWN}}\n{{/SHOWN}}{{/COUNT}}\n"
                         "         break")
                + '\n[[question]]\nanswer = "SHOWN"\nkind = "yes-no"\ntext = "s"\n'
                'default = true\n')
        rich_folder = os.path.join(work, "rich")
        os.mkdir(rich_folder)
        with open(os.path.join(rich_folder, "rich.toml"), "w") as file:
            file.write(rich)
        rich_run = [PROGRAM, "--generators", rich_folder, "rich", "66", "67", "COUNT=1000000",
                    "-o", "rich.txt"]
        rich_time = timed(rich_run, os.devnull, work, 5)
        rich_memory = peak_memory_kib(rich_run, os.devnull, work)
        print(f"1,000,000 repetitions with defaults and a yes-no section: {rich_time:.2f} s "
              f"(peak memory {rich_memory / 1024:.1f} MiB), the plain example {file_time:.2f} s, "
              f"ratio {rich_time / file_time:.2f}")
        # Three picks inside a count of 1,000,000 against the same three lines
        # written out in the count: the same bytes.
        picks_folder = os.path.join(work, "picks")
        os.mkdir(picks_folder)
        questions = '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n"\n'
        head = 'title = "t"\nsummary = "s"\ncounters = { a = 4 }\n'
        with open(os.path.join(picks_folder, "picks.toml"), "w") as file:
            file.write('name = "picks"\n' + head +
                       'template = """{{#N}}\n{{#P}}\n    {{a}}@ give {{value}} // {{name}}\n'
                       '{{/P}}\n{{/N}}\n"""\n' + questions +
                       '[[question]]\nanswer = "P"\nkind = "choice"\nmultiple = true\n'
                       'text = "p"\nchoices = [{ name = "pistol", value = 22 }, '
                       '{ name = "shotgun", value = 25 }, { name = "sniper", value = 34 }]\n')
        with open(os.path.join(picks_folder, "lines.toml"), "w") as file:
            file.write('name = "lines"\n' + head + 'template = """{{#N}}\n' +
                       "".join(f"    {4 + k}@ give {value} // {name}\n" for k, (value, name)
                               in enumerate([(22, "pistol"), (25, "shotgun"), (34, "sniper")])) +
                       '{{/N}}\n"""\n' + questions)
        picks_run = [PROGRAM, "--generators", picks_folder, "picks", "1000000", "1,2,3",
                     "-o", "picks.txt"]
        lines_run = [PROGRAM, "--generators", picks_folder, "lines", "1000000", "-o", "lines.txt"]
        picks_time = timed(picks_run, os.devnull, work, 5)
        lines_time = timed(lines_run, os.devnull, work, 5)
        with open(os.path.join(work, "picks.txt"), "rb") as one, \
                open(os.path.join(work, "lines.txt"), "rb") as other:
            if one.read() != other.read():
                raise SystemExit("the picks' script differs from the lines written out")
        picks_memory = peak_memory_kib(picks_run, os.devnull, work)
        print(f"three picks in a count of 1,000,000: {picks_time:.2f} s (peak memory "
              f"{picks_memory / 1024:.1f} MiB), the same lines written out {lines_time:.2f} s, "
              f"ratio {picks_time / lines_time:.2f}")
        # Sections over picks kept for copying, each written the same
        # wherever it stands: a thousand of 65,000 bytes share one bound.
        with open(os.path.join(picks_folder, "kept.toml"), "w") as file:
            file.write('name = "kept"\n' + head + "template = '''" +
                       "{{#P}}{{#N}}x{{/N}}{{/P}}\n" * 1000 + "'''\n" + questions +
                       '[[question]]\nanswer = "P"\nkind = "choice"\nmultiple = true\n'
                       'text = "p"\nchoices = [{ name = "pistol", value = 22 }]\n')
        kept_run = [PROGRAM, "--generators", picks_folder, "kept", "65000", "pistol", "-o", "-"]
        kept_time = timed(kept_run, os.devnull, work, 5)
        kept_memory = peak_memory_kib(kept_run, os.devnull, work)
        print(f"1,000 sections over picks of 65,000 bytes each: {kept_time:.2f} s (peak memory "
              f"{kept_memory / 1024:.1f} MiB)")
        alone = timed([PROGRAM], os.devnull, work, 41)
        with_files = timed([PROGRAM, "--generators", folder], os.devnull, work, 41)
        print(f"menu start to its end (stream mode): no generator files {alone * 1e3:.2f} ms, "
              f"50 files {with_files * 1e3:.2f} ms, {(with_files - alone) * 1e3:.2f} ms more")
    finally:
        shutil.rmtree(work)


def instructions(command, cwd, stdin_data=b"", env=None, file_size=None):
    """The instructions `command` runs, counted by callgrind: the same for the
    same program, input and environment however busy the machine is. With
    `file_size`, files it writes may grow to that many bytes, and a run that
    is refused for it counts too."""
    out = os.path.join(cwd, "callgrind.out")

    def limited():
        import resource
        import signal
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
    with tempfile.TemporaryFile() as stdin:
        stdin.write(stdin_data)
        stdin.seek(0)
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=cwd, env=dict(os.environ, **(env or {})), check=file_size is None,
                       preexec_fn=limited if file_size else None)
    with open(out) as counts:
        total = next(int(line.split()[1]) for line in counts if line.startswith("summary:"))
    os.remove(out)
    return total


def reference_program(revision):
    """The program as commit `revision` built it, with the same build type."""
    folder = os.path.join(BUILD, f"reference-{revision}")
    program = os.path.join(folder, "build", "script-generator")
    if not os.path.exists(program):
        source = os.path.join(folder, "source")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        archive = subprocess.run(["git", "-C", os.path.join(HERE, ".."), "archive", revision],
                                 check=True, capture_output=True).stdout
        os.mkdir(source)
        subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
        subprocess.run(["cmake", "-S", source, "-B", os.path.dirname(program),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF"], check=True,
                       capture_output=True)
        subprocess.run(["cmake", "--build", os.path.dirname(program), "-j2", "--target",
                        "script-generator"], check=True, capture_output=True)
    return program


def generator_files(folder, count, skip=None):
    """`count` copies of docs/examples/my-actor.toml, named g00, g01, ..."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(EXAMPLES, "my-actor.toml")) as example:
        text = example.read()
    for number in range(count):
        if number != skip:
            with open(os.path.join(folder, f"g{number:02}.toml"), "w") as copy:
                copy.write(text.replace('name = "my-actor"', f'name = "g{number:02}"'))


def generator_file_of(path, name, template):
    """A generator file of one count, N, and `template`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(f'name = "{name}"\ntitle = "t"\nsummary = "s"\ncounters = {{ h = 1 }}\n'
                   f'template = "{template}"\n'
                   '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n"\n')


def instruction_counts():
    """Each start-up cost beside its reference, in instructions."""
    work = tempfile.mkdtemp(prefix="sg-bench-")
    try:
        no_files = {"XDG_CONFIG_HOME": os.path.join(work, "no-config")}
        small = b"\x7f\n66\n67\nABCD\n2\n"
        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        print("\ninstructions (callgrind), each beside its reference")
        print(f"{'run':62} {'count':>12} {'reference':>12} {'ratio':>6}")

        def row(what, count, reference, note=""):
            ratio = f"{count / reference:6.2f}" if reference else "      "
            shown = f"{reference:>12,}" if reference else f"{'':>12}"
            print(f"{what:62} {count:>12,} {shown} {ratio} {note}")

        # Each beside the other from the same state: no answers kept yet.

        def unkept():
            return dict(no_files, XDG_STATE_HOME=tempfile.mkdtemp(dir=STATE))
        count = instructions([PROGRAM], empty, small, unkept())
        reference = instructions([reference_program(REFERENCE)], empty, small, unkept()) \
            if REFERENCE else None
        row("one small script from a pipe, no answers kept yet", count, reference,
            REFERENCE or "")
        kept = unkept()
        instructions([PROGRAM], empty, small, kept)
        again = instructions([PROGRAM], empty, small, kept)
        reference = instructions([reference_program(REFERENCE)], empty, small, kept) \
            if REFERENCE else None
        row("the same, its answers kept already", again, reference, REFERENCE or "")
        crowded = os.path.join(work, "crowded")
        os.mkdir(crowded)
        for number in range(20000):
            open(os.path.join(crowded, f"f{number}"), "w").close()
        row("the same in a folder of 20,000 files",
            instructions([PROGRAM], crowded, small, unkept()), count, "the empty folder")
        own = os.path.join(work, "config")
        generator_files(os.path.join(own, "script-generator", "generators"), 50)
        with_files = {"XDG_CONFIG_HOME": own}
        actor = [PROGRAM, "actor", "66", "67", "ABCD", "2"]
        row("actor 66 67 ABCD 2, 50 generator files", instructions(actor, empty, b"", with_files),
            instructions(actor, empty, b"", no_files), "no generator files")
        alone = os.path.join(work, "alone")
        generator_files(alone, 26, skip=None)
        for number in range(25):
            os.remove(os.path.join(alone, f"g{number:02}.toml"))
        named = ["g25", "66", "67", "ABCD", "2"]
        row("g25 66 67 ABCD 2, with 49 other files", instructions(
            [PROGRAM, *named], empty, b"", with_files), instructions(
                [PROGRAM, "--generators", alone, *named], empty, b"", no_files), "its file alone")
        menu_none = instructions([PROGRAM], empty, b"", no_files)
        menu_50 = instructions([PROGRAM], empty, b"", with_files)
        row("the menu's start with 50 generator files", menu_50, menu_none,
            f"none: {(menu_50 - menu_none) / 50:,.0f} more a file")
        # Linear in the questions: twice as many cost about twice as much.
        checks = {}
        for count in (7500, 15000):  # 15,000 about fill the 1 MiB a file may have
            questions = os.path.join(work, f"questions{count}.toml")
            with open(questions, "w") as many:
                many.write('name = "many"\ntitle = "t"\nsummary = "s"\ntemplate = "x"\n')
                for number in range(count):
                    many.write(f'[[question]]\nanswer = "A{number}"\nkind = "key"\ntext = "k"\n')
            checks[count] = instructions([PROGRAM, "--check", questions], empty, b"", no_files)
        row("--check of a file with 15,000 questions", checks[15000], checks[7500],
            "7,500 questions")
        # The menu's keys: 1,000 Down keys, and one frame as one key's cost.
        downs = {}
        for keys in (0, 1, 1000):
            downs[keys] = instructions([PROGRAM], empty, b"\x1b[B" * keys, no_files)
        reference = instructions([reference_program(REFERENCE)], empty, b"\x1b[B" * 1000,
                                 no_files) if REFERENCE else None
        row("1,000 Down keys in the menu (stream mode)", downs[1000], reference,
            REFERENCE or "")
        reference = (instructions([reference_program(REFERENCE)], empty, b"\x1b[B", no_files) -
                     instructions([reference_program(REFERENCE)], empty, b"", no_files)) \
            if REFERENCE else None
        row("one menu frame (one Down key, beside none)", downs[1] - downs[0], reference,
            REFERENCE or "")
        # --again beside the same answers given, their answers kept alike.
        given = [PROGRAM, "actor", "66", "67", "ABCD", "2"]
        again = [PROGRAM, "actor", "--again"]
        row("actor --again, 66 67 ABCD 2 kept", instructions(again, empty, b"", no_files),
            instructions(given, empty, b"", no_files), "the same answers given")
        # One answer changed, given both ways, from the same answers kept.

        def from_kept(command):
            subprocess.run(given, cwd=empty, env=dict(os.environ, **no_files), check=True,
                           capture_output=True)
            return instructions(command, empty, b"", no_files)
        row("actor --again COUNT=3, 66 67 ABCD 2 kept",
            from_kept([PROGRAM, "actor", "--again", "COUNT=3"]),
            from_kept([PROGRAM, "actor", "66", "67", "ABCD", "3"]), "actor 66 67 ABCD 3")
        # A million repetitions of an affine tag, beside a plain counter.
        tags = os.path.join(work, "tags")
        for name, tag in (("affine", "{{ h * 2 + 4 }}"), ("plain", "{{h}}")):
            generator_file_of(os.path.join(tags, f"{name}.toml"), name,
                              "{{#N}}" + tag + "@\\n{{/N}}")
        repeated = {name: instructions([PROGRAM, "--generators", tags, name, "1000000"], empty,
                                       b"", no_files) for name in ("affine", "plain")}
        row("1,000,000 of {{ h * 2 + 4 }}@", repeated["affine"], repeated["plain"],
            "the same of {{h}}@")
        # Nesting: as deep again costs about twice as much, compiled, sized
        # and written (or checked).
        deep = {}
        for depth in (35000, 70000):
            generator_file_of(os.path.join(tags, f"deep{depth}.toml"), f"deep{depth}",
                              "{{#N}}" * depth + "x" + "{{/N}}" * depth)
            deep[depth] = instructions([PROGRAM, "--generators", tags, f"deep{depth}", "1",
                                        "-o", "-"], empty, b"", no_files)
        row("70,000 sections nested inside one another, written", deep[70000], deep[35000],
            "35,000 of them")
        firsts = {}
        for depth in (17500, 35000):
            path = os.path.join(tags, f"first{depth}.toml")
            generator_file_of(path, f"first{depth}", "{{#N}}" + "{{#N.first}}" * depth + "y" +
                              "{{/N.first}}" * depth + "{{/N}}")
            firsts[depth] = instructions([PROGRAM, "--check", path], empty, b"", no_files)
        row("--check of 35,000 {{#N.first}} nested", firsts[35000], firsts[17500],
            "17,500 of them")
        # One tag over three repetitions of 2,000,000 each, to a target that
        # takes 1 MiB: sized only as far as that.
        three = os.path.join(work, "three")
        os.makedirs(three)
        with open(os.path.join(three, "three.toml"), "w") as file:
            file.write('name = "three"\ntitle = "t"\nsummary = "s"\n'
                       'template = "{{#A}}{{#B}}{{#C}}{{ A.index - B.index + C.index }}\\n'
                       '{{/C}}{{/B}}{{/A}}"\n' + "".join(
                           f'[[question]]\nanswer = "{name}"\nkind = "count"\ntext = "n"\n'
                           for name in "ABC"))
        sized = instructions([PROGRAM, "--generators", three, "three", "2000000", "2000000",
                              "2000000"], empty, b"", no_files, file_size=1 << 20)
        row("{{ A.index - B.index + C.index }}, 3 x 2,000,000, 1 MiB room", sized, count,
            "one small script")
        million = b"\x7f\n66 67 ABCD 1000000\n"
        count = instructions([PROGRAM], empty, million, no_files)
        reference = instructions([reference_program(REFERENCE)], empty, million, no_files) \
            if REFERENCE else None
        row("1,000,000 actors from a pipe", count, reference, REFERENCE or "")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    instruction_counts()
    micro_benchmarks()
    whole_runs()
    user_generator_runs()
