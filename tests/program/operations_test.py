"""A generator language that computes: operations inside tags, a
repetition's index, first and last, a choice's names as sections, held to
Jinja2; defaults taken from earlier answers; a generator's own file name for
its script; sizes known ahead under a file size limit; the examples."""

import json
import os
import re
import subprocess
import sys
import unittest

from harness import (COMMAND, WINDOWS, limited_file_size, posix_only, run_program,
                     temporary_directory, text_of, write_generator)

try:
    import jinja2
except ImportError:  # ./setup test installs it; CI fails without it (below)
    jinja2 = None

EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples"))

# K a key, S a number, M a name, N and L counts (0 allowed), Y a yes-no, C a
# choice, W several picks of the same choices; counters h from 10 and z
# from -3.
QUESTIONS = """counters = { h = 10, z = -3 }
[[question]]
answer = "K"
kind = "key"
text = "k"
[[question]]
answer = "S"
kind = "number"
text = "s"
min = -50
max = 50
[[question]]
answer = "M"
kind = "name"
text = "m"
[[question]]
answer = "N"
kind = "count"
text = "n"
min = 0
[[question]]
answer = "L"
kind = "count"
text = "l"
min = 0
[[question]]
answer = "Y"
kind = "yes-no"
text = "y"
[[question]]
answer = "C"
kind = "choice"
text = "c"
choices = [{ name = "pistol", value = 22 }, { name = "uzi", value = 28 },
           { name = "sniper", value = "SNIPER_RIFLE" }]
[[question]]
answer = "W"
kind = "choice"
multiple = true
min = 0
text = "w"
choices = [{ name = "pistol", value = 22 }, { name = "uzi", value = 28 },
           { name = "sniper", value = "SNIPER_RIFLE" }]
"""
CHOICES = {"pistol": 22, "uzi": 28, "sniper": "SNIPER_RIFLE"}
COUNTERS = {"h": 10, "z": -3}


def generator_file(name, template, more=""):
    return (f'name = "{name}"\ntitle = "t"\nsummary = "s"\n{more}'
            f"template = {json.dumps(template)}\n" + QUESTIONS)


def jinja_template(template):
    """The same template as Jinja writes it: a count's section a for over a
    range, a pick's a for over the picks (each with its value and name), a
    yes-no's an if; a repetition's index, first and last its loop's; a
    choice's name a test of the name chosen; the counters the innermost
    loop's index from their first values."""
    opened = []

    def loop(name, over, bound):
        counters = "".join(f"{{% set {counter} = loop.index0 + {first} %}}"
                           for counter, first in COUNTERS.items())
        return (f"{{% for {bound} in {over} %}}{{% set {name}_loop = loop %}}" + counters)

    def section(match):
        kind, name = match.group(1), match.group(2)
        if kind == "/":
            return "{% endfor %}" if opened.pop() == "for" else "{% endif %}"
        negation = "not " if kind == "^" else ""
        if "." in name:
            answer, own = name.split(".")
            opened.append("if")
            if own in ("first", "last"):
                return f"{{% if {negation}{answer}_loop.{own} %}}"
            test = f'"{own}" in W_names' if answer == "W" else f'C_name == "{own}"'
            return f"{{% if {negation}{test} %}}"
        if kind == "^" or name == "Y":
            opened.append("if")
            return f"{{% if {negation}{name} %}}"
        opened.append("for")
        if name == "W":
            return (loop("W", "W", "pick") +
                    "{% set value = pick.value %}{% set name = pick.name %}")
        return loop(name, f"range({name})", "_")

    # A line of nothing but blanks and section tags goes with its blanks and
    # its line end, as Mustache takes it.
    lines = [re.sub(r"[ \t\n]", "", line) if re.fullmatch(
        r"[ \t]*(\{\{[#^/][^}]*\}\}[ \t]*)+\n?", line) else line
        for line in template.splitlines(keepends=True)]
    translated = re.sub(r"\{\{([#^/])\s*([\w.]+)\s*\}\}", section, "".join(lines))
    translated = re.sub(r"\bW\.name\b", "pick.name", translated)
    translated = re.sub(r"\b([KC])\.name\b", r"\1_name", translated)
    return re.sub(r"\b([A-Z])\.index\b", r"\1_loop.index", translated)


# The keys' names of the answers below, as --keys spells them (a key id
# the table names not is its own name).
KEY_NAMES = {"66": "B", "1": "1", "1000": "1000", "13": "Enter"}


def jinja_view(answers):
    picks = [name for name in answers["W"].split(",") if name]
    return dict(
        K=int(answers["K"]), S=int(answers["S"]), M=answers["M"], N=int(answers["N"]),
        L=int(answers["L"]), Y=answers["Y"] == "yes", C=CHOICES[answers["C"]],
        K_name=KEY_NAMES[answers["K"]],
        C_name=answers["C"], W=[{"value": CHOICES[one], "name": one} for one in picks],
        W_names=picks)


