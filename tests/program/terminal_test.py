"""The built program in a real terminal (tmux): the screen, the keys, and the
terminal given back."""

import os
import re
import signal
import time
import unittest

from harness import GENERATORS, SAMPLES, golden, read_script, write_generator
from screens import (ENTRY_LINE, MENU_LINES, PAUSE_PROMPT, Terminal, TerminalTestCase, cyan_lines,
                     reverse_lines,
                     kill_if_alive, menu_lines, menu_with, plain, process_cpu_seconds,
                     showing)

EXAMPLES = os.environ.get("SCRIPT_GENERATOR_EXAMPLES", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples"))


class MenuInTerminalTest(TerminalTestCase):
    def test_start_screen_is_the_menu_with_entry_one_cyan(self):
        screen = self.start()
        lines = plain(screen).split("\n")
        self.assertEqual(lines[:len(MENU_LINES)], MENU_LINES)
        self.assertEqual(cyan_lines(screen), [ENTRY_LINE[1]])
        # The cursor rests on the line below the bottom rule.
        self.assertTrue(all(not line.strip() for line in lines[len(MENU_LINES):]))

    def test_arrows_move_and_wrap(self):
        self.start()
        steps = [("Down", 2), ("Down", 3), ("Up", 2), ("Up", 1), ("Up", 6),
                 ("Down", 1), ("Up", 6), ("Up", 5)]
        for key, entry in steps:
            self.terminal.keys(key)
            self.terminal.wait_for(menu_with(entry))

    def test_fast_arrows_each_move_once(self):
        self.start()
        self.terminal.keys("Down", "Down", "Down", "Up")
        self.terminal.wait_for(menu_with(3))

    def test_choosing_five_and_six_changes_nothing(self):
        self.start()
        self.terminal.keys("Up", "Up")
        self.terminal.wait_for(menu_with(5))
        # Backspace and Enter typed in one go; the Down after them moves the
        # highlight only once the choice has been made.
        self.terminal.keys("BSpace", "Enter", "Down")
        self.terminal.wait_for(menu_with(6))
        self.terminal.keys("BSpace")
        self.terminal.wait_for_line_mode()  # what is typed before shows no echo
        self.terminal.text("x")
        self.terminal.wait_for(lambda screen: "x" in plain(screen).split("\n")[len(MENU_LINES)])
        self.terminal.keys("Enter")
        self.terminal.wait_for(menu_with(6))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(1))

    def test_idle_menu_uses_no_processor(self):
        self.start()
        pid = self.terminal.pid()
        before = process_cpu_seconds(pid)
        time.sleep(2.0)
        used = process_cpu_seconds(pid) - before
        self.assertLess(used / 2.0, 0.01)


class TerminalGivenBackTest(TerminalTestCase):
    def test_ctrl_c_restores_modes_and_dies_of_sigint(self):
        self.start()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        self.terminal.keys("C-c")
        self.assert_ended_by(signal.SIGINT)

    def test_q_or_a_lone_escape_leaves_the_menu(self):
        for keys in (["q"], ["Q"], ["Escape"]):
            with self.subTest(keys=keys):
                self.fresh_terminal()
                self.start()
                self.terminal.keys("Down")
                self.terminal.wait_for(menu_with(2))
                screen = plain(self.terminal.screen())
                self.terminal.keys(*keys)
                self.assertEqual(self.terminal.wait_for_end(), (0, True))
                # The menu stays as it was drawn; the shell goes on below it.
                self.assertTrue(plain(self.terminal.screen()).startswith(screen.rstrip("\n")))

    def test_sigterm_restores_modes(self):
        self.start()
        os.kill(self.terminal.pid(), signal.SIGTERM)
        self.assert_ended_by(signal.SIGTERM)


class ControlSequencesTest(TerminalTestCase):
    def test_environment_decides_how_the_highlight_shows(self):
        # (environment, how the highlight shows, clearing expected)
        cases = [("NO_COLOR=1", "reverse", True), ("NO_COLOR=", "cyan", True),
                 ("TERM=dumb", "mark", False), ("TERM=dumb NO_COLOR=1", "mark", False),
                 # The terminal database decides: no colour but reverse video and
                 # ANSI clearing; neither; a terminal it does not know; no TERM.
                 ("TERM=xterm-mono", "reverse", True), ("TERM=vt52", "mark", False),
                 ("TERM=no-such-terminal", "mark", False), ("-u TERM", "mark", False),
                 ("TERM=xterm-256color", "cyan", True), ("TERM=linux", "cyan", True)]
        # Up wraps to entry 6, Down wraps back to 1, then moves to 2.
        steps = [(None, 1), ("Up", 6), ("Down", 1), ("Down", 2)]
        for env, style, clearing in cases:
            with self.subTest(env):
                self.fresh_terminal(80)  # room for four menus
                self.terminal.start_program(env)
                for frame, (key, entry) in enumerate(steps, start=1):
                    if key:
                        self.terminal.keys(key)
                    if clearing:
                        self.terminal.wait_for(menu_with(entry, style=style))
                    else:
                        # Without clearing each menu is drawn below the one
                        # before, with no control sequence at all.
                        screen = self.terminal.wait_for(
                            lambda s: plain(s).count("Script Generator") == frame)
                        lines = plain(screen).split("\n")
                        drawn = lines[(frame - 1) * len(MENU_LINES):frame * len(MENU_LINES)]
                        self.assertEqual(drawn, menu_lines(entry))
                        self.assertEqual(screen, plain(screen))


