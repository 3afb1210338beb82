#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seeds of the importer fuzz targets into fuzz/corpus_import/FORMAT/. The files are
committed; run this again only to change the seeds. Each seed is small and reaches one part of its
reader: nesting, texts, line breaks as references, shared nodes, embedded objects."""

import gzip
import pathlib
import sqlite3
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent / "corpus_import"

SEEDS = {
    "opml": {
        "nested": b'<?xml version="1.0"?>\n<opml version="2.0"><head><title>T</title></head>'
        b'<body><outline text="A" _note="x&#10;y&#13;z"><outline title="B" url="u"/>'
        b'</outline><outline text="C" xmlUrl="f" htmlUrl="h"/></body></opml>',
        "other": b'<opml version="1.0"><head/><body><x><outline text="no"/></x>'
        b'<outline text="&amp;&lt;" a="1" b="2"/></body><outline/></opml>',
    },
    "markdown": {
        "headings": b"Intro\n\n# One\n\ntext\n\n## Two\n\n```\n# not\n```\n\nSetext\n===\n"
        b"\\# escaped\n- # in a list\n> # in a quote\n",
        "inline": b"# *a* **b** [l](u) `c`\n\n    # code\n\n#### deep\n\n###### deepest #\n",
    },
    "text": {
        "tabs": b"top\n\tchild\n\t\tgrandchild\n\nnext\r\n  spaced\r  more\n",
        "spaces": b"a\n    b\n  c\n      d\n",
    },
    "ctd": {
        "document": b'<?xml version="1.0" encoding="UTF-8"?>\n<cherrytree><bookmarks list=""/>'
        b'<node name="A" unique_id="1" prog_lang="custom-colors"><rich_text>Hi </rich_text>'
        b'<rich_text weight="heavy">b</rich_text><codebox char_offset="1">c</codebox>'
        b'<table char_offset="2"><row><cell>x</cell></row><row><cell>h</cell></row></table>'
        b'<encoded_png char_offset="3" filename="f">aGk=</encoded_png>'
        b'<node name="B" unique_id="2"><rich_text>t</rich_text></node></node>'
        b'<node name="" unique_id="3" master_id="2"/></cherrytree>\n',
    },
}

TREELINE = (
    b'{"formats": [{"formatname": "F", "titleline": "{*N*} {*!N*}", "fields": ['
    b'{"fieldname": "N", "fieldtype": "Text", "prefix": "#"},'
    b'{"fieldname": "D", "fieldtype": "Date", "format": "%B %-d, %Y"},'
    b'{"fieldname": "T", "fieldtype": "HtmlText"}]}],'
    b'"nodes": [{"uid": "a", "format": "F", "data": {"N": "x<br/>y", "D": "2020-01-02",'
    b'"T": "<p>a&#13;b</p>&amp;"}, "children": ["b", "b"]},'
    b'{"uid": "b", "format": "F", "data": {"N": "b"}, "children": []}],'
    b'"properties": {"topnodes": ["a"]}}'
)
SEEDS["trln"] = {"plain": TREELINE, "gzip": gzip.compress(TREELINE, mtime=0)}


def ctb():
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "seed.ctb"
        db = sqlite3.connect(path)
        for statement in [
            "PRAGMA page_size=512",
            "CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, "
            "is_richtxt INTEGER)",
            "CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER)",
            "CREATE TABLE codebox (node_id INTEGER, offset INTEGER, txt TEXT)",
            "CREATE TABLE grid (node_id INTEGER, offset INTEGER, txt TEXT)",
            "CREATE TABLE image (node_id INTEGER, offset INTEGER, anchor TEXT, filename TEXT)",
            "INSERT INTO node VALUES (1, 'A', '<node><rich_text>r</rich_text></node>', "
            "'custom-colors', 1)",
            "INSERT INTO node VALUES (2, 'B', 'plain\ntext', 'plain-text', 0)",
            "INSERT INTO node VALUES (3, 'C', '', 'plain-text', 0)",
            "INSERT INTO children VALUES (1, 0, 1)",
            "INSERT INTO children VALUES (2, 1, 1)",
            "INSERT INTO children VALUES (3, 3, 1)",
            "INSERT INTO codebox VALUES (1, 0, 'code')",
            "INSERT INTO grid VALUES (1, 1, '<table><row><cell>c</cell></row></table>')",
            "INSERT INTO image VALUES (1, 1, '', 'f.txt')",
        ]:
            db.execute(statement)
        db.commit()
        db.execute("VACUUM")
        db.close()
        return path.read_bytes()


SEEDS["ctb"] = {"database": ctb()}

for fmt, seeds in SEEDS.items():
    folder = ROOT / fmt
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