# CI has set it up (./setup test does): there, not finding it is a failure.
@unittest.skipUnless(os.environ.get("CI") or jinja2, "Jinja2 is not installed (./setup test)")
class AgainstJinja2Test(unittest.TestCase):
    """Each template writes what Jinja2 writes for the same template
    translated, with the same answers."""

    ANSWERS = [
        dict(K="66", S="-7", M="Army", N="3", L="2", Y="yes", C="uzi", W="pistol,sniper"),
        dict(K="1", S="50", M="fbi", N="1", L="0", Y="no", C="pistol", W="uzi"),
        dict(K="1000", S="0", M="SWAT", N="0", L="11", Y="yes", C="sniper", W=""),
        dict(K="13", S="9", M="cop", N="10", L="1", Y="no", C="sniper",
             W="sniper,uzi,pistol"),
    ]
    TEMPLATES = [
        "{{ M | upper }} {{ M | lower }} {{ M|lower|upper }} {{ C }}\n",
        "{{ K + 1 }} {{ S - 100 }} {{ S * -2 }} {{ -S }} {{ (S + 4) * 2 - 1 }} {{ 2 + 3 * 4 }}\n",
        "{{ (K - S) * (3 - 5) + N * L }} {{ - (S - K) }} {{ 10 - 2 - 3 }}\n",
        "{{#N}}{{N.index}}{{^N.last}},{{/N.last}}{{/N}}\n",
        "{{#N}}\n{{ h * 2 + 4 }}@ = {{ z * -7 + K }} // {{N.index}} of {{N}}\n{{/N}}\n",
        "{{#N}}\n  {{#N.first}}\nfirst {{h}}\n  {{/N.first}}\n{{^N.first}}\n"
        "then {{ N.index - 1 }}\n"
        "{{/N.first}}\n{{#N.last}}\nlast\n{{/N.last}}\n{{/N}}\nend\n",
        "{{#N}}\n{{#L}}\n{{N.index}}.{{L.index}} {{h}} {{ N.index * 100 + L.index + K }}"
        " {{ N + L.index + 1 }}\n{{/L}}\n{{/N}}\n",
        "{{#N}}\n{{#W}}\ngive_actor {{N.index + 3}}@ {{value}} // {{ name | upper }}"
        " {{W.index}} {{h}}\n{{/W}}\n{{/N}}\n",
        "{{#W}}{{#W.first}}[{{/W.first}}{{value}}{{^W.last}}, {{/W.last}}{{#W.last}}]"
        "{{/W.last}}{{/W}}{{^W}}none{{/W}}\n",
        "{{#C.pistol}}a pistol{{/C.pistol}}{{#C.uzi}}an uzi{{/C.uzi}}{{^C.sniper}}, no"
        " sniper{{/C.sniper}}\n{{#W.uzi}}uzi picked{{/W.uzi}}{{^W.uzi}}no uzi{{/W.uzi}}\n",
        "{{#Y}}\n{{#N}}\n{{^N.first}}\n{{ (N.index - 1) * S }}\n{{/N.first}}\n{{/N}}\n{{/Y}}\n"
        "{{^Y}}\nno {{ M | lower }}\n{{/Y}}\n",
        "{{#L}}{{#N}}{{ L.index * 10 + N.index }} {{/N}}{{^L.last}}| {{/L.last}}{{/L}}\n",
        "{{#W}}\n{{#N}}\n{{#N.last}}\n{{ name }} {{ W.index * 10 - N.index }}\n{{/N.last}}\n"
        "{{/N}}\n{{/W}}\n",
        # Whole-number division and remainder, as Python takes them: the
        # floor, and the divisor's sign; over a count's index, and two at once.
        "{{#N}}{{ (N.index - 1) // 3 }}:{{ N.index % 2 }} {{/N}}{{ S // 4 }} {{ S % 4 }} "
        "{{ (S - K) // 9 }} {{ -S % 7 }} {{ 2 * S // 3 }}\n",
        "{{#N}}{{#L}}{{ (N.index * 7 - L.index * 5 + S) // 3 }},{{ (S + L.index * 11) % 6 }} "
        "{{/L}}{{/N}}\n",
        # A key's and a choice's name as text; a pick's inside its section.
        "{{ K.name }} {{ K.name | lower }} {{C.name}} {{ C.name | upper }} "
        "{{#W}}{{ W.name }}/{{ W.name | upper }} {{/W}}\n",
    ]

    def test_the_same_text(self):
        folder = temporary_directory(self, "sg-jinja-")
        environment = jinja2.Environment(keep_trailing_newline=True,
                                         undefined=jinja2.StrictUndefined)
        for number, template in enumerate(self.TEMPLATES):
            write_generator(folder, f"t{number}.toml", generator_file(f"t{number}", template))
        for number, template in enumerate(self.TEMPLATES):
            translated = environment.from_string(jinja_template(template))
            for answers in self.ANSWERS:
                with self.subTest(template=template, answers=answers):
                    result = run_program(cwd=folder, arguments=[
                        "--generators", folder, f"t{number}",
                        *[f"{name}={value}" for name, value in answers.items()], "-o", "-"])
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(text_of(result.stdout),
                                     translated.render(**jinja_view(answers)))

    def test_the_translation_is_jinjas_own(self):
        """The translation above is what the comparison stands on: a few of
        its outputs, written out."""
        environment = jinja2.Environment()
        view = jinja_view(self.ANSWERS[0])
        self.assertEqual(environment.from_string(jinja_template(self.TEMPLATES[3])).render(**view),
                         "1,2,3")
        self.assertEqual(environment.from_string(jinja_template(
            "{{#N}}{{#L}}{{N.index}}{{L.index}}{{h}} {{/L}}{{/N}}")).render(**view),
            "1110 1211 2110 2211 3110 3211 ")


def check(paths):
    return run_program(arguments=["--check", *paths])


def named_file(folder, name, template, more=""):
    write_generator(folder, f"{name}.toml", generator_file(name, template, more))
    return os.path.join(folder, f"{name}.toml")


def all_answers(**changed):
    answers = dict(K="66", S="3", M="Army", N="2", L="1", Y="yes", C="uzi", W="pistol")
    answers.update(changed)
    return [f"{name}={value}" for name, value in answers.items()]


