#!/usr/bin/env python3
"""Makes the browser edition one HTML file that works when opened from disk (file://).

    make_single_page.py SITE_DIR BUNDLE OUTPUT

The style sheets that SITE_DIR/index.html links are put inline, and its module script is replaced
by BUNDLE inline (the page's bundle, whole, that carries both WebAssembly modules inside; the
site's preload of its second script is left out). The
licence's text goes into a template element, from which the page makes the licence link's target
when it loads (a data: URL would not open). The page's Content-Security-Policy then allows exactly
that inline script, by its SHA-256 hash, instead of the site's own script file.
"""
import base64
import hashlib
import html
import pathlib
import re
import sys

# The site's policy lets scripts come from the site ('self'); the one-file page has none to fetch
# (its script carries the tool's WebAssembly too).
SITE_SCRIPTS = "script-src 'self' 'wasm-unsafe-eval'"
SITE_SCRIPT = '<script type="module" src="page.js"></script>'
# The site's first script imports the modules it shares with the practice view from a second one,
# which it fetches at once; the one-file page's script holds them.
SITE_PRELOAD = '<link rel="modulepreload" href="shared.js">\n'
LICENCE_LINK = 'href="LICENSE.txt"'


def inline_page(site: pathlib.Path, bundle: pathlib.Path) -> str:
    page = (site / "index.html").read_text(encoding="utf-8")

    def style(match: re.Match) -> str:
        css = (site / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "\n</style>"

    page, styles = re.subn(r'<link rel="stylesheet" href="([^"]+)">', style, page)
    counts = (styles, page.count(SITE_SCRIPT), page.count(SITE_PRELOAD), page.count(LICENCE_LINK))
    if counts != (2, 1, 1, 1):
        raise SystemExit(f"index.html links {counts[0]} style sheets, {counts[1]} scripts, "
                         f"{counts[2]} preloaded scripts and {counts[3]} licences; expected 2, 1, "
                         f"1 and 1")
    page = page.replace(SITE_PRELOAD, "")
    # A script element ends at the first "</script": none may stand inside the code.
    code = "\n" + bundle.read_text(encoding="utf-8").replace("</script", "<\\/script") + "\n"
    digest = hashlib.sha256(code.encode("utf-8")).digest()
    script_hash = "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"
    licence = html.escape((site / "LICENSE.txt").read_text(encoding="utf-8"), quote=False)
    page = page.replace(SITE_SCRIPT, '<template id="licence-text">' + licence + "</template>\n"
                        '<script type="module">' + code + "</script>")
    page = page.replace(LICENCE_LINK, 'href="#licence-text"')
    # The policy's meta element stands in the head, before the script, whose code is left alone.
    head_end = page.index("</head>")
    head = page[:head_end]
    if head.count(SITE_SCRIPTS) != 1:
        raise SystemExit(f"index.html's Content-Security-Policy is not the expected one: "
                         f"{head.count(SITE_SCRIPTS)} matches of {SITE_SCRIPTS!r}")
    head = head.replace(SITE_SCRIPTS, f"script-src {script_hash} 'wasm-unsafe-eval'")
    return head + page[head_end:]


def main() -> None:
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    site, bundle, output = (pathlib.Path(argument) for argument in sys.argv[1:])
    output.write_text(inline_page(site, bundle), encoding="utf-8")


if __name__ == "__main__":
    main()
