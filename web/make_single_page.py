#!/usr/bin/env python3
"""Makes the browser edition one HTML file that works when opened from disk (file://).

    make_single_page.py SITE_DIR TOOL_JS OUTPUT

The style sheets and scripts that SITE_DIR/index.html links are put inline, the tool's script taken
from TOOL_JS (a build that carries its WebAssembly inside), and the licence link becomes a data URL.
"""
import pathlib
import re
import sys
import urllib.parse


def inline_page(site: pathlib.Path, tool_script: pathlib.Path) -> str:
    page = (site / "index.html").read_text(encoding="utf-8")

    def style(match: re.Match) -> str:
        css = (site / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "\n</style>"

    def script(match: re.Match) -> str:
        name = match.group(1)
        path = tool_script if name == "repr.js" else site / name
        # A script element ends at the first "</script": none may stand inside the code.
        code = path.read_text(encoding="utf-8").replace("</script", "<\\/script")
        return "<script>\n" + code + "\n</script>"

    def licence(match: re.Match) -> str:
        text = (site / "LICENSE").read_text(encoding="utf-8")
        return 'href="data:text/plain;charset=utf-8,' + urllib.parse.quote(text) + '"'

    page, styles = re.subn(r'<link rel="stylesheet" href="([^"]+)">', style, page)
    page, scripts = re.subn(r'<script src="([^"]+)"></script>', script, page)
    page, licences = re.subn(r'href="LICENSE"', licence, page)
    if (styles, scripts, licences) != (2, 4, 1):
        raise SystemExit(f"index.html links {styles} style sheets, {scripts} scripts and "
                         f"{licences} licences; expected 2, 4 and 1")
    return page


def main() -> None:
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    site, tool_script, output = (pathlib.Path(argument) for argument in sys.argv[1:])
    output.write_text(inline_page(site, tool_script), encoding="utf-8")


if __name__ == "__main__":
    main()