class GeneratorsInTerminalTest(TerminalTestCase):
    HEIGHT = 150

    def choose(self, entry, typed_ahead=()):
        """Moves to `entry` and chooses it with Backspace and Enter typed in
        one go (a second Enter for the entries that take a character first)."""
        self.start()
        for _ in range(entry - 1):
            self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(entry))
        enters = ["Enter"] * (2 if GENERATORS[entry]["discard"] else 1)
        self.terminal.keys("BSpace", *enters, *typed_ahead)

    def test_each_generator_end_to_end(self):
        for entry, (sample, answers) in SAMPLES.items():
            with self.subTest(sample):
                self.fresh_terminal(self.HEIGHT)
                self.choose(entry)
                first_prompt = GENERATORS[entry]["questions"][0][0]
                self.terminal.wait_for(showing(first_prompt))
                self.terminal.type_lines(answers)
                screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
                self.check_echo(screen, sample)
                with open(self.terminal.path("gen_script-1.txt")) as script:
                    self.assertEqual(script.read(), golden(sample))
                # An arrow answers the pause as one key: the menu comes back on the
                # same entry, and only the next Down moves it.
                self.terminal.keys("Up")
                self.terminal.wait_for(menu_with(entry))
                self.terminal.keys("Down")
                self.terminal.wait_for(menu_with(entry + 1))

    def test_answers_typed_ahead_of_the_prompts(self):
        self.choose(2, typed_ahead=["66", "Enter", "67", "Enter", "ABCD", "Enter", "2", "Enter"])
        screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.check_echo(screen, "vehicle_spawner")

    def test_enter_typed_ahead_does_not_answer_the_pause(self):
        # An extra Enter typed in one burst with the last answer comes before
        # the prompt, so only a key after it may end the pause.
        self.choose(3)
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.keys("66", "Enter", "24", "Enter", "Enter")
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        # The Up ends the pause (the menu comes back on entry 3); had the
        # Enter ended it, the Up would move the menu to entry 2 instead.
        self.terminal.keys("Up")
        self.terminal.wait_for(menu_with(3))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(4))

    def test_dialogue_alone(self):
        # Named on the command line, a generator asks its questions at once,
        # shows its script in cyan and ends, giving the terminal back.
        self.terminal.start_program(arguments="weapon")
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.type_lines(["66", "24"])
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 0)
        self.assertTrue(same_modes, "the terminal modes differ from those before the program")
        screen = self.terminal.screen()
        lines = plain(screen).split("\n")
        start = lines.index("now generate your script...") + 3
        script = golden("weapon_giver")[:-1].split("\n")
        self.assertEqual(lines[start:start + len(script)], script)
        cyan = cyan_lines(screen)
        self.assertTrue(all(n in cyan for n in range(start, start + len(script))
                            if lines[n].strip()))
        self.assertNotIn(lines.index("PROGRAM-ENDED"), cyan)
        with open(self.terminal.path("gen_script-1.txt")) as written:
            self.assertEqual(written.read(), golden("weapon_giver"))

    def test_dash_output_asks_on_the_terminal_and_writes_the_script_alone(self):
        # As an interactive filter: the questions on the terminal (standard
        # error), the script alone to standard output, no script file.
        self.terminal.start_program(arguments="weapon -o - > out.txt")
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.text("f5")
        self.terminal.keys("Enter")
        self.terminal.type_lines(["24"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        with open(self.terminal.path("out.txt")) as written:
            self.assertEqual(written.read(), golden("weapon_giver").replace(
                "is_key_pressed 66", "is_key_pressed 116"))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))
        self.assertIn("now generate your script...", plain(self.terminal.screen()))

    def test_kept_answers_are_a_generator_files_defaults(self):
        generator = ('name = "squad"\ntitle = "for squad"\nsummary = "s"\n'
                     'template = "{{KEY}} {{N}} {{WEAPON}}\\n"\n'
                     '[[question]]\nanswer = "KEY"\nkind = "key"\ntext = "which key?"\n'
                     'default = "F6"\n'
                     '[[question]]\nanswer = "N"\nkind = "number"\ntext = "how many?"\n'
                     '[[question]]\nanswer = "WEAPON"\nkind = "choice"\ntext = "which gun?"\n'
                     'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                     'value = 25 }]\n')
        folder = write_generator(self.terminal.path("generators"), "squad.toml", generator)
        prompts = ["which key? [F6]", "how many?", "which gun?"]
        for typed, shown, script in [
                (["F5", "3", "shotgun"], prompts, "116 3 25\n"),
                # The kept answers are offered, and an empty line takes them.
                (["", "", ""], ["which key? [F5]", "how many? [3]", "which gun? [shotgun]"],
                 "116 3 25\n"),
                # Once the file drops the choice, the kept one is not offered.
                (["", "", "1"], ["which key? [F5]", "how many? [3]", "which gun?"], "116 3 22\n")]:
            with self.subTest(typed=typed):
                if script.endswith("22\n"):
                    write_generator(folder, "squad.toml",
                                    generator.replace(', { name = "shotgun", value = 25 }', ""))
                self.terminal.start_program(arguments="--generators generators squad")
                for prompt, line in zip(shown, typed):
                    self.terminal.wait_for(showing(prompt))
                    self.terminal.text(line)
                    self.terminal.keys("Enter")
                self.assertEqual(self.terminal.wait_for_end()[0], 0)
                with open(self.terminal.path("gen_script-1.txt")) as written:
                    self.assertEqual(written.read(), script)

    def test_a_built_ins_screens_stay_as_they_are_with_answers_kept(self):
        # The menu's entries ask as they always have: no default offered.
        screens = []
        for run in range(2):
            self.choose(3)
            self.terminal.wait_for(showing("give me key id to weapon giver"))
            self.terminal.type_lines(["66", "24"])
            self.terminal.wait_for(showing(PAUSE_PROMPT))
            screens.append(plain(self.terminal.screen()))
            self.terminal.keys("C-c")
            self.terminal.wait_for_end()
            self.terminal.keys("clear", "Enter")
        self.assertEqual(screens[0], screens[1])
        asked = screens[1].split("give me key id")[1].split("now generate")[0]
        self.assertNotIn("[", asked)

    def test_a_built_ins_dialogue_alone_is_the_kinder_one(self):
        # Alone at a terminal a built-in takes key names, says a slip's
        # reason and asks again, and offers the answers kept from its last run.
        self.terminal.start_program(arguments="weapon")
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        for typed, said, again in [
                ("x1", "'x1' is not a key id or key name", "give me key id to weapon giver"),
                ("F5", None, "give me weapon id"),
                ("0", "'0' is not a whole number", "give me weapon id")]:
            with self.subTest(typed=typed):
                before = plain(self.terminal.screen()).count(again)
                self.terminal.text(typed)
                self.terminal.keys("Enter")
                if said:
                    self.terminal.wait_for(lambda screen: plain(screen).count(again)
                                           == before + 1)
                    self.assertIn("\n" + said, plain(self.terminal.screen()))
                else:
                    self.terminal.wait_for(showing(again))
        self.terminal.type_lines(["24"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            first = script.read()
        self.assertIn("is_key_pressed 116\n", first)
        self.terminal.keys("clear", "Enter")
        self.terminal.start_program(arguments="weapon")
        self.terminal.wait_for(showing("give me key id to weapon giver [F5]"))
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("[24]"))
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertEqual(script.read(), first)

    def test_ctrl_c_at_the_cyan_pause_gives_back_modes_and_colour(self):
        self.choose(3)
        self.terminal.wait_for(showing("give me key id to weapon giver"))
        self.terminal.type_lines(["66", "24"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.terminal.keys("C-c")
        self.assert_ended_by(signal.SIGINT)
        screen = self.terminal.wait_for(showing("PROGRAM-ENDED"))
        ended = plain(screen).split("\n").index("PROGRAM-ENDED")
        self.assertNotIn(ended, cyan_lines(screen))

    def test_rest_of_a_failed_line_never_reaches_the_next_run(self):
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        # A Backspace and an arrow typed in the line belong to the line.
        self.terminal.keys("x", "BSpace", "abc", "Up", " def 66", "Enter")
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.assertIn("fatal error", plain(self.terminal.screen()))
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(1))
        self.terminal.keys("BSpace", "Enter")
        self.terminal.wait_for(showing("give me key id to create actor"))
        # Had "def 66" reached this run, it would fail the first question.
        self.terminal.type_lines(["66", "67", "M", "1"])
        screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
        second_run = plain(screen).split(MENU_LINES[-1])[-1]
        self.assertNotIn("fatal error", second_run)
        self.assertIn("         0AB0:   is_key_pressed 66", second_run)

    def test_enter_for_no_pick_leaves_the_next_question_its_own_enter(self):
        write_generator(self.terminal.path("generators"), "both.toml",
                        'name = "both"\ntitle = "t"\nsummary = "s"\n'
                        'template = "{{#W}}{{value}}{{/W}}{{^W}}none{{/W}}|{{N}}\\n"\n'
                        '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                        'text = "which weapons?"\n'
                        'choices = [{ name = "knife", value = "k" }, '
                        '{ name = "gun", value = "g" }]\n'
                        '[[question]]\nanswer = "N"\nkind = "name"\ntext = "n?"\n'
                        'default = "DEF"\n')
        self.terminal.start_program(arguments="--generators generators both")
        self.terminal.wait_for(showing("  [ ] 2) gun"))
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("n? [DEF]"))
        self.terminal.keys("Enter")
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual((status, same_modes), (0, True))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertEqual(script.read(), "none|DEF\n")

    def test_choices_are_picked_with_the_arrow_keys(self):
        pick = ('name = "pick"\ntitle = "t"\nsummary = "s"\n'
                'template = "{{G}} {{#W}}{{value}}{{/W}}\\n"\n'
                '[[question]]\nanswer = "G"\nkind = "choice"\ntext = "which gun?"\n'
                'default = "shotgun"\n'
                'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                'value = 25 }, { name = "sniper", value = 34 }]\n'
                '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                'text = "which extras?"\n'
                'choices = [{ name = "knife", value = "k" }, { name = "bat", value = "b" },'
                ' { name = "flag", value = "f" }]\n')
        for env, highlighted in [("", cyan_lines), ("NO_COLOR=1", reverse_lines),
                                 ("TERM=dumb", None)]:
            with self.subTest(env=env):
                self.fresh_terminal()
                write_generator(self.terminal.path("generators"), "pick.toml", pick)
                # Each with no answers kept yet.
                state = "XDG_STATE_HOME=" + self.terminal.path("state")
                self.terminal.start_program(env=f"{env} {state}",
                                            arguments="--generators generators pick")
                # The list starts at the default; Up wraps to the last choice.
                screen = self.terminal.wait_for(showing("  3) sniper"))
                lines = plain(screen).split("\n")
                at = lines.index("which gun? [shotgun]")
                if highlighted:
                    self.assertEqual(highlighted(screen), [at + 2])
                else:
                    self.assertEqual(lines[at + 2].rstrip(), "> 2) shotgun")
                self.terminal.keys("Down", "Down", "Up")
                # Drawn in place, or (with no attributes) again below.

                def last_drawn(screen):
                    blocks = plain(screen).split("(Up and Down move")
                    return len(blocks) == 5 and "\n> 3) sniper\n" in blocks[-2]
                self.terminal.wait_for(
                    last_drawn if not highlighted else
                    lambda screen: highlighted(screen) == [at + 3])
                self.terminal.keys("Enter")
                self.terminal.wait_for(showing("  [ ] 3) flag"))
                # Space marks and unmarks; Enter takes the marked, in the list's order.
                self.terminal.keys("Space", "Down", "Down", "Space", "Up", "Space", "Space",
                                   "Enter")
                self.assertEqual(self.terminal.wait_for_end(), (0, True))
                with open(self.terminal.path("gen_script-1.txt")) as script:
                    self.assertEqual(script.read(), "34 kf\n")
                self.assertIn("  [x] 1) knife\n  [ ] 2) bat\n  [x] 3) flag\n",
                              plain(self.terminal.screen()))

    def test_standard_output_for_the_script_needs_a_terminal_both_ways(self):
        # The questions go to standard error and the answers come from
        # standard input: both must be the terminal, or '-o -' is refused.
        with open(self.terminal.path("answers.txt"), "w") as answers:
            answers.write("66\n24\n")
        for redirected in ["< answers.txt > out.txt", "2> errors.txt > out.txt"]:
            with self.subTest(redirected=redirected):
                self.fresh_terminal()
                with open(self.terminal.path("answers.txt"), "w") as answers:
                    answers.write("66\n24\n")
                self.terminal.start_program(arguments=f"weapon -o - {redirected}")
                self.assertEqual(self.terminal.wait_for_end(), (2, True))
                said = plain(self.terminal.screen()).replace("\n", "")
                if "errors.txt" in redirected:
                    with open(self.terminal.path("errors.txt")) as errors:
                        said = errors.read()
                self.assertIn("weapon: the questions need a file to write, not '-'", said)
                with open(self.terminal.path("out.txt"), "rb") as written:
                    self.assertEqual(written.read(), b"")

    def test_what_is_typed_at_a_list_is_text_until_it_is_erased(self):
        write_generator(self.terminal.path("generators"), "extras.toml",
                        'name = "extras"\ntitle = "t"\nsummary = "s"\n'
                        'template = "[{{#W}}{{value}}{{/W}}]\\n"\n'
                        '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                        'text = "which extras?"\n'
                        'choices = [{ name = "knife", value = "k" }, { name = "bat", value = "b" }]'
                        '\n')
        self.terminal.start_program(arguments="--generators generators extras")
        self.terminal.wait_for(showing("  [ ] 2) bat"))
        # Space after a letter typed is part of the text, no mark.
        self.terminal.text("k")
        self.terminal.keys("Space")
        self.terminal.text("x")
        screen = self.terminal.wait_for(showing("  > k x"))
        self.assertIn("  [ ] 1) knife\n", plain(screen))
        # Backspace takes a whole character away, however many bytes it has.
        self.terminal.keys("BSpace", "BSpace", "BSpace")
        self.terminal.text("a\u00e9")
        self.terminal.wait_for(showing("  > a\u00e9"))
        self.terminal.keys("BSpace")
        self.terminal.wait_for(lambda screen: "  > a" in [
            line.rstrip() for line in plain(screen).split("\n")])
        self.terminal.keys("BSpace")
        self.terminal.text("bat")
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "[b]\n")
        # The list was drawn a last time as taken: no highlight left on it
        # (the script's echo below is cyan).
        screen = self.terminal.screen()
        lines = plain(screen).split("\n")
        self.assertEqual([at for at in cyan_lines(screen) if ") knife" in lines[at] or
                          ") bat" in lines[at]], [])

    def test_ctrl_d_at_a_question_with_a_default_is_no_answer(self):
        examples = os.path.abspath(EXAMPLES)
        self.terminal.start_program(arguments=f"--generators {examples} armed-weapon")
        self.terminal.wait_for(showing("which key? [F5]"))
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("which weapon? [sniper]"))
        self.terminal.keys("C-d")
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual((status, same_modes), (1, True))
        self.assertIn("  3) sniper\n  (Up and Down move, Enter picks; or type a name or "
                      "number)\n  > \nfatal error\n", plain(self.terminal.screen()))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))
        # So at the key question, read key by key: the default is not taken.
        self.fresh_terminal(self.HEIGHT)
        self.terminal.start_program(arguments=f"--generators {examples} armed-weapon")
        self.terminal.wait_for(showing("which key? [F5]"))
        self.terminal.keys("C-d")
        self.assertEqual(self.terminal.wait_for_end(), (1, True))
        self.assertIn("which key? [F5]\n\nfatal error\n", plain(self.terminal.screen()))
        self.assertFalse(os.path.exists(self.terminal.path("gen_script-1.txt")))

    def test_a_text_is_read_whole_and_the_next_line_is_the_next_questions(self):
        write_generator(self.terminal.path("generators"), "td.toml",
                        'name = "td"\ntitle = "for td"\nsummary = "s"\n'
                        'template = "T=[{{T}}] D=[{{D}}] E=[{{E}}]\\n"\n'
                        '[[question]]\nanswer = "T"\nkind = "text"\nmax = 5\ntext = "note?"\n'
                        '[[question]]\nanswer = "D"\nkind = "number"\ndefault = 1\ntext = "d?"\n'
                        '[[question]]\nanswer = "E"\nkind = "number"\ndefault = 3\ntext = "e?"\n')
        self.terminal.start_program(arguments="--generators generators td")
        self.terminal.wait_for(showing("note?"))
        # One past its most is said and asked again, never cut to fit.
        self.terminal.text("aaaaa\u00e9")
        self.terminal.keys("Enter")
        self.terminal.wait_for(lambda screen: plain(screen).count("note?\n") == 2)
        self.assertIn("'aaaaa\u2026' is longer than 5 bytes\nnote?\n",
                      plain(self.terminal.screen()))
        self.terminal.text("ab cd")
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("d? [1]"))
        # Enter alone takes D's default at once: the text took its own line.
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("e? [3]"))
        self.terminal.text("2")
        self.terminal.keys("Enter")
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual((status, same_modes), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")),
                         "T=[ab cd] D=[1] E=[2]\n")

    def test_a_key_that_types_no_text_answers_a_key_question(self):
        # (text typed, keys pressed, the name shown for it, its id)
        steps = [("", ["F7"], "F7", 118), ("", ["IC"], "Insert", 45),
                 # A key pressed after text typed is still the answer.
                 ("x", ["Left"], "Left", 37),
                 # A line typed is a key's name, spaces and all.
                 ("page down", ["Enter"], "page down", 34),
                 ("", ["PPage"], "Page Up", 33), ("", ["NPage"], "Page Down", 34),
                 ("", ["Home"], "Home", 36), ("", ["End"], "End", 35),
                 ("", ["Up"], "Up", 38), ("", ["Down"], "Down", 40)]
        names = [f"Q{number}" for number in range(len(steps) + 1)]
        write_generator(self.terminal.path("generators"), "keys.toml",
                        'name = "keys"\ntitle = "t"\nsummary = "s"\n'
                        'template = "' + " ".join("{{" + name + "}}" for name in names) + '\\n"\n'
                        + "".join(f'[[question]]\nanswer = "{name}"\nkind = "key"\n'
                                  f'text = "key {name}?"\n' for name in names)
                        + 'default = "Num 5"\n')
        self.terminal.start_program(
            env="XDG_STATE_HOME=" + self.terminal.path("state"),
            arguments="--generators generators keys")
        self.terminal.wait_for(showing("key Q0?"))
        for number, (typed, keys, shown, _) in enumerate(steps):
            then = f"key Q{number + 1}?" + (" [Num 5]" if number + 1 == len(steps) else "")
            with self.subTest(keys=keys):
                if typed:
                    self.terminal.text(typed)
                self.terminal.keys(*keys)
                screen = self.terminal.wait_for(showing(then))
                lines = [line.rstrip() for line in plain(screen).split("\n")]
                self.assertEqual(lines[lines.index(then) - 3:lines.index(then) - 1],
                                 [shown, "ok"])
        # An empty line takes the default, which is a name too.
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")),
                         " ".join(str(step[3]) for step in steps) + " 101\n")
        self.assertNotIn("^[", plain(self.terminal.screen()))

    def test_a_line_of_several_answers_is_refused_at_a_terminal(self):
        self.terminal.start_program(env="XDG_STATE_HOME=" + self.terminal.path("state"),
                                    arguments="vehicle")
        self.terminal.wait_for(showing("Give me key id to create car"))
        self.terminal.type_lines(["num5 67 PCJ 1"])
        self.terminal.wait_for(showing(
            "'num5 67 PCJ 1' holds more than its answer: type one answer a line"))
        self.terminal.type_lines(["Num 5", "67", "PCJ 1"])
        self.terminal.wait_for(showing("'PCJ 1' is not one word: a name takes no spaces"))
        self.terminal.type_lines(["PCJ", "1"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        script = read_script(self.terminal.path("gen_script-1.txt"))
        self.assertIn("is_key_pressed 101", script)
        self.assertIn("is_key_pressed 67", script)

    def test_a_slip_is_asked_again_with_its_reason(self):
        write_generator(self.terminal.path("generators"), "squad.toml",
                        'name = "squad"\ntitle = "for squad"\nsummary = "s"\n'
                        'template = "{{KEY}} {{N}} {{MODEL}} {{WEAPON}}\\n"\n'
                        '[[question]]\nanswer = "KEY"\nkind = "key"\ntext = "which key?"\n'
                        'default = "F6"\n'
                        '[[question]]\nanswer = "N"\nkind = "number"\nmin = 1\nmax = 9\n'
                        'text = "how many?"\n'
                        '[[question]]\nanswer = "MODEL"\nkind = "name"\nmax = 5\n'
                        'text = "which model?"\n'
                        '[[question]]\nanswer = "WEAPON"\nkind = "choice"\ntext = "which gun?"\n'
                        'choices = [{ name = "pistol", value = 22 }, { name = "shotgun", '
                        'value = 25 }]\nfailure = "a gun by its name or number"\n')
        self.terminal.start_program(arguments="--generators generators squad")
        self.terminal.wait_for(showing("which key? [F6]"))
        # (typed, what is said of it, the question asked again)
        for typed, said, again in [
                ("F55", "'F55' is not a key id or key name: did you mean F5? "
                 "(script-generator --keys lists them)", "which key? [F6]"),
                # One answer a line: the rest of it is never the next answer.
                ("F5 3", "'F5 3' holds more than its answer: type one answer a line",
                 "which key? [F6]"),
                ("page up", None, "how many?"),
                ("3 CRATE", "'3 CRATE' holds more than its answer: type one answer a line",
                 "how many?"),
                ("0", "'0' is not a whole number from 1 to 9", "how many?"),
                ("99999", "'99999' is not a whole number from 1 to 9", "how many?"),
                ("3", None, "which model?"),
                # A name is refused, never cut: a longer one, or two words.
                ("cheat on", "'cheat on' is not one word: a name takes no spaces", "which model?"),
                ("BARRELS", "'BARRELS' is longer than 5 bytes", "which model?"),
                ("CRATE", None, "which gun?"),
                # A question's own failure follows the reason.
                ("sho", "'sho' is not one of the choices by name or number\n"
                 "a gun by its name or number", "which gun?"),
                # At the list a control sequence typed is a key, never text.
                ("A\x1b[2J", "'A' is not one of the choices by name or number\n"
                 "a gun by its name or number", "which gun?")]:
            with self.subTest(typed=typed):
                before = plain(self.terminal.screen()).count(again + "\n")
                self.terminal.text(typed)
                self.terminal.keys("Enter")
                if said:
                    self.terminal.wait_for(lambda screen: plain(screen).count(again + "\n")
                                           == before + 1)
                    self.assertIn(said + "\n" + again + "\n", plain(self.terminal.screen()))
                else:
                    self.terminal.wait_for(showing(again))
        self.terminal.type_lines(["shotgun"])
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual((status, same_modes), (0, True))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertEqual(script.read(), "33 3 CRATE 25\n")

    def test_ctrl_d_fails_one_question_only(self):
        self.choose(1)
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.keys("C-d")
        self.terminal.wait_for(showing("fatal error"))
        self.terminal.keys("Space")
        self.terminal.wait_for(menu_with(1))
        self.terminal.keys("BSpace", "Enter")
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.type_lines(["66", "67", "ABCD", "2"])
        screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.check_echo(screen, "actor_spawner")


class TerminalUnderStressTest(TerminalTestCase):
    HEIGHT = 100

    def test_ctrl_z_then_fg(self):
        self.start()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        self.terminal.keys("C-z")
        self.terminal.wait_for(showing("Stopped"))
        self.terminal.wait_for_prompt()
        stopped_modes = self.terminal.path("modes-stopped")
        self.terminal.text(f"stty -g > {stopped_modes}; clear; fg")
        self.terminal.keys("Enter")
        # fg redraws the menu (the shell's lines are cleared away), keys still
        # work, and the highlight is kept.
        self.terminal.wait_for(lambda screen: menu_with(2)(screen)
                               and "Stopped" not in plain(screen))
        with open(stopped_modes) as stopped, open(self.terminal.path("modes-before")) as before:
            self.assertEqual(stopped.read(), before.read())
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(3))
        self.terminal.keys("C-c")
        self.assert_ended_by(signal.SIGINT)

    def test_signals_while_the_menu_waits(self):
        for signal_number in (signal.SIGHUP, signal.SIGQUIT, signal.SIGTERM, signal.SIGSEGV):
            with self.subTest(signal=signal_number.name):
                self.fresh_terminal(self.HEIGHT)
                self.start()
                os.kill(self.terminal.pid(), signal_number)
                self.assert_ended_by(signal_number)

    def test_hang_up_ends_the_program(self):
        # With SIGHUP ignored (as under nohup) it stays ignored: the closed
        # terminal shows as the end of input, and the program ends by itself
        # rather than spin or die of the signal.
        # The leak check at exit stops the process with ptrace, and the SIGCONT
        # that a hang-up brings can cancel that stop; skip it here.
        self.terminal.start_program("ASAN_OPTIONS=detect_leaks=0", ignore_hangup=True)
        self.terminal.wait_for(menu_with(1))
        self.addCleanup(kill_if_alive, self.terminal.pid())
        self.terminal.hang_up()
        status = self.terminal.status()
        self.assertLess(status, 128, "the program died of a signal")

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As under nohup: a hang-up signal changes nothing, and the keys act.
        self.terminal.start_program(ignore_hangup=True)
        self.terminal.wait_for(menu_with(1))
        os.kill(self.terminal.pid(), signal.SIGHUP)
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        self.terminal.keys("C-c")
        self.assert_ended_by(signal.SIGINT)

    def test_ctrl_c_while_a_question_or_the_pause_waits(self):
        # (case, what is typed at the first question, what to wait for)
        cases = [("question", "12", "12"), ("pause", "0\n", PAUSE_PROMPT)]
        for name, typed, shown in cases:
            with self.subTest(name):
                self.fresh_terminal(self.HEIGHT)
                self.start()
                self.terminal.keys("BSpace", "Enter")
                self.terminal.wait_for(showing("give me key id to create actor"))
                self.terminal.text(typed)
                self.terminal.wait_for(showing(shown))
                self.terminal.keys("C-c")
                self.assert_ended_by(signal.SIGINT)

    def test_ctrl_z_at_a_question_then_fg(self):
        self.start()
        self.terminal.keys("BSpace", "Enter")
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.keys("C-z")
        self.terminal.wait_for(showing("Stopped"))
        self.terminal.wait_for_prompt()
        # fg, and the answer typed ahead in the same burst: going back to
        # line mode must keep what was typed meanwhile.
        self.terminal.keys("fg", "Enter", "66", "Enter")
        screen = self.terminal.wait_for(showing("give me key id to delete actor"))
        # The question is shown again below the shell's lines.
        after_fg = plain(screen).split(" fg\n", 1)[1]
        self.assertIn("give me key id to create actor\n", after_fg)
        self.terminal.type_lines(["67", "M", "1"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertIn("         0AB0:   is_key_pressed 66\n", script.read())


class ResizeTest(TerminalTestCase):
    HEIGHT = 60

    def test_resize_in_the_menu_draws_it_again(self):
        self.start()
        self.terminal.keys("Up")
        self.terminal.wait_for(menu_with(6))
        self.terminal.write_behind("\x1b[2;1HSOMETHING ELSE WROTE HERE")
        self.terminal.wait_for(showing("SOMETHING ELSE"))
        self.terminal.resize(90, 55)
        self.terminal.wait_for(lambda s: menu_with(6)(s) and "SOMETHING ELSE" not in plain(s))
        # The keys still act, one move each.
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(1))

    def test_a_window_that_grows_shows_the_entries_it_now_fits(self):
        self._terminal = Terminal(width=80, height=24)
        self.addCleanup(self._terminal.close)
        for number in range(10):
            write_generator(self.terminal.path("generators"), f"u{number}.toml",
                            f'name = "u{number}"\ntitle = "user entry {number}"\n'
                            'summary = "s"\ntemplate = "x"\n')
        self.terminal.start_program(arguments="--generators generators")
        self.terminal.wait_for(showing("user entry"))
        self.terminal.keys("End")
        self.terminal.wait_for(showing("user entry 9"))
        self.terminal.resize(80, 34)
        # The window scrolls back as far as it now fits, the last entry still
        # in sight and highlighted.
        screen = self.terminal.wait_for(
            lambda screen: "for guard create" in plain(screen) and "user entry 9" in plain(screen))
        lines = plain(screen).split("\n")
        self.assertEqual(cyan_lines(screen),
                         [next(at for at, line in enumerate(lines) if "user entry 9" in line)])
        self.terminal.keys("q")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))

    def test_resize_at_a_question_or_the_pause_draws_nothing(self):
        self.start()
        self.terminal.keys("BSpace", "Enter")
        self.terminal.wait_for(showing("give me key id to create actor"))
        self.terminal.text("6")

        def typed(screen):
            lines = plain(screen).split("\n")
            return lines[lines.index("give me key id to create actor") + 1].rstrip() == "6"
        self.terminal.wait_for(typed)
        self.terminal.resize(90, 55)
        # What is typed after the resize joins what was typed before it.
        self.terminal.text("6")
        self.terminal.keys("Enter")
        self.terminal.wait_for(showing("give me key id to delete actor"))
        self.terminal.type_lines(["67", "ABCD", "2"])
        self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.terminal.resize(100, 60)
        self.terminal.keys("Up")  # ends the pause: the menu comes back on entry 1
        self.terminal.wait_for(menu_with(1))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertEqual(script.read(), golden("actor_spawner"))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))


