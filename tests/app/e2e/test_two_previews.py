"""Two previews open at once: each print command waits on its own; closing the main window ends them all."""

import unittest

import harness
from program import MAIN_CAPTION, PREVIEW_CAPTION, wait_page_shown


class TwoPreviews(harness.SessionTestCase):
    session_name = "two_previews"
    printing = True

    def print_from_main_window(self, program, main):
        s = self.session
        # A maximized preview covers the main window: bring it up first, as the user would.
        s.activate_window(program, MAIN_CAPTION)
        count = len(s.x_windows(program, PREVIEW_CAPTION))
        s.click(s.button(main, hint="Imprimir"))
        harness.wait_until(lambda: len(s.x_windows(program, PREVIEW_CAPTION)) == count + 1, 20,
                           f"preview number {count + 1}")
        for preview in s.windows_named(program, PREVIEW_CAPTION):
            wait_page_shown(s, preview)

    def open_two_previews(self):
        s = self.session
        program = self.start_program()
        main = s.wait_window(program, MAIN_CAPTION)
        self.print_from_main_window(program, main)
        self.print_from_main_window(program, main)
        previews = s.x_windows(program, PREVIEW_CAPTION)
        self.assertEqual(len(previews), 2, "two preview windows")
        return program, main, previews

    def test_closing_main_window_with_two_previews_open(self):
        s = self.session
        program, main, _ = self.open_two_previews()
        s.activate_window(program, MAIN_CAPTION)
        s.click(s.button(main, hint="Fechar"))
        self.assertExitsCleanly(program)

    def test_earlier_preview_closes_first_then_main_window(self):
        s = self.session
        program, main, (earlier, later) = self.open_two_previews()
        s.xdotool("windowactivate", "--sync", earlier)
        s.key("Escape")
        harness.wait_until(lambda: s.x_windows(program, PREVIEW_CAPTION) == [later], 10,
                           "the earlier preview to go while the later one stays")
        self.assertTrue(program.running(), "closing a preview does not end the program")
        s.activate_window(program, MAIN_CAPTION)
        s.click(s.button(main, hint="Fechar"))
        self.assertExitsCleanly(program)
        self.assertEqual(s.printed_pdfs(), [], "nothing printed without Print")


if __name__ == "__main__":
    unittest.main(verbosity=2)
