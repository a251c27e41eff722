"""Printing the open note in the real app: Ctrl+P opens the system's print
dialog, and its "Print to File" makes a PDF named after the note that
holds the note's title and text and nothing of the sidebar. The printer chosen is
the one kept from an earlier print (print-settings.ini beside the host's
configuration), so the test answers the dialog as a user would, with Enter;
the PDF's text is read by tests/drivers/pdftext.py."""

import json
import os
import unittest

from hostdriver import APP_ID, NOTES_KEY, SETTINGS, SETTINGS_KEY, AppTestCase, wait_for, xdotool
from pdftext import pdf_text


def note(id, title, content, updated):
    return {"id": id, "name": "", "title": title, "content": content, "updated": updated, "category": "",
            "trashed": False}


class Print(AppTestCase):
    def setUp(self):
        super().setUp()
        self.out = os.path.join(self.home.root, "printed")
        os.makedirs(self.out)
        kept = os.path.join(self.home.config, APP_ID, "print-settings.ini")
        os.makedirs(os.path.dirname(kept))
        with open(kept, "w") as f:
            f.write("[Print Settings]\nprinter=Print to File\noutput-file-format=pdf\n"
                    f"output-uri=file://{self.out}/earlier.pdf\n")
        notes = [note("a", "Minutes", "<div>PRINTEDBODY line</div>", 2), note("b", "SIDEBARONLY", "other", 1)]
        self.home.write_local_storage({NOTES_KEY: json.dumps(notes), SETTINGS_KEY: json.dumps(SETTINGS)})

    def test_ctrl_p_prints_the_open_note_to_a_pdf_named_after_it(self):
        app = self.launch()
        app.wait_window()
        app.wait_painted()
        app.press("ctrl+p")

        def dialog():
            ours = xdotool("search", "--onlyvisible", "--pid", str(app.process.pid), check=False).split()
            return next((int(w) for w in ours if int(w) != app.window), None)

        app.press("Return", window=wait_for(dialog, what="the print dialog"))
        pdf = os.path.join(self.out, "Minutes.pdf")
        wait_for(lambda: os.path.exists(pdf) and pdf_text(pdf), what="the PDF written")
        self.assertEqual(pdf_text(pdf), ["MinutesPRINTEDBODY line"])
        self.close_cleanly(app)
