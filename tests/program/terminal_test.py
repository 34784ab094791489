"""The built program in a real terminal (tmux): the screen, the keys, and the
terminal given back."""

import os
import signal
import time
import unittest

from harness import MENU, Terminal, cyan_lines, plain

MENU_LINES = [line.rstrip() for line in MENU.split("\n")[:-1]]
ENTRY_LINE = {n: 6 + 2 * (n - 1) for n in range(1, 7)}


def menu_with(entry):
    """A predicate: the screen shows the menu, with only `entry` in cyan."""
    def shows(screen):
        lines = plain(screen).split("\n")
        return (lines[:len(MENU_LINES)] == MENU_LINES
                and cyan_lines(screen) == [ENTRY_LINE[entry]])
    return shows


class TerminalTestCase(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal()
        self.addCleanup(self.terminal.close)

    def start(self, env=""):
        self.terminal.start_program(env)
        return self.terminal.wait_for(menu_with(1))

    def cpu_seconds(self, pid):
        with open(f"/proc/{pid}/schedstat") as stat:
            return int(stat.read().split()[0]) / 1e9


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
        # Backspace and Enter typed in one go.
        self.terminal.keys("BSpace", "Enter")
        time.sleep(0.2)
        self.terminal.wait_for(menu_with(5))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(6))
        self.terminal.keys("BSpace")
        self.terminal.text("x")
        self.terminal.wait_for(lambda screen: "x" in plain(screen).split("\n")[len(MENU_LINES)])
        self.terminal.keys("Enter")
        self.terminal.wait_for(menu_with(6))
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(1))

    def test_idle_menu_uses_no_processor(self):
        self.start()
        pid = self.terminal.pid()
        before = self.cpu_seconds(pid)
        time.sleep(2.0)
        used = self.cpu_seconds(pid) - before
        self.assertLess(used / 2.0, 0.01)


class TerminalGivenBackTest(TerminalTestCase):
    def test_ctrl_c_restores_modes_and_dies_of_sigint(self):
        self.start()
        self.terminal.keys("Down")
        self.terminal.wait_for(menu_with(2))
        self.terminal.keys("C-c")
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 128 + signal.SIGINT)
        self.assertTrue(same_modes)

    def test_sigterm_restores_modes(self):
        self.start()
        os.kill(self.terminal.pid(), signal.SIGTERM)
        status, same_modes = self.terminal.wait_for_end()
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertTrue(same_modes)


class NoColourTest(TerminalTestCase):
    def test_no_color_turns_off_colour_only(self):
        self.terminal.start_program("NO_COLOR=1")
        screen = self.terminal.wait_for(
            lambda s: plain(s).split("\n")[:len(MENU_LINES)] == MENU_LINES)
        self.assertEqual(cyan_lines(screen), [])
        self.assertEqual(plain(screen), screen)
        self.terminal.keys("Down")  # still works, and still clears: one menu on screen
        time.sleep(0.2)
        screen = self.terminal.screen(colours=False)
        self.assertEqual(screen.count("Script Generator"), 1)


if __name__ == "__main__":
    unittest.main()
