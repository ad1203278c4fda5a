"""Printing end to end: what the clerk types reaches the printed page, through the preview, on cups-pdf."""

import re
import unittest

import harness
from program import MAIN_CAPTION, PREVIEW_CAPTION, main_window_fields, wait_page_shown

# ASCII only: xdotool cannot type letters that the X keymap lacks into a Qt window reliably.
TYPED = {
    "memDcr": "Lote 12, quadra 4, Rua das Flores",
    "memEmQue": "figura como adquirente o segundo nomeado",
    "memAdquire": "JOSE DA SILVA o imovel descrito",
    "memEscritura": "compra e venda lavrada no Livro 3",
    "memImportancia": "R$ 150.000,00",
    "edtTransm": "JOSE DA SILVA",
    "edtAdq": "MARIA SOUZA",
    "edtTitular": "ANTONIO PEREIRA",
}

# Words the printed page must carry, as OCR reads them (upper case, accents dropped).
PRINTED_WORDS = [
    "PREFEITURA",
    "TESK DE TRANSMISSAO",
    "LOTE 12, QUADRA 4, RUA DAS FLORES",
    "EM QUE FIGURA COMO ADQUIRENTE O SEGUNDO NOMEADO",
    "ADQUIRE DE JOSE DA SILVA O IMOVEL DESCRITO",
    "POR ESCRITURA DE COMPRA E VENDA LAVRADA NO LIVRO 3",
    "PELA IMPORTANCIA DE R$ 150.000,00, VALOR REAL DA ALIENACAO.",
    "TRANSMITENTE: JOSE DA SILVA",
    "ADQUIRENTE: MARIA SOUZA",
    "TITULAR DO CARTORIO: ANTONIO PEREIRA",
]


def cups_pdf_title(pdf):
    """The job title that cups-pdf put into the file name: blanks as "_", other bytes as "_ooo" (octal)."""
    stem = re.sub(r"-job_\d+$", "", pdf.stem)
    raw = re.sub(rb"_([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), stem.encode())
    return raw.replace(b"_", b" ").decode("utf-8")


class PrintEndToEnd(harness.SessionTestCase):
    session_name = "print"
    session_timeout = 150

    def wait_preview_ready(self, program):
        preview = self.session.wait_window(program, PREVIEW_CAPTION)
        wait_page_shown(self.session, preview)
        return preview

    def close_preview(self, program, preview):
        self.session.click(self.session.button(preview, caption="&Close"))
        self.session.wait_no_window(program, PREVIEW_CAPTION)

    def test_typed_form_prints_as_one_a4_page(self):
        s = self.session
        program = self.start_program()
        main = s.wait_window(program, MAIN_CAPTION)
        fields = main_window_fields(s, main)
        for name, text in TYPED.items():
            s.click_into(fields[name])
            s.type_text(text)
        for name, text in TYPED.items():
            self.assertEqual(s.text_of(fields[name]), text, f"what {name} holds after typing")
        day, month, year = (s.text_of(fields[name]) for name in ("edtDia", "cbxMes", "edtAno"))
        date_line = harness.normalize_words(f"Ravento, ES {day} de {month} de {year}.")

        s.click(s.button(main, hint="Imprimir"))
        preview = self.wait_preview_ready(program)
        zoom_to_width = s.button(preview, hint="Zoom to width")
        self.assertTrue(zoom_to_width.get_state_set().contains(s.atspi.StateType.CHECKED),
                        "the preview opens at Zoom to width")
        shot = s.screenshot("preview.png")
        on_screen = harness.normalize_words(harness.ocr_image(shot, s.output_dir))
        for words in ("PREFEITURA", "TESK DE TRANSMISSAO"):
            self.assertIn(words, on_screen, f"the preview on the screen shows {words}")
        self.assertEqual(s.printed_pdfs(), [], "nothing is printed before Print is pressed")

        s.click(s.button(preview, hint="Print"))
        pdfs = s.wait_printed_pdf(count=1)
        self.close_preview(program, preview)

        for name, text in TYPED.items():
            self.assertEqual(s.text_of(fields[name]), text, f"{name} keeps its text after printing")

        # The menu item runs the same command: a preview of its own, and nothing printed by itself.
        s.click(s.menu_item(main, "&Arquivo"))
        s.click(s.menu_item(s.application(program), "&Imprimir"))
        preview = self.wait_preview_ready(program)
        self.close_preview(program, preview)

        s.click(s.button(main, hint="Fechar"))
        self.assertExitsCleanly(program)
        self.assertEqual(len(s.printed_pdfs()), 1, "only the print from the preview reached the printer")

        pdf = pdfs[0]
        self.assertEqual(cups_pdf_title(pdf), PREVIEW_CAPTION, "the print job's document name")
        info = harness.pdf_info(pdf)
        self.assertEqual(info["Pages"], "1")
        width, height = harness.pdf_page_size_pt(pdf)
        self.assertAlmostEqual(width, 595, delta=1, msg="A4 portrait width in points")
        self.assertAlmostEqual(height, 842, delta=1, msg="A4 portrait height in points")

        printed = harness.normalize_words(harness.ocr_pdf(pdf, s.output_dir))
        for words in [*PRINTED_WORDS, date_line]:
            with self.subTest(words=words):
                self.assertIn(words, printed, "OCR of the printed page")


if __name__ == "__main__":
    unittest.main(verbosity=2)
