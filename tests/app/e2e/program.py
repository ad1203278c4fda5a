"""What the end-to-end tests know of the program's windows: captions, and where the user finds each field."""

import re

from harness import HarnessError, wait_until

MAIN_CAPTION = "Tesk de Transmissão"
PREVIEW_CAPTION = "Relatório de Tesk de Transmissão"
MONTHS = ["Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
          "Outubro", "Novembro", "Dezembro"]

# Each multi-line field stands under its label; each one-line field stands right of its label.
FIELDS_UNDER = {
    "memDcr": "Características, confrontações e localizações",
    "memEmQue": "em que",
    "memAdquire": "adquire de",
    "memEscritura": "por escritura de",
    "memImportancia": "pela importância de",
}
FIELDS_RIGHT_OF = {
    "edtTransm": "Transmitente",
    "edtAdq": "Adquirente",
    "edtTitular": "Titular do Cartório",
    "edtDia": "Data",
}


def _caption(node):
    return re.sub(r"\s+", " ", node.get_name() or "").strip()


def main_window_fields(session, window):
    """The main window's fields by their component names, found as the user finds them: by their labels.

    edtDia stands right of "Data", cbxMes right of edtDia and edtAno right of cbxMes.
    """
    Atspi = session.atspi

    def collect():
        showing = session.descendants(window, session.showing)
        labels = {_caption(n): session.extents(n) for n in showing if n.get_role() == Atspi.Role.LABEL}
        texts = [n for n in showing if n.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY)
                 and n.get_state_set().contains(Atspi.StateType.EDITABLE)]
        combos = [n for n in showing if n.get_role() == Atspi.Role.COMBO_BOX]
        if not all(c in labels for c in [*FIELDS_UNDER.values(), *FIELDS_RIGHT_OF.values()]):
            return None
        return labels, texts, combos

    labels, texts, combos = wait_until(collect, 10, "the main window's labels and fields")

    def multi_line(node):
        return node.get_state_set().contains(Atspi.StateType.MULTI_LINE)

    def under(box, candidates):
        x, y, w, h = box
        below = [(session.extents(n)[1], n) for n in candidates
                 if abs(session.extents(n)[0] - x) <= 10 and session.extents(n)[1] >= y + h - 2]
        return min(below, key=lambda pair: pair[0])[1] if below else None

    def right_of(box, candidates):
        x, y, w, h = box
        middle = y + h // 2
        beside = [(session.extents(n)[0], n) for n in candidates
                  if session.extents(n)[0] >= x + w - 2
                  and session.extents(n)[1] <= middle <= session.extents(n)[1] + session.extents(n)[3]]
        return min(beside, key=lambda pair: pair[0])[1] if beside else None

    memos = [n for n in texts if multi_line(n)]
    edits = [n for n in texts if not multi_line(n)]
    fields = {}
    for name, label in FIELDS_UNDER.items():
        fields[name] = under(labels[label], memos)
    for name, label in FIELDS_RIGHT_OF.items():
        fields[name] = right_of(labels[label], edits)
    if fields["edtDia"] is not None:
        fields["cbxMes"] = right_of(session.extents(fields["edtDia"]), combos)
    if fields.get("cbxMes") is not None:
        fields["edtAno"] = right_of(session.extents(fields["cbxMes"]), edits)
    missing = [name for name, node in fields.items() if node is None]
    if missing or len(fields) != 11:
        raise HarnessError(f"the main window has no field where the user looks for {missing}")
    return fields


def preview_page_panel(session, preview):
    """The status bar's panel that reads "Page <n> of <m>"."""
    Atspi = session.atspi

    def page_panel(node):
        return node.get_role() == Atspi.Role.LABEL and (node.get_name() or "").startswith("Page ")

    return session.find(preview, "the page panel", page_panel)


def wait_page_shown(session, preview, timeout=20):
    """Waits until the preview shows its one page: the page panel reads "Page 1 of 1"."""
    panel = preview_page_panel(session, preview)
    wait_until(lambda: panel.get_name() == "Page 1 of 1", timeout, "the page panel to read Page 1 of 1")
