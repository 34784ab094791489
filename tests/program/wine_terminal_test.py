"""The Windows build in a real terminal: Wine gives it a console on a tmux
pane, so the screen, the keys and the terminal given back can be checked as
on Linux."""

import os
import re
import subprocess
import time
import unittest

from harness import (ACCESS_DENIED, EARLIER, GENERATORS, LONG_LINE_GENERATOR, SAMPLES, WINDOWS,
                     golden, read_script, wait_for_temporary_file, write_generator, write_text)
from screens import (ENTRY_LINE, MENU_LINES, PAUSE_PROMPT, TerminalTestCase, cyan_lines, plain,
                     background_lines, foreground_lines, process_cpu_seconds, showing)
from screens import menu_with as menu_with_spaces

EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(__file__), "..", "..", "docs", "examples"))
# A console's screen holds a character in every cell, so a space written at
# the end of a line cannot be told from an empty cell, and Wine draws
# neither: lines compare without their trailing spaces here.
CONSOLE_MENU_LINES = [line.rstrip() for line in MENU_LINES]


def menu_with(entry):
    return menu_with_spaces(entry, trailing_spaces=False)


def menu_shown(screen):
    lines = [line.rstrip() for line in plain(screen).split("\n")]
    return lines[:len(CONSOLE_MENU_LINES)] == CONSOLE_MENU_LINES


# Ctrl+C ends a console program with STATUS_CONTROL_C_EXIT (0xC000013A);
# Wine passes its low byte on as the exit status.
CONTROL_C_STATUS = 0xC000013A & 0xFF
CONSOLE_COLOURS = os.environ.get("SCRIPT_GENERATOR_CONSOLE_COLOURS")
# What the terminal's wrapper keeps beside the program's files.
WRAPPER_FILES = {"run.sh", "wrapper-pid", "pid", "status", "modes-before", "modes-after"}