class CheckTest(unittest.TestCase):
    """--check says each refusal of the operations with its line and column,
    and warns of a counter inside nested repetitions without failing."""

    def test_refusals_with_where(self):
        folder = temporary_directory(self)
        # (template, the text the fault starts at, why): the template stands
        # on the file's fourth line, from its 13th column
        cases = [
            ("{{ M | upper }} {{ K | upper }}", "upper }}}",
             "'upper' changes a text's case, and 'K' is a whole number"),
            ("x {{ M | title }}", "title", "'title' is no operation (upper and lower are)"),
            ("{{#N}}{{ h * h }}{{/N}}", "* h",
             "'h * h' multiplies two values that change within a repetition: its script's size "
             "could not be known ahead"),
            ("{{ N.index }}", "N.index", "'N.index' stands outside the section {{#N}}"),
            ("{{ S.name }}", "S.name", "'S' has no name: a key's answer and a choice's have one"),
            ("{{ W.name | upper }}", "W.name",
             "'W.name' stands outside the section {{#W}}, where it is the pick's name"),
            ("x {{#W.rifle}}{{/W.rifle}}", "{{#W",
             "the section 'W.rifle' names nothing: 'rifle' is no choice of 'W'"),
            ("{{ K / 2 }}", "/", "there is no '/' in a tag: // divides whole numbers (the floor of "
             "the quotient), % gives the remainder"),
            ("{{ K + S // 2 }}", "// 2", "'//' stands last in a tag, over all that stands before "
             "it: (A + 1) // 3"),
            ("{{ K % S }}", "S }}", "'%' divides by a whole number of 1 or more: a literal, or an "
             "answer whose min is 1 or more"),
            # A value the same for every answer is refused here, not at each run.
            ("x {{ 2147483647 + 1 }}", "{{ 2147483647",
             "the tag '{{ 2147483647 + 1 }}' would pass 2147483647"),
            ("{{ 1000000 * 1000000 }}", "{{",
             "the tag '{{ 1000000 * 1000000 }}' would pass 2147483647"),
            ("{{#N}}{{ 0 - 65536 * 65536 * 65536 * 65536 }}{{/N}}", "{{ 0",
             "the tag '{{ 0 - 65536 * 65536 * 65536 * 65536 }}' would go below -2147483648"),
            ("{{ " + "2147483647 * " * 140 + "K }}", "2147483647",
             "'" + "2147483647 * " * 132 + "2147483647' could make a number of more than 4096 "
             "bits: its value could not be worked out"),
        ]
        for template, fault, message in cases:
            with self.subTest(template=template):
                path = named_file(folder, "t", template)
                result = check([path])
                self.assertEqual(result.returncode, 2)
                column = 13 + (template.rindex(fault[:-1]) if fault.endswith("}}}")
                               else template.index(fault))
                self.assertEqual(text_of(result.stderr),
                                 f"script-generator: {path}:4:{column}: {message}\n")

    def test_a_choice_named_as_a_repetitions_own_is_refused(self):
        folder = temporary_directory(self)
        path = named_file(folder, "t", "x", "").replace(".toml", ".toml")
        with open(path) as file:
            text = file.read().replace('{ name = "uzi", value = 28 }',
                                       '{ name = "first", value = 28 }', 1)
        write_generator(folder, "t.toml", text)
        result = check([path])
        self.assertEqual(result.returncode, 2)
        self.assertIn("a choice may not be named 'first': {{#C.first}} is the repetition's own",
                      text_of(result.stderr))

    def test_a_counter_in_nested_repetitions_is_a_warning(self):
        folder = temporary_directory(self)
        path = named_file(folder, "t", "{{#N}}\n{{#W}}\n{{h}} {{value}}\n{{/W}}\n{{/N}}\n")
        result = check([path])
        self.assertEqual(result.returncode, 0)
        self.assertEqual(
            text_of(result.stderr),
            f"script-generator: {path}:4:31: warning: the counter 'h' counts the repetitions of "
            "'W', the innermost section around it, and starts again for each of 'N': "
            "{{N.index}} is the outer one's number\n")
        # The script is written as before: h counts the picks.
        result = run_program(arguments=["--generators", folder, "t", *all_answers(W="uzi,pistol"),
                                        "-o", "-"])
        self.assertEqual(text_of(result.stdout), "10 28\n11 22\n10 28\n11 22\n")
        fixed = named_file(folder, "t", "{{#N}}\n{{#W}}\n{{N.index}} {{value}}\n{{/W}}\n{{/N}}\n")
        self.assertEqual(check([fixed]).stderr, b"")


def assert_sized_exactly(test, arguments, expected):
    """The script of `arguments` is refused under a file size limit one byte
    short of `expected`, nothing written, and written whole at its size."""
    work = temporary_directory(test)
    size = len(expected.encode())
    short = run_program(cwd=work, arguments=arguments, preexec_fn=limited_file_size(size - 1))
    test.assertEqual(short.returncode, 1)
    test.assertIn("File too large", text_of(short.stderr))
    test.assertEqual(os.listdir(work), [])
    exact = run_program(cwd=work, arguments=arguments, preexec_fn=limited_file_size(size))
    test.assertEqual(exact.returncode, 0, exact.stderr)
    with open(os.path.join(work, "gen_script-1.txt"), "rb") as script:
        test.assertEqual(script.read().decode(), expected)


