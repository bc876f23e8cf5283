#!/usr/bin/env python3
"""Makes the browser edition one HTML file that works when opened from disk (file://).

    make_single_page.py SITE_DIR TOOL_JS OUTPUT

The style sheets and scripts that SITE_DIR/index.html links are put inline, the tool's script taken
from TOOL_JS (a build that carries its WebAssembly inside), and the licence link becomes a data URL.
The page's Content-Security-Policy then allows exactly those inline scripts, by their SHA-256
hashes, instead of the site's own script files.
"""
import base64
import hashlib
import pathlib
import re
import sys
import urllib.parse

# The site's policy lets scripts come from the site ('self'); the one-file page has none to fetch.
SITE_SCRIPTS = "script-src 'self' 'wasm-unsafe-eval'"
# The tool's loader fetches its own WebAssembly from a data: URL (it decodes it by hand when that
# fails, after a policy violation): connect-src lets the fetch through, which reaches no network.
SITE_CONNECT = "default-src 'self';"
ONE_FILE_CONNECT = "default-src 'self'; connect-src 'self' data:;"


def inline_page(site: pathlib.Path, tool_script: pathlib.Path) -> str:
    page = (site / "index.html").read_text(encoding="utf-8")
    hashes = []

    def style(match: re.Match) -> str:
        css = (site / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "\n</style>"

    def script(match: re.Match) -> str:
        name = match.group(1)
        path = tool_script if name == "repr.js" else site / name
        # A script element ends at the first "</script": none may stand inside the code.
        code = "\n" + path.read_text(encoding="utf-8").replace("</script", "<\\/script") + "\n"
        digest = hashlib.sha256(code.encode("utf-8")).digest()
        hashes.append("'sha256-" + base64.b64encode(digest).decode("ascii") + "'")
        return "<script>" + code + "</script>"

    def licence(match: re.Match) -> str:
        text = (site / "LICENSE").read_text(encoding="utf-8")
        return 'href="data:text/plain;charset=utf-8,' + urllib.parse.quote(text) + '"'

    page, styles = re.subn(r'<link rel="stylesheet" href="([^"]+)">', style, page)
    page, scripts = re.subn(r'<script src="([^"]+)"></script>', script, page)
    page, licences = re.subn(r'href="LICENSE"', licence, page)
    if (styles, scripts, licences) != (2, 6, 1):
        raise SystemExit(f"index.html links {styles} style sheets, {scripts} scripts and "
                         f"{licences} licences; expected 2, 6 and 1")
    # The policy's meta element stands in the head, before every script, whose code is left alone.
    head_end = page.index("</head>")
    head = page[:head_end]
    policies = (head.count(SITE_SCRIPTS), head.count(SITE_CONNECT))
    if policies != (1, 1):
        raise SystemExit(f"index.html's Content-Security-Policy is not the expected one: "
                         f"{policies} matches of {SITE_SCRIPTS!r} and {SITE_CONNECT!r}")
    one_file_scripts = "script-src " + " ".join(hashes) + " 'wasm-unsafe-eval'"
    head = head.replace(SITE_SCRIPTS, one_file_scripts).replace(SITE_CONNECT, ONE_FILE_CONNECT)
    return head + page[head_end:]


def main() -> None:
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    site, tool_script, output = (pathlib.Path(argument) for argument in sys.argv[1:])
    output.write_text(inline_page(site, tool_script), encoding="utf-8")


if __name__ == "__main__":
    main()
