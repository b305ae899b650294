#!/usr/bin/python3
"""Reads a document the program saved, with readers of its own, and prints what it holds as JSON:
{"paragraphs": [{"text": ..., "rtl": true|false|null, "runs": [{"text": ..., "rtl": ...}]}],
 "font": the font the text is set in (null for plain text)}

.docx through python-docx, .odt through odfpy, .txt as UTF-8. Used by the tests.
"""
import json
import sys


def read_docx(path):
    import docx
    from docx.oxml.ns import qn

    def flag(element, tag):
        if element is None:
            return False
        found = element.find(qn(tag))
        return found is not None and found.get(qn("w:val")) not in ("0", "false", "off")

    document = docx.Document(path)
    paragraphs = []
    for p in document.paragraphs:
        runs = [{"text": r.text, "rtl": flag(r._r.rPr, "w:rtl")} for r in p.runs]
        paragraphs.append({"text": p.text, "rtl": flag(p._p.pPr, "w:bidi"), "runs": runs})
    defaults = document.styles.element.find(qn("w:docDefaults"))
    fonts = defaults.find(qn("w:rPrDefault")).find(qn("w:rPr")).find(qn("w:rFonts"))
    return {"paragraphs": paragraphs, "font": fonts.get(qn("w:cs"))}


def read_odt(path):
    from odf import style, teletype
    from odf import text as odftext
    from odf.opendocument import load

    document = load(path)
    modes = {}
    fonts = {}
    for s in document.automaticstyles.getElementsByType(style.Style):
        for properties in s.getElementsByType(style.ParagraphProperties):
            mode = properties.getAttribute("writingmode")
            if mode:
                modes[s.getAttribute("name")] = mode
        for properties in s.getElementsByType(style.TextProperties):
            for attribute in ("fontfamily", "fontname"):
                value = properties.getAttribute(attribute)
                if value:
                    fonts[s.getAttribute("name")] = value.strip("'\"")
    paragraphs = []
    used_fonts = set()  # the fonts of the text shown, not of styles nothing uses
    for p in document.getElementsByType(odftext.P):
        mode = modes.get(p.getAttribute("stylename"))
        for span in p.getElementsByType(odftext.Span):
            used_fonts.add(fonts.get(span.getAttribute("stylename")))
        paragraphs.append({"text": teletype.extractText(p), "rtl": None if mode is None else mode.startswith("rl"),
                           "runs": []})
    return {"paragraphs": paragraphs, "font": used_fonts.pop() if len(used_fonts) == 1 else sorted(map(str, used_fonts))}


def read_txt(path):
    with open(path, "rb") as f:
        content = f.read().decode("utf-8")
    return {"paragraphs": [{"text": line, "rtl": None, "runs": []} for line in content.split("\n")], "font": None}


def main():
    path = sys.argv[1]
    reader = {"docx": read_docx, "odt": read_odt, "txt": read_txt}[path.rsplit(".", 1)[-1].lower()]
    json.dump(reader(path), sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