def small_generator(number):
    """The text of a generator file that asks nothing."""
    return (f'name = "g{number:02}"\ntitle = "for g{number:02} create"\nsummary = "g"\n'
            'template = "{$cleo .cs}\\n"\n')


class UserEntriesInTerminalTest(TerminalTestCase):
    """More entries than the terminal has rows for: the menu shows a part of
    them, always with the highlighted one."""
    HEIGHT = 24

    def highlighted(self, text):
        def shown(screen):
            lines = plain(screen).split("\n")
            cyan = cyan_lines(screen)
            return (len(cyan) == 1 and text in lines[cyan[0]]
                    and lines[0].strip().startswith("-----"))
        return shown

    def start_with_twenty_generators(self):
        """Starts the menu with 20 generators of the user's, entries 7 to 26."""
        folder = self.terminal.path("generators")
        for number in range(1, 21):
            write_generator(folder, f"g{number:02}.toml", small_generator(number))
        self.terminal.start_program(arguments=f"--generators {folder}")
        self.terminal.wait_for(self.highlighted("[+] for actor create"))

    def test_the_highlighted_entry_stays_on_the_screen(self):
        self.start_with_twenty_generators()
        # Up wraps to the last entry, far below the rows there are.
        self.terminal.keys("Up")
        screen = self.terminal.wait_for(self.highlighted("[+] for g20 create"))
        self.assertNotIn("for actor create", plain(screen))
        self.assertEqual(plain(screen).split("\n")[:5], MENU_LINES[:5])
        for number in range(19, 14, -1):
            self.terminal.keys("Up")
            self.terminal.wait_for(self.highlighted(f"[+] for g{number:02} create"))
        self.terminal.keys("Down")
        self.terminal.wait_for(self.highlighted("[+] for g16 create"))
        # Down wraps to entry 1, and the window with it.
        for _ in range(5):
            self.terminal.keys("Down")
        screen = self.terminal.wait_for(self.highlighted("[+] for actor create"))
        self.assertNotIn("for g20 create", plain(screen))
        # Chosen like entry 1: its dialogue, its script, the pause.
        self.terminal.keys("Up", "BSpace", "Enter")
        screen = self.terminal.wait_for(showing(PAUSE_PROMPT))
        self.assertIn("gen script > for g20 create", plain(screen))
        with open(self.terminal.path("gen_script-1.txt")) as script:
            self.assertEqual(script.read(), "{$cleo .cs}\n")

    def test_a_page_is_the_entries_the_screen_shows(self):
        self.start_with_twenty_generators()
        # 24 rows show 8 of the 26 entries (g01 is entry 7): a page is 8 of
        # them, from the middle too, and stops at either end.
        for key, shown in [("End", "g20"), ("PPage", "g12"), ("PPage", "g04"),
                           ("PPage", "vehicle"), ("PPage", "actor"), ("NPage", "g03"),
                           ("NPage", "g11"), ("Home", "actor")]:
            self.terminal.keys(key)
            self.terminal.wait_for(self.highlighted(f"[+] for {shown} create"))
        self.terminal.keys("C-c")

    def test_files_left_out_are_said_under_the_entries(self):
        folder = self.terminal.path("generators")
        write_generator(folder, "bad.toml", 'name = "bad"\n')
        self.terminal.start_program(arguments=f"--generators {folder}")
        screen = plain(self.terminal.wait_for(self.highlighted("[+] for actor create")))
        said = "left out: bad.toml (script-generator --check FILE says why)"
        self.assertIn(MENU_LINES[-1] + "\n" + said + "\n", screen)
        self.terminal.keys("q")
        self.terminal.wait_for_end()
        # With more entries than rows, the line stays in sight with the window.
        for number in range(1, 21):
            write_generator(folder, f"g{number:02}.toml", small_generator(number))
        write_generator(folder, "worse.toml", "name = \n")
        self.terminal.keys("clear", "Enter")
        self.terminal.start_program(arguments=f"--generators {folder}")
        self.terminal.wait_for(self.highlighted("[+] for actor create"))
        self.terminal.keys("End")
        screen = plain(self.terminal.wait_for(self.highlighted("[+] for g20 create")))
        lines = screen.split("\n")
        self.assertEqual(lines[:5], MENU_LINES[:5])
        self.assertEqual(lines[lines.index(MENU_LINES[-1], 4) + 1],
                         "left out: bad.toml, worse.toml (script-generator --check FILE says why)")
        self.terminal.keys("q")
        self.terminal.wait_for_end()
        # As many as fit on the line, then how many more; none where none fits.
        for width, line in [(100, "left out: bad.toml, broken-01.toml and 4 more "
                                  "(script-generator --check FILE says why)"),
                            (80, "left out: bad.toml and 5 more (script-generator --check FILE "
                                 "says why)"),
                            (60, "6 generator files are left out")]:
            with self.subTest(width=width):
                self.fresh_terminal(self.HEIGHT, width)
                folder = self.terminal.path("generators")
                write_generator(folder, "bad.toml", 'name = "bad"\n')
                for number in range(1, 6):
                    write_generator(folder, f"broken-{number:02}.toml", 'name = "x"\n')
                self.terminal.start_program(arguments=f"--generators {folder}")
                screen = plain(self.terminal.wait_for(self.highlighted("[+] for actor create")))
                self.assertEqual(screen.rstrip("\n").split("\n")[-1], line)


