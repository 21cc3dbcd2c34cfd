#!/usr/bin/env python3
"""Every relative link of README.md, docs/*.md and the help pages must resolve.

A link resolves when the file or folder it names exists (relative to the page
that holds it) and, when it carries a #anchor, when that anchor is in the
target: a heading of a Markdown page (named as GitHub names it), or an id= or
name= of an HTML page. Links with a scheme (https:, mailto:) are left alone.

    doc_links.py [ROOT]       check the tree at ROOT (default: the repository)
    doc_links.py --self-test  check that the checker finds what it must
"""
import html.parser
import os
import re
import sys
import tempfile
import urllib.parse


def strip_code(text):
    """Markdown without fenced blocks and code spans, whose brackets are no links."""
    text = re.sub(r'^(```|~~~).*?^\1[^\n]*$', '', text, flags=re.M | re.S)
    return re.sub(r'(`+)(?:(?!\1).)+?\1', '', text, flags=re.S)


def markdown_slug(heading):
    """The anchor GitHub gives a heading: lower case, punctuation dropped,
    blanks as hyphens (letters of every script and digits kept)."""
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading)  # links keep their text
    text = re.sub(r'<[^>]+>', '', text).strip().lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def markdown_anchors(text):
    anchors, seen = set(), {}
    for line in strip_fences(text).splitlines():
        m = re.match(r'^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$', line)
        if not m:
            continue
        slug = markdown_slug(m.group(1))
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        anchors.add(slug if n == 0 else f'{slug}-{n}')
    anchors.update(re.findall(r'<a\s[^>]*(?:name|id)="([^"]+)"', text))
    return anchors


def strip_fences(text):
    return re.sub(r'^(```|~~~).*?^\1[^\n]*$', '', text, flags=re.M | re.S)


def markdown_links(text):
    body = strip_code(text)
    links = re.findall(r'!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)', body)
    links += re.findall(r'^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)', body, flags=re.M)
    links += re.findall(r'<(?:a|img)\s[^>]*(?:href|src)="([^"]+)"', body)
    return links


class _HtmlScan(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.anchors = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in ('href', 'src'):
                self.links.append(value)
            elif name == 'id' or (name == 'name' and tag == 'a'):
                self.anchors.add(value)


def scan_html(text):
    scan = _HtmlScan()
    scan.feed(text)
    scan.close()
    return scan.links, scan.anchors


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def anchors_of(path, cache):
    if path not in cache:
        text = read(path)
        if path.endswith(('.html', '.htm')):
            cache[path] = scan_html(text)[1]
        else:
            cache[path] = markdown_anchors(text)
    return cache[path]


def pages(root):
    found = [os.path.join(root, 'README.md')]
    for folder, suffixes in (('docs', ('.md',)), ('help', ('.html', '.htm'))):
        where = os.path.join(root, folder)
        if os.path.isdir(where):
            found += sorted(os.path.join(where, name) for name in os.listdir(where)
                            if name.endswith(suffixes))
    return [p for p in found if os.path.isfile(p)]


def check(root):
    """The faults of the tree at root, one text each; and the number of links seen."""
    faults, cache, count = [], {}, 0
    for page in pages(root):
        text = read(page)
        links = scan_html(text)[0] if page.endswith(('.html', '.htm')) else markdown_links(text)
        where = os.path.relpath(page, root)
        for link in links:
            if re.match(r'^[A-Za-z][A-Za-z0-9+.-]*:', link) or link.startswith('//'):
                continue  # an address on the web, a mail address
            count += 1
            target, _, anchor = link.partition('#')
            target = urllib.parse.unquote(target)
            anchor = urllib.parse.unquote(anchor)
            path = os.path.normpath(os.path.join(os.path.dirname(page), target)) if target else page
            if not os.path.exists(path):
                faults.append(f'{where}: "{link}": no file {os.path.relpath(path, root)}')
                continue
            if anchor:
                if os.path.isdir(path) or not path.endswith(('.md', '.html', '.htm')):
                    faults.append(f'{where}: "{link}": an anchor into a file without anchors')
                elif anchor not in anchors_of(path, cache):
                    faults.append(f'{where}: "{link}": no anchor #{anchor} in '
                                  f'{os.path.relpath(path, root)}')
    return faults, count


def self_test():
    """The checker on a small tree with known faults must report those and no others."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'docs'))
        os.makedirs(os.path.join(root, 'help'))
        files = {
            'README.md': '# Top\n\n[guide](docs/guide.md#the-window-日本語) [gone](docs/gone.md)\n'
                         '![pic](docs/pic.png) [web](https://example.org/x#y)\n'
                         '`[not a link](nowhere.md)`\n\n```\n[nor](this.md)\n```\n'
                         '[help](help/index.html#keys) [bad anchor](help/index.html#nokeys)\n',
            'docs/guide.md': '# Guide\n\n## The window (日本語)\n\n## Twice\n\n## Twice\n\n'
                             '[second](#twice-1) [missing](#thrice) [up](../README.md#top)\n'
                             '[file anchor](pic.png#x)\n',
            'docs/pic.png': '',
            'help/index.html': '<html><body><h2 id="keys">キー</h2>'
                               '<a href="menus.html">menus</a><a href="index.html#keys">k</a>'
                               '</body></html>',
        }
        for name, text in files.items():
            with open(os.path.join(root, name), 'w', encoding='utf-8') as f:
                f.write(text)
        faults, count = check(root)
        expected = [
            ('README.md', 'docs/gone.md'), ('README.md', '#nokeys'),
            ('docs/guide.md', '#thrice'), ('docs/guide.md', 'pic.png#x'),
            ('help/index.html', 'menus.html'),
        ]
        ok = len(faults) == len(expected) and all(
            any(f.startswith(page + ':') and what in f for f in faults) for page, what in expected)
        if not ok or count != 11:
            print('the checker went wrong on its own fixture; it reported', count, 'links and:')
            print('\n'.join(faults))
            return 1
        print(f'self-test: {len(faults)} faults found as expected in {count} links')
        return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    root = os.path.abspath(root)
    faults, count = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} of {count} relative links do not resolve')
        return 1
    if count == 0:
        print('no relative links found: the pages were not read')
        return 1
    print(f'{count} relative links resolve')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