class SizeAheadTest(unittest.TestCase):
    """Arithmetic on counters and indices inside a million repetitions is
    sized exactly before a byte is written."""

    TEMPLATE = ("{{#N}}\n{{ h * 2 + 4 }}@ = {{ N.index - 500000 }} {{#N.last}}last{{/N.last}}"
                "{{^N.first}}.{{/N.first}}\n{{/N}}\n")

    def expected(self, count):
        return "".join(f"{(10 + k) * 2 + 4}@ = {k + 1 - 500000} "
                       f"{'last' if k == count - 1 else ''}{'.' if k else ''}\n"
                       for k in range(count))

    @posix_only
    def test_one_byte_short_writes_nothing(self):
        folder = temporary_directory(self)
        named_file(folder, "big", self.TEMPLATE)
        assert_sized_exactly(self, ["--generators", folder, "big", *all_answers(N="1000000")],
                             self.expected(1000000))

    def test_a_value_past_32_bits_is_refused_before_writing(self):
        folder = temporary_directory(self)
        named_file(folder, "big", "{{#N}}{{ N.index * 1000 + K }}\n{{/N}}")
        work = temporary_directory(self)
        result = run_program(cwd=work, arguments=[
            "--generators", folder, "big", *all_answers(N="2147484", K="1")])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(text_of(result.stderr).splitlines(),
                         ["script-generator: cannot write gen_script-1.txt: the tag "
                          "'{{ N.index * 1000 + K }}' would pass 2147483647"])
        self.assertEqual(os.listdir(work), [])

    @posix_only
    def test_several_repetitions_in_one_tag_are_sized_in_a_few_steps(self):
        # Closed along the widest two, the others only until the size passes
        # what the target can take: each run below ends long before the
        # harness's time is up.
        folder = temporary_directory(self)
        named_file(folder, "three", "{{#N}}{{#L}}{{#W}}{{ N.index - L.index + W.index }}\n"
                   "{{/W}}{{/L}}{{/N}}")
        named_file(folder, "two", "{{#N}}{{#L}}{{ N.index * 3 - L.index * 7 + S }}\n"
                   "{{/L}}{{/N}}")
        picks = "W=pistol,uzi,sniper"
        for name, answers in [("three", ["N=2000000", "L=2000000", picks]),
                              ("two", ["N=700000000", "L=300000000", "S=0"])]:
            with self.subTest(name=name):
                work = temporary_directory(self)
                given = dict(answer.split("=") for answer in answers)
                result = run_program(cwd=work, timeout=20, preexec_fn=limited_file_size(1 << 20),
                                     arguments=["--generators", folder, name,
                                                *all_answers(**given)])
                self.assertEqual(result.returncode, 1)
                self.assertEqual(text_of(result.stderr), "script-generator: cannot write "
                                 "gen_script-1.txt: File too large\n")
                self.assertEqual(os.listdir(work), [])
        # And exactly, to the byte: one short is refused, the very size written.
        size = sum(len(str(n - other + w + 1)) + 1
                   for n in range(300) for other in range(300) for w in range(3))
        for limit, written in [(size - 1, False), (size, True)]:
            with self.subTest(limit=limit):
                work = temporary_directory(self)
                result = run_program(cwd=work, timeout=20, preexec_fn=limited_file_size(limit),
                                     arguments=["--generators", folder, "three",
                                                *all_answers(N="300", L="300", W="pistol,uzi,"
                                                             "sniper")])
                self.assertEqual((result.returncode, os.listdir(work)),
                                 (0, ["gen_script-1.txt"]) if written else (1, []))

    def test_deep_nesting_is_compiled_and_written(self):
        # As deep as a template of a megabyte nests: the compiling, the
        # sizing and the writing each walk it once.
        folder = temporary_directory(self)
        depth = 70000
        named_file(folder, "deep", "{{#N}}" * depth + "x{{N.index}}" + "{{/N}}" * depth)
        named_file(folder, "first", "{{#N}}" + "{{#N.first}}" * (depth // 2) +
                   "y{{ N.index * 2 }}" + "{{/N.first}}" * (depth // 2) + "{{/N}}")
        for name, count, written in [("deep", "1", "x1"), ("deep", "0", ""),
                                     ("first", "3", "y2")]:
            with self.subTest(name=name, count=count):
                self.assertEqual(check([os.path.join(folder, name + ".toml")]).returncode, 0)
                result = run_program(timeout=20, arguments=[
                    "--generators", folder, name, *all_answers(N=count), "-o", "-"])
                self.assertEqual((result.returncode, text_of(result.stdout)), (0, written),
                                 result.stderr)

    @posix_only
    def test_sections_kept_for_copying_keep_memory_flat(self):
        # A thousand sections over picks of 65,000 bytes each: kept, they
        # would take 65 MB; the run's peak stays within a few MiB of a small
        # script's, and writes them all.
        folder = temporary_directory(self)
        named_file(folder, "kept", "{{#W}}{{#N}}x{{/N}}{{/W}}\n" * 1000)

        def peak_kib(answers):
            # The largest resident size of the one child of a process of its
            # own, which only waits for it.
            result = subprocess.run(
                [sys.executable, "-c", "import resource, subprocess, sys\n"
                 "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
                 *COMMAND, "--generators", folder, "kept", *all_answers(**answers), "-o", "-"],
                capture_output=True, check=True, timeout=120)
            return int(result.stdout)
        small = peak_kib(dict(N="1", W="uzi"))
        large = peak_kib(dict(N="65000", W="uzi"))
        self.assertLess(large - small, 16 * 1024, (small, large))
        result = run_program(arguments=[
            "--generators", folder, "kept", *all_answers(N="65000", W="uzi"), "-o", "-"])
        self.assertEqual(result.returncode, 0, result.stderr[-300:])
        self.assertEqual(result.stdout, ("x" * 65000 + "\n").encode() * 1000)

    def test_only_a_written_value_that_does_not_fit_is_refused(self):
        # Worked out exactly, however far the steps on the way go, as
        # Python's (and so Jinja2's) whole numbers are: (template, answers,
        # what is written, or which way the value leaves 32 bits)
        big = "65536 * 65536 * 65536 * 65536"
        cube = "2147483647 * 2147483647 * 2147483647"
        for template, answers, result in [
                ("{{ N * N * N * 0 }}", dict(N="2097152"), "0"),
                ("{{ N * N * N - N * N * N + 1 }}", dict(N="2097152"), "1"),
                (f"{{{{#N}}}}{{{{ (N.index - 1) * {cube} }}}}{{{{/N}}}}", dict(N="1"), "0"),
                (f"{{{{#N}}}}{{{{ (N.index - 1) * {cube} }}}}{{{{/N}}}}", dict(N="2"), "pass"),
                (f"{{{{#N}}}}{{{{#N.first}}}}{{{{ (N.index - 1) * {cube} }}}}{{{{/N.first}}}}"
                 "{{/N}}", dict(N="5"), "0"),
                (f"{{{{ S * {big} }}}}", dict(S="0"), "0"),
                (f"{{{{ S * {big} }}}}", dict(S="1"), "pass"),
                (f"{{{{ S * {big} }}}}", dict(S="-1"), "below"),
                (f"{{{{ S * {big} - S * {big} - 2147483647 - 1 }}}}", dict(S="7"), "-2147483648"),
                (f"{{{{ {big} * {big} * S + 2147483647 }}}}", dict(S="0"), "2147483647")]:
            with self.subTest(template=template, answers=answers):
                folder = temporary_directory(self)
                named_file(folder, "big", template)
                result_of = run_program(arguments=[
                    "--generators", folder, "big", *all_answers(**answers), "-o", "-"])
                if result in ("pass", "below"):
                    limit = "pass 2147483647" if result == "pass" else "go below -2147483648"
                    self.assertEqual(result_of.returncode, 1)
                    self.assertTrue(text_of(result_of.stderr).endswith(
                        f"' would {limit}\n"), result_of.stderr)
                    self.assertEqual(result_of.stdout, b"")
                else:
                    self.assertEqual((result_of.returncode, text_of(result_of.stdout)),
                                     (0, result))


DEFAULTS = """name = "car"
title = "a car"
summary = "a car in two colours"
template = "{{COLOUR1}} {{COLOUR2}} {{SPEED}} {{TOP}} {{X}}\\n"
[[question]]
answer = "COLOUR1"
kind = "choice"
text = "first colour"
choices = [{name = "red", value = 3}, {name = "blue", value = 7}]
default = "red"
[[question]]
answer = "COLOUR2"
kind = "choice"
text = "second colour"
choices = [{name = "red", value = 3}, {name = "blue", value = 7}]
default = "{{COLOUR1}}"
[[question]]
answer = "SPEED"
kind = "count"
text = "speed"
max = 100
[[question]]
answer = "TOP"
kind = "number"
text = "top"
max = 60
default = "{{ SPEED }}"
[[question]]
answer = "X"
kind = "decimal"
text = "x"
default = "{{SPEED}}"
"""


class DivisionTest(unittest.TestCase):
    """// and % of whole numbers: by an answer never below 1, and sized
    exactly over a million repetitions before a byte is written."""

    GENERATOR = ('name = "rows"\ntitle = "t"\nsummary = "s"\n'
                 'template = "{{#N}}{{ N.index % 3 }} {{ (N.index - 500000) // 7 }} '
                 '{{ (N.index * 13 + S) % D }}\\n{{/N}}"\n'
                 '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n"\n'
                 '[[question]]\nanswer = "S"\nkind = "number"\ntext = "s"\n'
                 '[[question]]\nanswer = "D"\nkind = "number"\ntext = "d"\nmin = 1\n')

    @staticmethod
    def expected(count, start, divisor):
        return "".join(f"{index % 3} {(index - 500000) // 7} {(index * 13 + start) % divisor}\n"
                       for index in range(1, count + 1))

    def test_an_answer_divides(self):
        folder = write_generator(temporary_directory(self), "rows.toml", self.GENERATOR)
        for count, start, divisor in [(20, -40, 6), (5, 7, 1), (12, 0, 1000)]:
            with self.subTest(divisor=divisor):
                result = run_program(arguments=["--generators", folder, "rows", str(count),
                                                str(start), str(divisor), "-o", "-"])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(text_of(result.stdout), self.expected(count, start, divisor))
        # An answer that may be 0 or below divides nothing.
        path = os.path.join(write_generator(folder, "rows.toml", self.GENERATOR.replace(
            "min = 1", "min = 0")), "rows.toml")
        self.assertIn("'%' divides by a whole number of 1 or more", text_of(check([path]).stderr))

    @posix_only
    def test_a_million_are_sized_exactly(self):
        folder = write_generator(temporary_directory(self), "rows.toml", self.GENERATOR)
        assert_sized_exactly(self, ["--generators", folder, "rows", "1000000", "-77", "97"],
                             self.expected(1000000, -77, 97))


class ChoiceValuesInArithmeticTest(unittest.TestCase):
    """A choice whose values are all whole numbers takes arithmetic, as
    Jinja computes it; one worth a text is named where it does not."""

    DIFFICULTY = ('name = "d"\ntitle = "t"\nsummary = "s"\n'
                  'template = "{{ D * 100 }} {{D}} {{#N}}{{ D * N.index - 1 }},{{/N}}\\n"\n'
                  '[[question]]\nanswer = "D"\nkind = "choice"\ntext = "d"\n'
                  'choices = [{ name = "easy", value = 1 }, { name = "hard", value = -3 }, '
                  '{ name = "top", value = 2147483647 }]\n'
                  '[[question]]\nanswer = "N"\nkind = "count"\ntext = "n"\n')

    def test_the_value_chosen_computes(self):
        folder = temporary_directory(self)
        write_generator(folder, "d.toml", self.DIFFICULTY)
        for choice, value, count in [("easy", 1, 3), ("hard", -3, 2), ("2", -3, 1)]:
            with self.subTest(choice=choice):
                result = run_program(arguments=["--generators", folder, "d", choice, str(count),
                                                "-o", "-"])
                self.assertEqual(result.returncode, 0, result.stderr)
                written = "".join(f"{value * index - 1}," for index in range(1, count + 1))
                self.assertEqual(text_of(result.stdout), f"{value * 100} {value} {written}\n")
        # Past 32 bits the script is refused before a byte is written.
        result = run_program(arguments=["--generators", folder, "d", "top", "1", "-o", "-"])
        self.assertEqual((result.returncode, text_of(result.stdout)), (1, ""))
        self.assertIn("the tag '{{ D * 100 }}' would pass 2147483647", text_of(result.stderr))

    def test_a_choice_worth_a_text_is_named(self):
        folder = temporary_directory(self)
        path = os.path.join(write_generator(folder, "d.toml", self.DIFFICULTY.replace(
            "value = -3", 'value = "HARD"')), "d.toml")
        result = check([path])
        self.assertEqual(result.returncode, 2)
        self.assertIn(":4:16: 'D' is a text (its choice 'hard' is worth a text): '*' takes whole "
                      "numbers", text_of(result.stderr))
        # A value written as no number is written ("007"), never computed.
        path = os.path.join(write_generator(folder, "d.toml", self.DIFFICULTY.replace(
            "value = -3", 'value = "007"')), "d.toml")
        self.assertIn("its choice 'hard' is worth a text", text_of(check([path]).stderr))


class DefaultFromAnAnswerTest(unittest.TestCase):
    """A default may be an earlier question's answer."""

    def setUp(self):
        self.folder = write_generator(temporary_directory(self), "car.toml", DEFAULTS)

    def script(self, *answers, data=b""):
        result = run_program(data, cwd=self.folder,
                             arguments=["--generators", self.folder, "car", *answers, "-o", "-"])
        return result.returncode, text_of(result.stdout), text_of(result.stderr)

    def test_on_the_command_line(self):
        self.assertEqual(self.script("--defaults", "SPEED=9"), (0, "3 3 9 9 9.0\n", ""))
        self.assertEqual(self.script("--defaults", "COLOUR1=blue", "SPEED=5", "TOP=1"),
                         (0, "7 7 5 1 5.0\n", ""))
        self.assertEqual(self.script("blue", "SPEED=12"), (0, "7 7 12 12 12.0\n", ""))
        # The answer taken is held to this question's own rules.
        status, _, said = self.script("--defaults", "SPEED=61")
        self.assertEqual(status, 2)
        self.assertIn("TOP '61' is not a whole number from -2147483648 to 60", said)

    def test_at_the_dialogue(self):
        folder = temporary_directory(self)
        result = run_program(b"blue\n\n20\n\n\n", cwd=folder,
                             arguments=["--generators", self.folder, "car"])
        self.assertEqual(result.returncode, 0, result.stderr)
        shown = text_of(result.stdout)
        self.assertIn("second colour [blue]\n", shown)
        self.assertIn("top [20]\n", shown)
        self.assertIn("x [20]\n", shown)
        with open(os.path.join(folder, "gen_script-1.txt"), "rb") as script:
            self.assertEqual(text_of(script.read()), "7 7 20 20 20.0\n")

    def test_again_works_out_a_default_taken_again(self):
        # An answer that followed another is kept as following it: the
        # next --again takes the other's new answer, unless it is given.
        state = {"XDG_STATE_HOME": temporary_directory(self)}
        for first, again, written in [
                (["--defaults", "SPEED=9"], ["COLOUR1=blue"], "7 7 9 9 9.0\n"),
                (["--defaults", "SPEED=9", "COLOUR2=red"], ["COLOUR1=blue"], "7 3 9 9 9.0\n"),
                (["--defaults", "SPEED=9", "TOP=4"], ["SPEED=20"], "3 3 20 4 20.0\n")]:
            with self.subTest(first=first, again=again):
                for answers in (first, ["--again", *again]):
                    result = run_program(cwd=self.folder, env=state, arguments=[
                        "--generators", self.folder, "car", *answers, "-o", "-"])
                    self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(text_of(result.stdout), written)
        # So from the dialogue: an empty line takes the earlier answer.
        result = run_program(b"blue\n\n20\n\n\n", cwd=self.folder, env=state,
                             arguments=["--generators", self.folder, "car", "-o", "out.txt"])
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run_program(cwd=self.folder, env=state, arguments=[
            "--generators", self.folder, "car", "--again", "COLOUR1=red", "SPEED=2", "-o", "-"])
        self.assertEqual(text_of(result.stdout), "3 3 2 2 2.0\n")

    def test_a_default_from_a_default_is_no_kept_answer(self):
        # C takes B's answer, B takes A's, A is asked only when Y1: with Y1
        # and Y2 no, C has no default, kept answers or not.
        folder = write_generator(temporary_directory(self), "chain.toml", """name = "chain"
title = "t"
summary = "defaults from defaults"
template = "C={{C}}\\n"
[[question]]
answer = "Y1"
kind = "yes-no"
text = "y1"
[[question]]
answer = "Y2"
kind = "yes-no"
text = "y2"
[[question]]
answer = "A"
kind = "number"
when = { Y1 = true }
text = "a"
[[question]]
answer = "B"
kind = "number"
default = "{{A}}"
when = { Y2 = true }
text = "b"
[[question]]
answer = "C"
kind = "number"
default = "{{B}}"
text = "c"
""")
        state = {"XDG_STATE_HOME": temporary_directory(self)}
        arguments = ["--generators", folder, "chain"]
        first = run_program(env=state, arguments=[*arguments, "Y1=no", "Y2=yes", "B=7", "C=9",
                                                  "-o", "-"])
        self.assertEqual((first.returncode, text_of(first.stdout)), (0, "C=9\n"), first.stderr)
        work = temporary_directory(self)
        result = run_program(b"no\nno\n\n", cwd=work, env=state, arguments=arguments)
        self.assertEqual(result.returncode, 1)
        self.assertIn("\nc\n", text_of(result.stdout))  # offered no default
        self.assertEqual(text_of(result.stderr),
                         "script-generator: chain: C has no answer: the input ended\n")
        self.assertEqual(os.listdir(work), [])
        # With B answered, C offers it.
        result = run_program(b"no\nyes\n5\n\n", cwd=work, env=state, arguments=arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("\nc [5]\n", text_of(result.stdout))

    def test_help_and_check(self):
        result = run_program(arguments=["--generators", self.folder, "car", "--help"])
        self.assertIn('"second colour" (choice, red or blue; default: the answer to COLOUR1)',
                      text_of(result.stdout))
        for default, message in [
                ('"{{ NOPE }}"', "the default '{{ NOPE }}' names no earlier question's answer"),
                ('"{{ X }}"', "the default '{{ X }}' names no earlier question's answer"),
                ('"{{COLOUR1}}"', "the default '{{COLOUR1}}' takes the answer to COLOUR1, a "
                                  "choice, which a number does not take")]:
            with self.subTest(default=default):
                write_generator(self.folder, "car.toml",
                                DEFAULTS.replace('default = "{{ SPEED }}"', "default = " + default))
                result = check([os.path.join(self.folder, "car.toml")])
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, text_of(result.stderr))


SOMETIMES = """name = "dd"
title = "t"
summary = "defaults from answers asked only sometimes"
template = "TEMPLATE"
[[question]]
answer = "Y"
kind = "yes-no"
text = "y"
[[question]]
answer = "A"
kind = "number"
min = 1
max = 10
when = { Y = true }
text = "a"
[[question]]
answer = "B"
kind = "count"
min = 1
max = 5
when = { Y = true }
default = "{{A}}"
text = "b"
[[question]]
answer = "T"
kind = "name"
when = { Y = true }
text = "t"
[[question]]
answer = "M"
kind = "name"
when = { Y = true }
default = "{{T}}"
text = "m"
[[question]]
answer = "TRIGGER"
kind = "choice"
text = "trigger"
choices = [{ name = "key", value = 1 }, { name = "code", value = 2 }, { name = "pad", value = 3 }]
[[question]]
answer = "CODE"
kind = "name"
when = { TRIGGER = ["code", "pad"] }
text = "code"
"""


class AnswersAskedOnlySometimesTest(unittest.TestCase):
    """An answer asked only when earlier answers say so, without a default
    that is always there, stands only inside the sections that hold its
    condition: a yes-no's, or a choice's name its condition lists."""

    def check_template(self, template):
        folder = temporary_directory(self)
        write_generator(folder, "dd.toml", SOMETIMES.replace("\"TEMPLATE\"", json.dumps(template)))
        return folder, check([os.path.join(folder, "dd.toml")])

    def test_a_default_from_an_answer_that_may_be_missing_may_be_missing(self):
        for template, said in [
                ("B=[{{B}}]", "4:16: the answer 'B' has a value only when Y is yes (its default, "
                              "the answer to A, may have none): use it inside {{#Y}}"),
                ("{{#B}}x{{/B}}", "4:13: the answer 'B' has a value only when Y is yes"),
                ("M=[{{M}}]", "4:16: the answer 'M' has a value only when Y is yes (its default, "
                              "the answer to T, may have none): use it inside {{#Y}}")]:
            with self.subTest(template=template):
                _, result = self.check_template(template)
                self.assertEqual(result.returncode, 2)
                self.assertIn(said, text_of(result.stderr))
        # Inside {{#Y}} each has its value; without Y nothing is written of them.
        folder, result = self.check_template("{{#Y}}B=[{{B}}] M=[{{M}}]{{/Y}}.")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        for answers, written in [(["Y=no"], "."), (["Y=yes", "A=3", "T=x"], "B=[3] M=[x]."),
                                 (["Y=yes", "A=3", "B=2", "T=x", "M=y"], "B=[2] M=[y].")]:
            with self.subTest(answers=answers):
                run = run_program(arguments=["--generators", folder, "dd", *answers,
                                             "TRIGGER=key", "--defaults", "-o", "-"])
                self.assertEqual((run.returncode, text_of(run.stdout)), (0, written),
                                 run.stderr)

    def test_a_choices_name_holds_an_answer_asked_for_it(self):
        folder, result = self.check_template(
            '{{#TRIGGER.code}}test_cheat "{{CODE}}"{{/TRIGGER.code}}'
            '{{#TRIGGER.pad}}pad {{CODE}}{{/TRIGGER.pad}}{{#TRIGGER.key}}key{{/TRIGGER.key}}')
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        for answers, written in [(["TRIGGER=code", "CODE=ABC"], 'test_cheat "ABC"'),
                                 (["TRIGGER=pad", "CODE=X"], "pad X"),
                                 (["TRIGGER=key"], "key")]:
            with self.subTest(answers=answers):
                run = run_program(arguments=["--generators", folder, "dd", "Y=no", *answers,
                                             "-o", "-"])
                self.assertEqual((run.returncode, text_of(run.stdout)), (0, written),
                                 run.stderr)
        # Outside them, or inside a name the condition does not list, or an
        # inverted one, it has none.
        for template in ["{{CODE}}", "{{#TRIGGER.key}}{{CODE}}{{/TRIGGER.key}}",
                         "{{^TRIGGER.key}}{{CODE}}{{/TRIGGER.key}}"]:
            with self.subTest(template=template):
                _, result = self.check_template(template)
                self.assertEqual(result.returncode, 2)
                self.assertIn("the answer 'CODE' has a value only when TRIGGER is code or pad "
                              "(it has no default): use it inside {{#TRIGGER.code}}",
                              text_of(result.stderr))


OUTPUT = """name = "spawn"
title = "a spawn"
summary = "one spawn"
output = "spawn-{{ MODEL | lower }}.txt"
template = "spawn {{ MODEL | upper }}\\n"
[[question]]
answer = "MODEL"
kind = "text"
text = "model"
default = "Banshee"
"""


TEMPORARY = ".gen_script-1.txt.3.tmp" if not WINDOWS else "gen_script-1.txt.12.3.tmp"


class OwnFileNameTest(unittest.TestCase):
    """A generator names the file its script goes to."""

    def setUp(self):
        self.folder = write_generator(temporary_directory(self), "spawn.toml", OUTPUT)
        self.work = temporary_directory(self)

    def run_spawn(self, *answers):
        return run_program(cwd=self.work, arguments=["--generators", self.folder, "spawn",
                                                     *answers])

    def test_the_script_goes_to_its_own_file(self):
        result = self.run_spawn("--defaults", "-v")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(text_of(result.stderr), "script-generator: wrote spawn-banshee.txt\n")
        self.assertEqual(os.listdir(self.work), ["spawn-banshee.txt"])
        with open(os.path.join(self.work, "spawn-banshee.txt"), "rb") as script:
            self.assertEqual(text_of(script.read()), "spawn BANSHEE\n")
        # -o still wins.
        result = self.run_spawn("--defaults", "-o", "mine.txt", "-v")
        self.assertEqual(text_of(result.stderr), "script-generator: wrote mine.txt\n")
        self.assertEqual(sorted(os.listdir(self.work)), ["mine.txt", "spawn-banshee.txt"])

    def test_the_menu_writes_there_too(self):
        menu_entry = b"\x1b[B" * 6 + b"\x7f\n"  # entry 7, the first generator file's
        result = run_program(menu_entry + b"Cheetah\n", cwd=self.work,
                             arguments=["--generators", self.folder])
        self.assertIn("spawn CHEETAH\n", text_of(result.stdout))
        self.assertEqual(os.listdir(self.work), ["spawn-cheetah.txt"])

    def test_an_answer_that_makes_no_plain_file_name_writes_nothing(self):
        cases = [("a/b", "'spawn-a/b.txt' has a folder part (a script goes to the current "
                         "folder)"),
                 ("..\\x", "'spawn-..\\x.txt' has a folder part (a script goes to the current "
                           "folder)"),
                 ("a:b", "'spawn-a:b.txt' holds ':', which no file name on Windows takes")]
        for model, why in cases:
            with self.subTest(model=model):
                result = self.run_spawn("--defaults", "MODEL=" + model)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(text_of(result.stderr),
                                 f"script-generator: the script's file name {why}: nothing was "
                                 "written\n")
                self.assertEqual(os.listdir(self.work), [])
        write_generator(self.folder, "spawn.toml", OUTPUT.replace(
            'output = "spawn-{{ MODEL | lower }}.txt"', 'output = "{{ MODEL }}"'))
        temporary = ".gen_script-1.txt.3.tmp" if not WINDOWS else "gen_script-1.txt.12.3.tmp"
        for model, why in [("..", "'..' names a folder"),
                           ("NUL", "'NUL' names a device on Windows"),
                           ("lpt1.txt", "'lpt1.txt' names a device on Windows"),
                           (temporary, "has the form of the program's temporary files")]:
            with self.subTest(model=model):
                result = self.run_spawn("--defaults", "MODEL=" + model)
                self.assertEqual(result.returncode, 1)
                self.assertIn(why, text_of(result.stderr))
                self.assertEqual(os.listdir(self.work), [])
        # A device is the part before the first dot, its spaces at the end
        # dropped, in any case: one rule on both systems, in the program's
        # own words, whatever the system would say.
        write_generator(self.folder, "spawn.toml", OUTPUT.replace(
            'output = "spawn-{{ MODEL | lower }}.txt"', 'output = "{{ MODEL }}.txt"'))
        for model in ["nul ", "con .x", "aux  ", "lpt2 ", "conin$", "CONOUT$", "clock$",
                      "COM\u00b9", "com\u00b2", "LPT\u00b3"]:
            with self.subTest(model=model):
                result = self.run_spawn("--defaults", "MODEL=" + model)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(text_of(result.stderr).encode("latin-1").decode(),
                                 f"script-generator: the script's file name '{model}.txt' names "
                                 "a device on Windows: nothing was written\n")
                self.assertEqual(os.listdir(self.work), [])
        for model in ["nulx", "com\u2074", "clock", "conin"]:
            with self.subTest(model=model):
                result = self.run_spawn("--defaults", "MODEL=" + model)
                self.assertEqual((result.returncode, os.listdir(self.work)),
                                 (0, [model + ".txt"]))
                os.remove(os.path.join(self.work, model + ".txt"))

    def test_a_keys_and_a_choices_name_name_the_file(self):
        write_generator(self.folder, "tp.toml",
                        'name = "tp"\ntitle = "t"\nsummary = "s"\n'
                        'output = "teleport-{{ KEY.name | lower }}-{{ WEAPON.name }}.txt"\n'
                        'template = "{{ KEY.name }} {{ KEY }} {{ WEAPON.name | upper }}\\n"\n'
                        '[[question]]\nanswer = "KEY"\nkind = "key"\ntext = "k"\n'
                        '[[question]]\nanswer = "WEAPON"\nkind = "choice"\ntext = "w"\n'
                        'choices = [{ name = "pistol", value = 22 }, '
                        '{ name = "uzi", value = 28 }]\n')
        # However the key is given, its name is the one --keys spells.
        for key, key_id, name, file in [("116", 116, "F5", "f5"), ("f5", 116, "F5", "f5"),
                                        ("page_up", 33, "Page Up", "page up"),
                                        ("13", 13, "Enter", "enter")]:
            with self.subTest(key=key):
                result = run_program(cwd=self.work, arguments=[
                    "--generators", self.folder, "tp", f"KEY={key}", "WEAPON=2"])
                self.assertEqual(result.returncode, 0, result.stderr)
                path = os.path.join(self.work, f"teleport-{file}-uzi.txt")
                with open(path) as script:
                    self.assertEqual(script.read(), f"{name} {key_id} UZI\n")
                os.remove(path)

    def test_check_refuses_a_folder_part(self):
        for output, where, message in [
                ("out/{{MODEL}}.txt", "4:14",
                 "the file name has a folder part (a script goes to the current folder)"),
                ("/tmp/{{MODEL}}.txt", "4:11",
                 "'output' is an absolute path: the script goes to the current folder, by a "
                 "plain file name"),
                ("C:{{MODEL}}", "4:11",
                 "'output' is an absolute path: the script goes to the current folder, by a "
                 "plain file name"),
                ("x{{ NOPE }}.txt", "4:12", "the tag 'NOPE' names no answer or counter"),
                ("", "4:11", "'output' is empty"),
                # A name without tags that every run would refuse.
                ("con.txt", "4:11", "the file name 'con.txt' names a device on Windows"),
                ("x.txt.", "4:11", "the file name 'x.txt.' ends with '.', which Windows drops"),
                ("x.txt ", "4:11", "the file name 'x.txt ' ends with ' ', which Windows drops"),
                (".", "4:11", "the file name '.' names a folder"),
                ("-", "4:11", "the file name '-' stands for standard output, not for a file"),
                (TEMPORARY, "4:11", f"the file name '{TEMPORARY}' has the form of the "
                 "program's temporary files")]:
            with self.subTest(output=output):
                write_generator(self.folder, "spawn.toml", OUTPUT.replace(
                    "spawn-{{ MODEL | lower }}.txt", output))
                path = os.path.join(self.folder, "spawn.toml")
                result = check([path])
                self.assertEqual(result.returncode, 2)
                self.assertTrue(text_of(result.stderr).startswith(
                    f"script-generator: {path}:{where}: {message}"), result.stderr)
                self.assertEqual(text_of(result.stderr).count("\n"), 1)

    def test_a_file_name_of_255_bytes_at_the_most(self):
        for fixed, written in [(155, True), (156, False)]:
            with self.subTest(bytes=fixed + 100):
                write_generator(self.folder, "spawn.toml", OUTPUT.replace(
                    'output = "spawn-{{ MODEL | lower }}.txt"',
                    f'output = "{"x" * fixed}{{{{ MODEL }}}}"'))
                result = self.run_spawn("--defaults", "MODEL=" + "m" * 100)
                name = "x" * fixed + "m" * 100
                if written:
                    self.assertEqual((result.returncode, os.listdir(self.work)), (0, [name]))
                    os.remove(os.path.join(self.work, name))
                else:
                    self.assertEqual((result.returncode, os.listdir(self.work)), (1, []))
                    self.assertIn("the script's file name would be longer than 255 bytes: "
                                  "nothing was written", text_of(result.stderr))

    def test_a_dash_the_answers_make_is_no_file_name(self):
        # The same from the command line as from the dialogue: no script goes
        # to standard output, nor to a file named '-'.
        write_generator(self.folder, "spawn.toml", OUTPUT.replace(
            'output = "spawn-{{ MODEL | lower }}.txt"', 'output = "{{ MODEL }}"'))
        for answers, data in [(["MODEL=-", "-v"], b""), ([], b"-\n")]:
            with self.subTest(answers=answers):
                result = run_program(data, cwd=self.work,
                                     arguments=["--generators", self.folder, "spawn", *answers])
                self.assertEqual(result.returncode, 1)
                self.assertIn("script-generator: the script's file name '-' stands for standard "
                              "output, not for a file: nothing was written\n",
                              text_of(result.stderr))
                self.assertNotIn("spawn -", text_of(result.stdout))
                self.assertEqual(os.listdir(self.work), [])


class ExamplesTest(unittest.TestCase):
    """The examples written with the new names pass the check and write
    what they say."""

    def run_example(self, name, *answers):
        result = run_program(arguments=["--generators", EXAMPLES, name, *answers, "-o", "-"])
        self.assertEqual(result.returncode, 0, result.stderr)
        return text_of(result.stdout)

    def test_they_pass_the_check(self):
        paths = [os.path.join(EXAMPLES, name) for name in ("bodyguards.toml", "convoy.toml")]
        result = check(paths)
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_bodyguards_arm_their_own_actors(self):
        script = self.run_example("bodyguards", "--defaults", "GUARDS=2", "WEAPONS=pistol,uzi",
                                  "MODEL=Swat")
        given = re.findall(r"give_actor (\d+)@ weapon (\d+)", script)
        created = re.findall(r"(\d+)@ = create_actor_pedtype 24 model #SWAT ", script)
        self.assertEqual(created, ["1", "2"])
        self.assertEqual(given, [("1", "22"), ("1", "28"), ("2", "22"), ("2", "28")])

    def test_the_convoy_numbers_its_cars_after_its_guards(self):
        script = self.run_example("convoy", "--defaults", "GUARDS=3", "CARS=2")
        self.assertEqual(re.findall(r"(\d+)@ = create_actor_pedtype", script), ["1", "2", "3"])
        self.assertEqual(re.findall(r"(\d+)@ = create_car #FBICAR", script), ["4", "5"])
        self.assertEqual(re.findall(r"set_car (\d+)@ primary_color_to 3 secondary_color_to 3",
                                    self.run_example("convoy", "--defaults", "GUARDS=0",
                                                     "PAINT=red")), ["1", "2"])


if __name__ == "__main__":
    unittest.main()