if __name__ == "__main__":
    unittest.main()


def list_generator(count, multiple=False, name_of=lambda n: f"w{n}n"):
    """A generator of one choice question with `count` choices, each worth
    its number."""
    choices = ", ".join(f'{{ name = "{name_of(n)}", value = {n} }}'
                        for n in range(1, count + 1))
    return ('name = "many"\ntitle = "t"\nsummary = "s"\n'
            + ('template = "{{#W}}{{value}} {{/W}}\\n"\n' if multiple else
               'template = "{{W}} \\n"\n')
            + '[[question]]\nanswer = "W"\nkind = "choice"\ntext = "which one?"\n'
            + ("multiple = true\n" if multiple else "")
            + f"choices = [{choices}]\n")


def shown_choices(screen):
    """The numbers of the choices the screen shows, top to bottom, and the
    one highlighted (or None)."""
    numbers, highlighted = [], None
    cyan = set(cyan_lines(screen))
    for at, line in enumerate(plain(screen).split("\n")):
        match = re.match(r"^  (\[[ x]\] )?(\d+)\) ", line)
        if match:
            numbers.append(int(match.group(2)))
            if at in cyan:
                highlighted = int(match.group(2))
    return numbers, highlighted


class ChoiceListFitsItsWindowTest(TerminalTestCase):
    def start_list(self, width, height, generator):
        self.fresh_terminal(height, width)
        write_generator(self.terminal.path("generators"), "many.toml", generator)
        # No answers kept from the run before.
        self.terminal.start_program(env="XDG_STATE_HOME=" + self.terminal.path("state"),
                                    arguments="--generators generators many")
        return self.terminal.wait_for(showing("  > "))

    def assert_fits(self, screen, width, count, highlighted):
        """One run of the choices, in order, the highlighted one among them;
        no line as wide as the window (none wraps), none left from before."""
        numbers, lit = shown_choices(screen)
        self.assertEqual(lit, highlighted, plain(screen))
        self.assertEqual(numbers, list(range(numbers[0], numbers[0] + len(numbers))),
                         plain(screen))
        self.assertLessEqual(numbers[-1], count)
        lines = plain(screen).split("\n")
        for line in lines[[at for at, line in enumerate(lines) if "which one?" in line][-1]:]:
            self.assertLess(len(line.rstrip()), width, line)
        self.assertEqual(plain(screen).count("Up and Down mo"), 1, plain(screen))

    def test_the_highlight_stays_in_sight_as_the_list_scrolls(self):
        # (choices, several picks, keys, the choice highlighted after them)
        cases = [(30, False, ["Down"] * 29, 30), (30, False, ["Down"] * 29 + ["Up"] * 29, 1),
                 (30, False, ["Up"], 30), (300, True, ["Up"] * 3, 298),
                 (300, True, ["Down"] * 150, 151)]
        for count, multiple, keys, highlighted in cases:
            with self.subTest(count=count, keys=len(keys), first=keys[0]):
                self.start_list(80, 24, list_generator(count, multiple))
                self.terminal.keys(*keys)
                screen = self.terminal.wait_for(
                    lambda screen: shown_choices(screen)[1] == highlighted)
                self.assert_fits(screen, 80, count, highlighted)
                numbers, _ = shown_choices(screen)
                # 24 rows: the prompt, the hint, what is typed (and the way to pick none)
                self.assertEqual(len(numbers), 20 if multiple else 21)
                self.assertIn(f"({numbers[0]}-{numbers[-1]} of {count}: Up and Down move",
                              plain(screen))
                self.terminal.keys(*(["Space"] if multiple else []), "Enter")
                self.assertEqual(self.terminal.wait_for_end(), (0, True))
                self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")),
                                 f"{highlighted} \n")

    def test_a_line_wider_than_the_window_is_cut_and_the_name_chosen_whole(self):
        long_name = "x" * 200

        def name_of(n):
            return long_name if n == 2 else f"w{n}n"
        for width, multiple in [(20, False), (40, True), (59, False)]:
            with self.subTest(width=width, multiple=multiple):
                self.start_list(width, 24, list_generator(4, multiple, name_of))
                self.terminal.keys("Down", "Down", "Up")
                screen = self.terminal.wait_for(lambda screen: shown_choices(screen)[1] == 2)
                self.assert_fits(screen, width, 4, 2)
                self.assertEqual(shown_choices(screen)[0], [1, 2, 3, 4])
                self.assertIn("xxx\u2026", plain(screen))
                # What is typed past the window's width shows its end.
                typed = "t" * 30 + "end"
                self.terminal.text(typed)
                screen = self.terminal.wait_for(showing("tend"))
                self.assert_fits(screen, width, 4, 2)
                for _ in typed:
                    self.terminal.keys("BSpace")
                self.terminal.wait_for(lambda screen: "tend" not in plain(screen))
                self.terminal.keys(*(["Space"] if multiple else []), "Enter")
                self.assertEqual(self.terminal.wait_for_end(), (0, True))
                self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "2 \n")

    def test_a_question_that_wraps_leaves_its_rows_to_itself(self):
        # In 40 columns of 24 rows, below the question's rows: the choices,
        # and the two lines below them; the question whole above them.
        for length, rows in [(100, 3), (80, 2), (40, 1)]:
            with self.subTest(length=length):
                text = "which one of them all " + "x" * (length - 22)
                self.start_list(40, 24, list_generator(30).replace('text = "which one?"',
                                                                   f'text = "{text}"'))
                self.terminal.keys("Down")
                screen = self.terminal.wait_for(lambda screen: shown_choices(screen)[1] == 2)
                self.assertEqual(shown_choices(screen)[0], list(range(1, 23 - rows)))
                self.assertIn("which one of them all", plain(screen))
                self.terminal.keys("C-c")

    def test_a_three_row_window_shows_the_highlight(self):
        self.start_list(80, 3, list_generator(5))
        for keys, highlighted in [([], 1), (["Down"], 2), (["Up", "Up"], 5)]:
            self.terminal.keys(*keys)
            screen = self.terminal.wait_for(
                lambda screen: shown_choices(screen)[1] == highlighted)
            self.assertEqual(shown_choices(screen)[0], [highlighted])
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "5 \n")

    def test_a_window_with_no_room_for_a_choice_takes_a_typed_answer(self):
        self.fresh_terminal(2, 80)
        write_generator(self.terminal.path("generators"), "many.toml", list_generator(5))
        self.terminal.start_program(env="XDG_STATE_HOME=" + self.terminal.path("state"),
                                    arguments="--generators generators many")
        self.terminal.wait_for(showing("type a name or number)"))
        self.terminal.type_lines(["w4n"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "4 \n")

    def test_a_window_made_too_small_for_the_list_asks_by_a_line(self):
        self.start_list(80, 24, list_generator(5))
        self.terminal.keys("Down")
        self.terminal.wait_for(lambda screen: shown_choices(screen)[1] == 2)
        self.terminal.resize(80, 2)
        self.terminal.wait_for(showing("type a name or number)"))
        self.terminal.type_lines(["w3n"])
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "3 \n")

    def test_a_resize_redraws_the_list_to_fit(self):
        self.start_list(80, 24, list_generator(30))
        self.terminal.keys("Down", "Down")
        self.terminal.wait_for(lambda screen: shown_choices(screen)[1] == 3)
        self.terminal.resize(30, 10)
        # Drawn again below its question: seven choices, none past the edge.
        screen = self.terminal.wait_for(
            lambda screen: len(shown_choices(screen)[0]) == 7 and "\u2026" in screen)
        self.assert_fits(screen, 30, 30, 3)
        self.terminal.keys("Down")
        screen = self.terminal.wait_for(lambda screen: shown_choices(screen)[1] == 4)
        self.assert_fits(screen, 30, 30, 4)
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "4 \n")

    def test_enter_takes_what_the_marks_show(self):
        def arsenal(minimum):
            return ('name = "many"\ntitle = "t"\nsummary = "s"\n'
                    'template = "[{{#W}}{{value}}{{/W}}]\\n"\n'
                    '[[question]]\nanswer = "W"\nkind = "choice"\nmultiple = true\n'
                    f'text = "which one?"\ndefault = ["pistol"]\nmin = {minimum}\n'
                    'choices = [{ name = "pistol", value = "p" }, { name = "bat", value = "b" }]'
                    '\n')
        # Unmarked, the default is no longer taken: none where none may be picked.
        self.start_list(80, 24, arsenal(0))
        screen = self.terminal.wait_for(showing("  -) none: Enter with nothing marked"))
        self.assertIn("  [x] 1) pistol\n", plain(screen))
        self.terminal.keys("Space", "Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "[]\n")
        # Where one at least is asked for, Enter says so and the list stays.
        self.start_list(80, 24, arsenal(1))
        screen = self.terminal.wait_for(showing("  [x] 1) pistol"))
        self.assertNotIn("-) none", plain(screen))
        self.terminal.keys("Space", "Enter")
        self.terminal.wait_for(showing("  (picks 0 of them, not from 1 to 2: Space marks and "
                                       "unmarks)"))
        self.terminal.keys("Down", "Space")
        screen = self.terminal.wait_for(showing("  [x] 2) bat"))
        self.assertIn("(Up and Down move, Space marks", plain(screen))
        self.terminal.keys("Enter")
        self.assertEqual(self.terminal.wait_for_end(), (0, True))
        self.assertEqual(read_script(self.terminal.path("gen_script-1.txt")), "[b]\n")
