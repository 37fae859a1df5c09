#!/usr/bin/env python3
"""Resource compiler: turns a library's resource file (UTF-8 text, format in
platform/include/platform/ResourceFile.h) into a C++ file that registers the
resources when the library loads. Text becomes GBK bytes; the bytes of every
file a resource names are embedded.

    hallrc.py INPUT OUTPUT.cpp [--depfile FILE]
"""

import os
import sys


class RcError(Exception):
    pass


def tokenize(line, where):
    tokens = []
    i = 0
    n = len(line)
    while i < n:
        c = line[i]
        if c in ' \t\r\n':
            i += 1
            continue
        if c == '#' and not tokens:
            break
        if line.startswith('//', i):
            break
        if c == '"':
            i += 1
            out = []
            while True:
                if i >= n:
                    raise RcError(f'{where}: unterminated string')
                c = line[i]
                if c == '"':
                    i += 1
                    break
                if c == '\\' and i + 1 < n:
                    e = line[i + 1]
                    out.append({'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"'}.get(e, '\\' + e))
                    i += 2
                    continue
                out.append(c)
                i += 1
            tokens.append(('str', ''.join(out)))
            continue
        j = i
        while j < n and line[j] not in ' \t\r\n"':
            j += 1
        tokens.append(('word', line[i:j]))
        i = j
    return tokens


def c_bytes(data):
    """A C string literal of the bytes (octal escapes never run on)."""
    out = ['"']
    for b in data:
        if b == 0x22:
            out.append('\\"')
        elif b == 0x5C:
            out.append('\\\\')
        elif 0x20 <= b < 0x7F and b != 0x3F:  # '?' avoided: no trigraphs
            out.append(chr(b))
        else:
            out.append('\\%03o' % b)
    out.append('"')
    return ''.join(out)


def gbk(text, where):
    try:
        return text.encode('gbk')
    except UnicodeEncodeError as e:
        raise RcError(f'{where}: text has no GBK form: {e}')


