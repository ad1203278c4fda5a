"""Start-up and closing of the real program: the main window with today's date; every way of closing it."""

import datetime
import time
import unittest

import harness
from program import MAIN_CAPTION, MONTHS, main_window_fields


def close_with_button(session, program, window):
    session.click(session.button(window, hint="Fechar"))


def close_with_menu(session, program, window):
    session.click(session.menu_item(window, "&Arquivo"))
    session.click(session.menu_item(session.application(program), "&Sair"))


def close_with_window_manager(session, program, window):
    # openbox's Alt+F4 closes the active window, as its close box does. On a loaded machine the
    # window manager may not have made the window active yet when the key arrives, and the key
    # then goes nowhere; a close that did nothing is asked for again.
    for _ in range(3):
        session.activate_window(program, MAIN_CAPTION)
        session.key("alt+F4")
        deadline = time.monotonic() + 2
        while program.running() and time.monotonic() < deadline:
            time.sleep(0.05)
        if not program.running():
            return


class StartupAndClose(harness.SessionTestCase):
    session_name = "startup_close"
    printing = False

    def start_main_window(self):
        before = datetime.date.today()
        program = self.start_program()
        window = self.session.wait_window(program, MAIN_CAPTION)
        return program, window, {before, datetime.date.today()}

    def test_main_window_shows_today(self):
        program, window, days = self.start_main_window()

        x_ids = self.session.x_windows(program, MAIN_CAPTION)
        self.assertEqual(len(x_ids), 1, "one mapped X window for the main window")
        self.assertTrue(self.session.x_window_mapped(x_ids[0]))
        self.assertEqual(self.session.x_window_title(x_ids[0]), MAIN_CAPTION, "title bar")

        fields = main_window_fields(self.session, window)
        shown = (self.session.text_of(fields["edtDia"]), self.session.text_of(fields["cbxMes"]),
                 self.session.text_of(fields["edtAno"]))
        expected = [(f"{d.day:02d}", MONTHS[d.month - 1], f"{d.year:04d}") for d in sorted(days)]
        self.assertIn(shown, expected, "day, month and year fields")
        for name in ("memDcr", "memEmQue", "memAdquire", "memEscritura", "memImportancia", "edtTransm",
                     "edtAdq", "edtTitular"):
            self.assertEqual(self.session.text_of(fields[name]), "", f"{name} starts empty")

        # Nothing the window shows at start makes Qt load its image-format plugins (each is loaded
        # only to guess a picture's format).
        with open(f"/proc/{program.pid}/maps", encoding="utf-8", errors="replace") as maps:
            loaded = sorted({line.split()[-1] for line in maps
                             if "/imageformats/" in line or "libQt6Svg" in line})
        self.assertEqual(loaded, [], "image-format plugins loaded at start-up")

        close_with_button(self.session, program, window)
        self.assertExitsCleanly(program)

    def test_every_way_of_closing_ends_the_program(self):
        for way in (close_with_button, close_with_menu, close_with_window_manager):
            with self.subTest(way.__name__):
                program, window, _ = self.start_main_window()
                way(self.session, program, window)
                self.assertExitsCleanly(program, timeout=5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