@unittest.skipUnless(WINDOWS, "the Windows build under Wine")
class WineTerminalTest(TerminalTestCase):
    def start(self, height=50, env=""):
        self.fresh_terminal(height)
        self.terminal.start_program(env=env, launcher="wine")
        return self.terminal.wait_for(menu_with(1))

    def choose(self, entry, style="cyan"):
        for _ in range(entry - 1):
            self.terminal.keys("Down")
        self.terminal.wait_for(menu_with_spaces(entry, trailing_spaces=False, style=style))
        enters = ["Enter"] * (2 if GENERATORS[entry]["discard"] else 1)
        self.terminal.keys("BSpace", *enters)

    def test_menu_and_arrows(self):
        screen = self.start()
        lines = [line.rstrip() for line in plain(screen).split("\n")]
        self.assertEqual(lines[:len(CONSOLE_MENU_LINES)], CONSOLE_MENU_LINES)
        self.assertEqual(cyan_lines(screen), [ENTRY_LINE[1]])
        # A page is every entry when all of them fit; neither jump wraps.
        # (Wine's console in tmux passes Home and End on to no program.)
        steps = [("NPage", 6), ("NPage", 6), ("PPage", 1), ("PPage", 1), ("Down", 2), ("NPage", 6),
                 ("Up", 5), ("PPage", 1), ("Down", 2), ("Up", 1), ("Up", 6), ("Down", 1),
                 ("Down", 2), ("Down", 3)]
        for key, entry in steps:
            self.terminal.keys(key)
            self.terminal.wait_for(menu_with(entry))
        # Backspace and Enter in one go choose entry 3, which then takes one
        # more line before its first question.
        self.terminal.keys("BSpace", "Enter", "Enter")
        self.terminal.wait_for(showing("give me key id to weapon giver"))

    def test_home_and_end_as_wine_passes_them_on(self):
        # Wine's console takes xterm's Home and End; the VT220's, which tmux
        # sends, it turns into no key (the guide says so).
        self.start()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2), timeout=30)
        for sequence, entry in [("\x1b[F", 6), ("\x1b[H", 1), ("\x1b[F", 6)]:
            self.terminal.text(sequence)
            self.terminal.wait_for(menu_with(entry), timeout=30)

    def test_no_color_highlights_without_colour(self):
        self.terminal.start_program(env="NO_COLOR=1", launcher="wine")
        # The normal colours swapped mark the entry, and nothing is cyan;
        # Up and Down move the mark and wrap.
        for key, entry in [(None, 1), ("Up", 6), ("Down", 1), ("Down", 2)]:
            if key:
                self.terminal.keys(key)
            self.terminal.wait_for(menu_with_spaces(entry, trailing_spaces=False,
                                                    style="reverse"))
        # Still cleared: the screen holds one menu; the dialogue is plain.
        self.terminal.keys("BSpace", "Enter", "Enter")
        screen = self.terminal.wait_for(showing("Give me key id to create car"))
        self.assertEqual(plain(screen).count("Script Generator"), 1)
        self.assertEqual(cyan_lines(screen), [])

    def test_each_generator_end_to_end(self):
        for entry, (sample, answers) in SAMPLES.items():
            with self.subTest(sample):
                self.start(height=150)
                self.choose(entry)
                self.terminal.wait_for(showing(GENERATORS[entry]["questions"][0][0]))
                self.terminal.type_lines(answers)
                screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
                self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")),
                                 golden(sample))
                self.check_echo(screen, sample, trailing_spaces=False)
                # The pause waits for a key: it takes this Down, and the menu
                # comes back on the same entry; the next Down moves it.
                self.terminal.keys("Down")
                self.terminal.wait_for(menu_with(entry))
                self.terminal.keys("Down")
                self.terminal.wait_for(menu_with(entry + 1))

    def test_read_only_script_file_is_refused_and_kept(self):
        path = self.terminal.path("gen_script-1.txt")
        with open(path, "w", newline="\r\n") as earlier:
            earlier.write("an earlier script\n")
        subprocess.run(["wine", "cmd", "/c", "attrib", "+r", "gen_script-1.txt"],
                       cwd=self.terminal.dir, check=True, capture_output=True)
        self.terminal.start_program(launcher="wine")
        self.terminal.wait_for(menu_with(1))
        self.choose(3)
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.type_lines(["66", "24"])
        screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.assertIn(f"cannot write gen_script-1.txt: {ACCESS_DENIED}", plain(screen))
        self.assertEqual(read_script(path), "an earlier script\n")

    def test_ctrl_c_ends_it_and_the_terminal_is_given_back(self):
        self.start()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        self.terminal.keys("C-c")
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, CONTROL_C_STATUS)
        self.assertTrue(same_modes, "the terminal modes differ from those before the program")

    def test_q_or_escape_leaves_the_menu(self):
        for key in ("q", "Escape"):
            with self.subTest(key=key):
                self.start()
                self.terminal.keys("Down")
                self.terminal.wait_for(menu_with(2))
                self.terminal.keys(key)
                self.assertEqual(self.terminal.wait_for_end(), (0, True))

    def start_armed_weapon(self):
        """The example armed-weapon in a console whose terminal passes
        Ctrl+Z on, as a Windows console takes it, rather than suspending
        Wine; at its first question."""
        self.fresh_terminal(50)
        self.terminal.keys("stty susp undef", "Enter")
        self.terminal.wait_for_prompt()
        examples = os.path.abspath(EXAMPLES)
        self.terminal.start_program(launcher="wine",
                                    arguments=f"--generators {examples} armed-weapon")
        self.terminal.wait_for(showing("which key? [F5]"), timeout=30)

    def test_ctrl_z_then_enter_is_no_answer(self):
        # Ctrl+Z at a line's start, then Enter: the console's end of input,
        # never taken for text (which would be refused and asked again). The
        # terminal passes Ctrl+Z on as a Windows console takes it, rather than
        # suspending Wine.
        self.start_armed_weapon()
        self.terminal.keys("C-z")
        self.terminal.keys("Enter")
        status, _ = self.terminal.wait_for_end(timeout=30)
        self.assertEqual(status, 1)
        lines = [line.rstrip() for line in plain(self.terminal.screen()).split("\n")]
        # A key question reads keys, so the console echoes nothing of it.
        self.assertIn("which key? [F5]\n\nfatal error\n", "\n".join(lines))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))

    def test_a_choice_list_ends_at_ctrl_z_then_enter_as_the_console_does(self):
        # Ctrl+D is no end of input on Windows: the list stays. Ctrl+Z alone
        # waits for its Enter, as the console's own lines take it.
        self.start_armed_weapon()
        self.terminal.keys("Enter")
        screen = self.terminal.wait_for(showing("  3) sniper"), timeout=30)
        rows = cyan_lines(screen)
        self.terminal.keys("C-d", "Up")
        self.terminal.wait_for(lambda screen: cyan_lines(screen) and cyan_lines(screen) != rows)
        rows = cyan_lines(self.terminal.screen())
        self.terminal.keys("C-z", "Up")  # a key between: no end
        self.terminal.wait_for(lambda screen: cyan_lines(screen) and cyan_lines(screen) != rows)
        self.terminal.keys("C-z", "Enter")
        status, _ = self.terminal.wait_for_end(timeout=30)
        self.assertEqual(status, 1)
        self.assertIn("fatal error", plain(self.terminal.screen()))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))

    def test_a_key_pressed_while_the_script_is_written_answers_no_pause(self):
        # Keys typed ahead while a long script is written and shown are not
        # the pause's: it waits for one pressed once it shows.
        self.start(height=50)
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.type_lines(["66", "67", "ABCD", "20000"])
        self.terminal.wait_for(lambda screen: "actor.DestroyInstantly(" in plain(screen)
                               and PAUSE_PROMPT not in plain(screen), timeout=30)
        self.terminal.keys("x")
        self.terminal.wait_for(showing(PAUSE_PROMPT), timeout=120)
        # Answered by the key typed ahead, the pause would draw the menu at once.
        with self.assertRaises(AssertionError):
            self.terminal.wait_for(menu_shown, timeout=2)
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(1), timeout=30)

    def test_standard_output_for_the_script_needs_a_console_to_ask_on(self):
        # The questions would go to the console, the answers come from a
        # file: nobody is there to answer them, so '-o -' is refused.
        self.fresh_terminal(50)
        with open(self.terminal.path("answers.txt"), "w") as answers:
            answers.write("66\n24\n")
        self.terminal.start_program(launcher="wine",
                                    arguments="weapon -o - < answers.txt > out.txt")
        status, _ = self.terminal.wait_for_end(timeout=30)
        self.assertEqual(status, 2)
        self.assertIn("weapon: the questions need a file to write, not '-'",
                      plain(self.terminal.screen()).replace("\n", ""))
        with open(self.terminal.path("out.txt"), "rb") as written:
            self.assertEqual(written.read(), b"")

    def test_typed_answers_show(self):
        self.start()
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.text("6617")
        self.terminal.wait_for(lambda s: "6617" in plain(s).split("give me key id")[-1])

    def test_ctrl_c_at_the_pause_gives_the_console_its_colours_back(self):
        # Wine resets a terminal's colours when its last program ends, so a
        # helper runs the program in its console, white on blue (1f) as some
        # users set it, and reports the colours and the input mode after it.
        for env in ("", "NO_COLOR=1"):
            with self.subTest(env=env):
                self.fresh_terminal()
                self.terminal.start_program(env=env, launcher=f"wine {CONSOLE_COLOURS} 1f")
                self.terminal.wait_for(menu_shown)
                self.choose(3, style="reverse" if env else "cyan")
                self.terminal.wait_for(showing("give me key id to weapon giver"))
                self.terminal.type_lines(["66", "24"])
                self.terminal.wait_for(showing(PAUSE_PROMPT))
                self.terminal.keys("C-c")
                self.terminal.wait_for(showing("attribute after: 1f"))
                # Both as four hex digits: a line caught half drawn matches not.
                pattern = re.compile(r"input mode before: ([0-9a-f]{4}), after: ([0-9a-f]{4})")
                screen = self.terminal.wait_for(lambda shown: pattern.search(plain(shown)))
                modes = pattern.search(plain(screen))
                self.assertEqual(modes.group(1), modes.group(2))

    def test_without_colour_the_console_keeps_its_own_colours(self):
        self.terminal.start_program(env="NO_COLOR=1", launcher=f"wine {CONSOLE_COLOURS} 1f")
        # White on blue for the menu, and blue on white for the highlight.
        screen = self.terminal.wait_for(menu_shown)
        self.assertEqual(background_lines(screen, "44")[:3], [0, 1, 2])
        self.assertEqual(background_lines(screen, "107"), [ENTRY_LINE[1]])
        self.assertIn(ENTRY_LINE[1], foreground_lines(screen, "34"))
        self.assertNotIn(ENTRY_LINE[2], foreground_lines(screen, "34"))

    def test_ctrl_c_while_writing_leaves_no_temporary_file(self):
        self.start()
        write_text(self.terminal.path("gen_script-1.txt"), EARLIER)
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.type_lines(["66", "67", "ABCD", "20000000"])

        wait_for_temporary_file(self.terminal.dir)
        self.terminal.keys("C-c")
        status, _ = self.terminal.wait_for_end()
        self.assertEqual(status, CONTROL_C_STATUS)
        left = sorted(set(os.listdir(self.terminal.dir)) - WRAPPER_FILES)
        self.assertEqual(left, ["gen_script-1.txt"])
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), EARLIER)

    def test_non_ascii_name_typed_at_the_console(self):
        # Written in UTF-8, the same bytes as the Linux build writes, and
        # shown right in the echo.
        name = "\u00c9\u00e9\u65e5\u672c"
        self.fresh_terminal(150)
        self.terminal.start_program(env="LANG=C.UTF-8", launcher="wine")
        self.terminal.wait_for(menu_with(1))
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.type_lines(["66", "67", name, "1"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        with open(self.terminal.path("gen_script-1.txt"), "rb") as script:
            self.assertIn(f"model.load(#{name})\r\n".encode(), script.read())
        screen = self.terminal.screen()
        echoed = plain(screen).split("now generate your script...")[1]
        self.assertIn(f"model.load(#{name})", echoed)

    def test_character_split_between_two_blocks_of_the_echo(self):
        self.fresh_terminal(60)
        write_generator(self.terminal.path("generators"), "long.toml", LONG_LINE_GENERATOR)
        self.terminal.start_program(env="LANG=C.UTF-8", launcher="wine",
                                    arguments="--generators generators long")
        self.terminal.wait_for(showing("n?"))
        self.terminal.type_lines(["65535"])
        self.terminal.wait_for_end(timeout=60)
        lines = [line.rstrip() for line in plain(self.terminal.screen()).split("\n")]
        self.assertIn("x" * (65535 % 100) + "\u00e9!", lines)

    def test_show_makes_a_files_controls_visible_in_the_console(self):
        self.fresh_terminal(30)
        write_generator(self.terminal.path("generators"), "sh.toml",
                        '# a \u009b31m comment \u202e here\nname = "sh"\ntitle = "t"\n'
                        'summary = "s"\ntemplate = "x"\n')
        self.terminal.start_program(env="LANG=C.UTF-8", launcher="wine",
                                    arguments="--generators generators --show sh")
        status, _ = self.terminal.wait_for_end(timeout=30)
        self.assertEqual(status, 0)
        self.assertIn("# a <U+009B>31m comment <U+202E> here\nname = \"sh\"\n",
                      plain(self.terminal.screen()))

    def test_a_slip_is_asked_again_in_the_console(self):
        self.fresh_terminal(40)
        write_generator(self.terminal.path("generators"), "pick.toml",
                        'name = "pick"\ntitle = "for pick"\nsummary = "s"\n'
                        'template = "{{KEY}} {{OTHER}} {{WEAPON}}\\n"\n'
                        '[[question]]\nanswer = "KEY"\nkind = "key"\ntext = "which key?"\n'
                        'default = "F6"\n'
                        '[[question]]\nanswer = "OTHER"\nkind = "key"\ntext = "other key?"\n'
                        'default = "F7"\n'
                        '[[question]]\nanswer = "WEAPON"\nkind = "choice"\ntext = "which gun?"\n'
                        'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                        'value = 25 }]\n')
        self.terminal.start_program(launcher="wine", arguments="--generators generators pick")
        self.terminal.wait_for(showing("which key? [F6]"), timeout=30)
        # Each answer is typed once the console shows it, then Enter: keys typed
        # ahead of Wine's next console read are not always kept.
        hint = " (script-generator --keys lists them)"
        for typed, shown in [("F55", "'F55' is not a key id or key name: did you mean F5?" + hint +
                              "\nwhich key? [F6]"),
                             ("f5", "other key? [F7]"),
                             # After a refusal, Enter alone still takes the default.
                             ("F99", "'F99' is not a key id or key name: did you mean F9?" +
                              hint + "\nother key? [F7]"),
                             ("", "which gun?"),
                             ("sho", "'sho' is not one of the choices by name or number\n"
                              "which gun?"),
                             ("2", "PROGRAM-ENDED")]:
            self.terminal.text(typed)
            self.terminal.wait_for(lambda screen: plain(screen).rstrip().endswith(typed))
            self.terminal.keys("Enter")
            self.terminal.wait_for(lambda screen: shown in "\n".join(
                line.rstrip() for line in plain(screen).split("\n")), timeout=30)
        status, _ = self.terminal.wait_for_end(timeout=30)
        self.assertEqual(status, 0)
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "116 118 25\n")

    def test_choices_are_picked_with_the_arrow_keys_in_the_console(self):
        write_generator(self.terminal.path("generators"), "pick.toml",
                        'name = "pick"\ntitle = "t"\nsummary = "s"\n'
                        'template = "{{G}} {{#W}}{{value}}{{/W}}\\n"\n'
                        '[[question]]\nanswer = "G"\nkind = "choice"\ntext = "which gun?"\n'
                        'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                        'value = 25 }]\n'
                        '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                        'text = "which extras?"\n'
                        'choices = [{ name = "knife", value = "k" }, { name = "flag", '
                        'value = "f" }]\n')
        self.terminal.start_program(launcher="wine", arguments="--generators generators pick")
        screen = self.terminal.wait_for(showing("  2) shotgun"), timeout=30)
        at = [line.rstrip() for line in plain(screen).split("\n")].index("which gun?")
        self.assertEqual(cyan_lines(screen), [at + 1])
        self.terminal.keys("Up")
        self.terminal.wait_for(lambda screen: cyan_lines(screen) == [at + 2])
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("  [ ] 2) flag"), timeout=30)
        self.terminal.keys("Down")
        self.terminal.wait_for(lambda screen: "[ ] 2) flag" in plain(screen).split("\n")[
            cyan_lines(screen)[-1]] if cyan_lines(screen) else False)
        self.terminal.keys("Space")
        self.terminal.wait_for(showing("  [x] 2) flag"))
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(timeout=30), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "25 f\n")

    def test_a_long_choice_list_keeps_its_highlight_in_the_console_window(self):
        self.fresh_terminal(24, 80)
        # Choice 2's name is wider than the window: cut to its last column but one.
        choices = ", ".join(f'{{ name = "{"y" * 200 if n == 2 else f"w{n}n"}", value = {n} }}'
                            for n in range(1, 31))
        write_generator(self.terminal.path("generators"), "many.toml",
                        'name = "many"\ntitle = "t"\nsummary = "s"\ntemplate = "{{W}}\\n"\n'
                        '[[question]]\nanswer = "W"\nkind = "choice"\ntext = "which one?"\n'
                        f"choices = [{choices}]\n")
        self.terminal.start_program(launcher="wine", arguments="--generators generators many")
        self.terminal.wait_for(showing("  (1-21 of 30: Up and Down move"), timeout=30)

        def highlighted(screen):
            lines = plain(screen).split("\n")
            return [lines[at].strip() for at in cyan_lines(screen)]
        # (keys, the choice highlighted after them, the first one shown)
        steps = [(["Down"] * 29, "30) w30n", "10) w10n"), (["Down"], "1) w1n", "1) w1n")]
        for keys, lit, first in steps:
            self.terminal.keys(*keys)
            screen = self.terminal.wait_for(lambda screen: highlighted(screen) == [lit],
                                            timeout=30)
            shown = [line.strip() for line in plain(screen).split("\n")
                     if re.match(r"^  \d+\) ", line)]
            self.assertEqual(len(shown), 21)
            self.assertEqual(shown[0], first)
        lines = [line.rstrip() for line in plain(screen).split("\n")]
        self.assertIn("  2) " + "y" * 73 + "\u2026", lines)
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(timeout=30), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "1\n")

    def test_a_key_pressed_answers_a_key_question_in_the_console(self):
        write_generator(self.terminal.path("generators"), "keys.toml",
                        'name = "keys"\ntitle = "t"\nsummary = "s"\n'
                        'template = "{{A}} {{B}}\\n"\n'
                        '[[question]]\nanswer = "A"\nkind = "key"\ntext = "key A?"\n'
                        '[[question]]\nanswer = "B"\nkind = "key"\ntext = "key B?"\n')
        self.terminal.start_program(launcher="wine", arguments="--generators generators keys")
        self.terminal.wait_for(showing("key A?"), timeout=30)
        self.terminal.keys("F7")
        self.terminal.wait_for(showing("key B?"), timeout=30)
        self.terminal.keys("IC")
        self.assertEqual(self.terminal.wait_for_end(timeout=30), (0, True))
        lines = [line.rstrip() for line in plain(self.terminal.screen()).split("\n")]
        self.assertEqual(lines[lines.index("key A?"):lines.index("key A?") + 7],
                         ["key A?", "F7", "ok", "", "key B?", "Insert", "ok"])
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "118 45\n")

    def test_console_lines_end_without_their_carriage_return(self):
        # The console ends a line with CR LF; a line read keeps neither the
        # CR nor its first character's place: entry 2's start-up discard
        # takes the 6 of the line after Backspace's, and no answer holds a CR.
        self.start(height=150)
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with_spaces(2, trailing_spaces=False, style="cyan"))
        self.terminal.keys("BSpace", "Enter")
        self.terminal.type_lines(["66", "67", "CAR", "1"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        with open(self.terminal.path("gen_script-1.txt"), "rb") as script:
            written = script.read()
        self.assertIn(b"is_key_pressed 6\r\n", written)
        self.assertIn(b"#CAR", written)
        self.assertNotIn(b"\r\r", written)
        self.assertNotIn(b"CAR\r", written)

    def test_character_split_between_two_console_reads(self):
        # The console is read 1024 UTF-16 units at a time: here the two
        # halves of a character beyond the basic plane fall in two reads.
        self.fresh_terminal(150)
        self.terminal.start_program(env="LANG=C.UTF-8", launcher="wine")
        self.terminal.wait_for(menu_with(1))
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.text("66 67" + " " * 1017 + "X\U0001F600 1")
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing(PAUSE_PROMPT), timeout=30)
        with open(self.terminal.path("gen_script-1.txt"), "rb") as script:
            self.assertIn(b"model.load(#X\xf0\x9f\x98\x80)\r\n", script.read())

    def test_rest_of_a_long_pasted_line_is_dropped(self):
        # The answers come first in a line longer than the console's line
        # buffer; the rest of it must not answer the next choice.
        self.fresh_terminal(150)
        self.terminal.start_program(launcher="wine")
        self.terminal.wait_for(menu_with(1))
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.text("66 67 ABCD 2" + " " * 5000 + "777 888 NAME 5")
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing(PAUSE_PROMPT), timeout=30)
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(1))
        # Backspace must wait for a line; the answers after it make the script.
        self.terminal.keys("BSpace", "Enter")
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.type_lines(["66 67 M 1"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        script = read_script(self.terminal.path("gen_script-1.txt"))
        self.assertIn("model.load(#M)\n", script)

    def test_kept_answers_are_offered_in_the_console(self):
        self.fresh_terminal(40)
        write_generator(self.terminal.path("generators"), "pick.toml",
                        'name = "pick"\ntitle = "for pick"\nsummary = "s"\n'
                        'template = "{{KEY}} {{WEAPON}}\\n"\n'
                        '[[question]]\nanswer = "KEY"\nkind = "key"\ntext = "which key?"\n'
                        '[[question]]\nanswer = "WEAPON"\nkind = "choice"\ntext = "which gun?"\n'
                        'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                        'value = 25 }]\n')
        # Typed once, then offered in brackets and taken with Enter alone.
        for typed, shown in [(["f5", "2"], ["which key?", "which gun?"]),
                             (["", ""], ["which key? [f5]", "which gun? [shotgun]"])]:
            self.terminal.start_program(launcher="wine", arguments="--generators generators pick")
            for line, prompt in zip(typed, shown):
                self.terminal.wait_for(lambda screen: prompt in "\n".join(
                    line.rstrip() for line in plain(screen).split("\n")), timeout=30)
                self.terminal.text(line)
                if line:
                    self.terminal.wait_for(lambda screen: plain(screen).rstrip().endswith(line))
                self.terminal.keys("Enter")
            status, _ = self.terminal.wait_for_end(timeout=30)
            self.assertEqual(status, 0)
            self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "116 25\n")
            self.terminal.keys("clear", "Enter")

    def test_dialogue_alone(self):
        self.fresh_terminal(60)
        self.terminal.start_program(launcher="wine", arguments="vehicle")
        self.terminal.wait_for(showing("Give me key id to create car"))
        self.terminal.type_lines(["66", "67", "ABCD", "2"])
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 0)
        self.assertTrue(same_modes, "the terminal modes differ from those before the program")
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")),
                         golden("vehicle_spawner"))
        screen = self.terminal.screen()
        lines = [line.rstrip() for line in plain(screen).split("\n")]
        start = lines.index("now generate your script...") + 3
        script = [line.rstrip() for line in golden("vehicle_spawner")[:-1].split("\n")]
        self.assertEqual(lines[start:start + len(script)], script)
        cyan = cyan_lines(screen)
        self.assertTrue(all(n in cyan for n in range(start, start + len(script)) if lines[n]))

    def test_dash_output_asks_in_the_console_and_writes_the_script_alone(self):
        self.fresh_terminal(60)
        self.terminal.start_program(launcher="wine", arguments="weapon -o - > out.txt")
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.type_lines(["66", "24"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("out.txt")), golden("weapon_giver"))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))

    def test_idle_menu_uses_no_processor(self):
        self.start()
        pid = self.terminal.pid()  # the program's own process, not Wine's server
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        before = process_cpu_seconds(pid)
        started = time.monotonic()
        time.sleep(3.0)  # a measuring window, not a wait for a state
        used = process_cpu_seconds(pid) - before
        self.assertLess(used / (time.monotonic() - started), 0.01)


if __name__ == "__main__":
    unittest.main()