class Compiler:
    def __init__(self, path):
        self.path = path
        self.base = os.path.dirname(os.path.abspath(path))
        self.includes = []
        self.blobs = []  # (name, bytes)
        self.calls = []
        self.deps = [os.path.abspath(path)]
        self.open = []  # 'dialog' | 'menu' | 'popup'

    def expr(self, tok, where, what):
        kind, value = tok
        if kind != 'word':
            raise RcError(f'{where}: {what} must be a number or a name, not a string')
        return value

    def text(self, tok, where, what):
        kind, value = tok
        if kind != 'str':
            raise RcError(f'{where}: {what} must be a quoted string')
        return c_bytes(gbk(value, where))

    def resource_id(self, tok, where):
        kind, value = tok
        if kind == 'str':
            return c_bytes(gbk(value, where))
        return f'MAKEINTRESOURCE({value})'

    def blob(self, tok, where):
        kind, value = tok
        if kind != 'str':
            raise RcError(f'{where}: file name must be a quoted string')
        full = os.path.join(self.base, value)
        try:
            with open(full, 'rb') as f:
                data = f.read()
        except OSError as e:
            raise RcError(f'{where}: cannot read {value}: {e.strerror}')
        self.deps.append(os.path.abspath(full))
        name = f'kFile{len(self.blobs)}'
        self.blobs.append((name, data))
        return name

    def options(self, toks, where, allowed):
        """Trailing `style S`, `exstyle S`, `font "face" SIZE`, flags."""
        opts = {'style': '0', 'exstyle': '0', 'font': ('nullptr', '0'), 'flags': []}
        i = 0
        while i < len(toks):
            kind, word = toks[i]
            key = word.lower() if kind == 'word' else None
            if key in ('style', 'exstyle') and key in allowed:
                if i + 1 >= len(toks):
                    raise RcError(f'{where}: {key} needs a value')
                opts[key] = self.expr(toks[i + 1], where, key)
                i += 2
            elif key == 'font' and 'font' in allowed:
                if i + 2 >= len(toks):
                    raise RcError(f'{where}: font needs a face and a size')
                opts['font'] = (self.text(toks[i + 1], where, 'font face'), self.expr(toks[i + 2], where, 'font size'))
                i += 3
            elif key in ('checked', 'grayed', 'disabled') and 'flags' in allowed:
                opts['flags'].append({'checked': 'MF_CHECKED', 'grayed': 'MF_GRAYED', 'disabled': 'MF_DISABLED'}[key])
                i += 1
            else:
                raise RcError(f'{where}: unexpected {word!r}')
        return opts

    def need(self, toks, count, where, usage):
        if len(toks) < count:
            raise RcError(f'{where}: expected {usage}')

    def line(self, toks, where):
        kind, word = toks[0]
        if kind != 'word':
            raise RcError(f'{where}: a line starts with a keyword')
        key = word.lower()
        args = toks[1:]
        inside = self.open[-1] if self.open else None
        if key == 'end':
            if not self.open:
                raise RcError(f'{where}: "end" without an open block')
            self.open.pop()
            self.calls.append('f.End();')
            return
        if inside == 'dialog':
            if key != 'control':
                raise RcError(f'{where}: only "control" lines and "end" belong in a dialog')
            self.need(args, 7, where, 'control CLASS ID X Y W H "text" [style S] [exstyle S]')
            cls = args[0][1]
            ident, x, y, w, h = (self.expr(t, where, 'control field') for t in args[1:6])
            text = self.text(args[6], where, 'control text')
            o = self.options(args[7:], where, ('style', 'exstyle'))
            self.calls.append(f'f.Control({c_bytes(gbk(cls, where))}, {ident}, {x}, {y}, {w}, {h}, {text}, '
                              f'static_cast<DWORD>({o["style"]}), static_cast<DWORD>({o["exstyle"]}));')
            return
        if inside in ('menu', 'popup'):
            if key == 'popup':
                self.need(args, 1, where, 'popup "text"')
                o = self.options(args[1:], where, ('flags',))
                flags = '|'.join(o['flags']) or '0'
                self.calls.append(f'f.Popup({self.text(args[0], where, "popup text")}, {flags});')
                self.open.append('popup')
            elif key == 'item':
                self.need(args, 2, where, 'item "text" ID')
                o = self.options(args[2:], where, ('flags',))
                flags = '|'.join(o['flags']) or '0'
                self.calls.append(f'f.Item({self.text(args[0], where, "item text")}, '
                                  f'{self.expr(args[1], where, "item id")}, {flags});')
            elif key == 'separator':
                self.calls.append('f.Separator();')
            else:
                raise RcError(f'{where}: only popup, item, separator and end belong in a menu')
            return
        if key == 'include':
            self.need(args, 1, where, 'include "file"')
            self.includes.append(args[0][1])
        elif key == 'string':
            self.need(args, 2, where, 'string ID "text"')
            self.calls.append(f'f.String({self.expr(args[0], where, "string id")}, '
                              f'{self.text(args[1], where, "string text")});')
        elif key in ('bitmap', 'icon', 'cursor'):
            self.need(args, 2, where, f'{key} ID "file"')
            rt = {'bitmap': 'RT_BITMAP', 'icon': 'RT_ICON', 'cursor': 'RT_CURSOR'}[key]
            name = self.blob(args[1], where)
            self.calls.append(f'f.Data({rt}, {self.resource_id(args[0], where)}, {name}, sizeof {name} - 1);')
        elif key == 'data':
            self.need(args, 3, where, 'data TYPE ID "file"')
            name = self.blob(args[2], where)
            self.calls.append(f'f.Data({self.resource_id(args[0], where)}, {self.resource_id(args[1], where)}, '
                              f'{name}, sizeof {name} - 1);')
        elif key == 'dialog':
            self.need(args, 6, where, 'dialog ID X Y W H "caption" [style S] [exstyle S] [font "face" SIZE]')
            ident, x, y, w, h = (self.expr(t, where, 'dialog field') for t in args[0:5])
            caption = self.text(args[5], where, 'caption')
            o = self.options(args[6:], where, ('style', 'exstyle', 'font'))
            face, size = o['font']
            self.calls.append(f'f.Dialog({ident}, {x}, {y}, {w}, {h}, {caption}, static_cast<DWORD>({o["style"]}), '
                              f'static_cast<DWORD>({o["exstyle"]}), {face}, {size});')
            self.open.append('dialog')
        elif key == 'menu':
            self.need(args, 1, where, 'menu ID')
            self.calls.append(f'f.Menu({self.expr(args[0], where, "menu id")});')
            self.open.append('menu')
        else:
            raise RcError(f'{where}: unknown keyword {word!r}')

    def run(self):
        with open(self.path, encoding='utf-8-sig') as f:
            for number, raw in enumerate(f, 1):
                where = f'{self.path}:{number}'
                toks = tokenize(raw, where)
                if toks:
                    self.line(toks, where)
        if self.open:
            raise RcError(f'{self.path}: {self.open[-1]} not closed with "end"')

    def output(self):
        out = ['// Generated by tools/hallrc.py from ' + os.path.basename(self.path) + '; do not edit.',
               '#include "platform/ResourceFile.h"', '#include "win32/Menu.h"']
        out += [f'#include "{inc}"' for inc in self.includes]
        out += ['', 'namespace {', '']
        for name, data in self.blobs:
            # A string literal keeps big files quick to compile; its
            # terminating NUL is not counted.
            chunks = [c_bytes(data[i:i + 60]) for i in range(0, len(data), 60)] or ['""']
            out.append(f'const unsigned char {name}[] =')
            out += ['    ' + c for c in chunks[:-1]]
            out.append('    ' + chunks[-1] + ';')
            out.append('')
        out += ['const char kAnchor = 0;', '',
                'struct Resources : HallResourceFile {',
                '    Resources() : HallResourceFile(&kAnchor)', '    {',
                '        HallResourceFile &f = *this;']
        out += ['        ' + c for c in self.calls]
        out += ['        f.Commit();', '    }', '};', '',
                'Resources g_resources;', '', '}  // namespace', '']
        return '\n'.join(out)


def main(argv):
    args = list(argv[1:])
    depfile = None
    if '--depfile' in args:
        k = args.index('--depfile')
        depfile = args[k + 1]
        del args[k:k + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source, target = args
    try:
        c = Compiler(source)
        c.run()
        text = c.output()
    except (RcError, OSError, UnicodeDecodeError) as e:
        print(f'hallrc: error: {e}', file=sys.stderr)
        return 1
    old = None
    if os.path.exists(target):
        with open(target, encoding='utf-8', errors='replace') as f:
            old = f.read()
    if old != text:
        with open(target, 'w', encoding='utf-8') as f:
            f.write(text)
    if depfile:
        with open(depfile, 'w') as f:
            esc = lambda p: p.replace(' ', '\\ ')
            f.write(f'{esc(target)}: ' + ' '.join(esc(d) for d in c.deps) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
