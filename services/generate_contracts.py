#!/usr/bin/env python3
"""Generates the data-contract classes and the registration code of one contract unit.

Input: the unit's description (services/contracts/<Unit>.json). Output, into --out: <Unit>.h with
the unit's enumerations and classes, and <Unit>.cpp with their members, their serialisation and the
tables that services/UnitTables.cpp registers with the SOAP runtime.

A description holds:
- "interfaces": name, guid, namespace, soapAction (pattern with %operationName%, empty for none),
  style ("document" registers the document/literal invoke option, "rpc" none), encoding, and the
  operations. An operation has "parameters" (name, type, optional "direction" inout/out, optional
  "nullable") and "returns" (empty: nothing), or "signature": "not listed..." where the contract
  names the operation only. "operationMetadata" holds the rules that give each operation its return
  element and parameter entries ("$type"/"$item": the namespace or XML name of the parameter's type
  or array item type; "no entry": the parameter registers nothing).
- "types": xmlName, namespace, optional pinned "typeClass"/"elementClass" (false: a single class
  under the plain XML name), and "members" in schema order (name, type, optional, nillable,
  itemName for arrays), or a "not listed..." text. "membersListed": "partial..." marks a member list
  that names only some members. "memberRule" texts state the unit's rules for the unlisted ones.
- "arrays": array types under a name of their own (not ArrayOf...).
- "enumerations": name, namespace, optional "className", "members" in ordinal order, or
  "memberCount" with a "not listed..." text.

Type references in a description are "{namespace}Name" or a simple type (string, int, long, short,
byte, boolean, double, decimal, dateTime, xml, variant, StreamBody); a trailing "[]" makes an array.
A namespace without a colon is a WCF data-contract namespace (a CLR namespace name); an alias from
"namespaceAliases" stands for its URI. "simpleArrayItemNamespace" is the namespace of the items of
string and integer arrays in the unit's messages (the WCF serialization arrays namespace).

Class names: a type gets an element class under its XML name and a type class under the XML name
and the first free number from 2; where a name is taken, the numbers go up.
"""
import argparse
import json
import keyword
import os
import sys
import unicodedata

DATA_CONTRACT = 'http://schemas.datacontract.org/2004/07/'
ARRAYS = 'http://schemas.microsoft.com/2003/10/Serialization/Arrays'
MESSAGE = 'http://schemas.microsoft.com/Message'
NOT_LISTED = 'not listed'

SIMPLE = {
    # description type: (C++ field type, writer call, value kind)
    'string': ('QString', 'writeString', 'ref'),
    'int': ('qint32', 'writeInteger', 'value'),
    'long': ('qint64', 'writeInteger', 'value'),
    'short': ('qint16', 'writeInteger', 'value'),
    'byte': ('quint8', 'writeInteger', 'value'),
    'boolean': ('bool', 'writeBoolean', 'value'),
    'double': ('double', 'writeDouble', 'value'),
    'xml': ('QString', 'writeXmlDocument', 'ref'),
    'variant': ('QVariant', 'writeVariant', 'ref'),
}
OWNED_VALUES = {'decimal': ('TXSDecimal', 'writeDecimal'), 'dateTime': ('TXSDateTime', 'writeDateTime')}
CPP_RESERVED = set(keyword.kwlist) | {
    'alignas', 'alignof', 'and', 'asm', 'auto', 'bool', 'break', 'case', 'catch', 'char', 'class', 'const',
    'constexpr', 'continue', 'default', 'delete', 'do', 'double', 'else', 'enum', 'explicit', 'export', 'extern',
    'false', 'float', 'for', 'friend', 'goto', 'if', 'inline', 'int', 'long', 'mutable', 'namespace', 'new',
    'noexcept', 'not', 'nullptr', 'operator', 'or', 'private', 'protected', 'public', 'register', 'return', 'short',
    'signed', 'sizeof', 'static', 'struct', 'switch', 'template', 'this', 'throw', 'true', 'try', 'typedef',
    'typeid', 'typename', 'union', 'unsigned', 'using', 'virtual', 'void', 'volatile', 'while', 'xor',
    'signals', 'slots', 'emit', 'foreach', 'forever', 'linux', 'unix', 'writeMembers', 'xmlNamespace'}


class ContractError(Exception):
    pass


def listed(value):
    return isinstance(value, list)


def c_string(text):
    if text is None:
        return 'nullptr'
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def identifier(name):
    """A C++ identifier for an enumeration member: accents dropped, anything else to '_'."""
    plain = unicodedata.normalize('NFKD', name).encode('ascii', 'ignore').decode('ascii')
    plain = ''.join(c if c.isalnum() or c == '_' else '_' for c in plain)
    if not plain or plain[0].isdigit() or plain in CPP_RESERVED:
        plain = '_' + plain
    return plain


class Unit:
    def __init__(self, desc):
        self.desc = desc
        self.name = desc['unit']
        self.aliases = desc.get('namespaceAliases', {})
        self.taken = set()
        self.enums = {}   # (uri, name) -> enum dict with 'cpp'
        self.types = {}   # (uri, name) -> type dict with 'cpp' (the class holding the members)
        self.ordered_types = []
        self.arrays = []  # registry rows in first-use order
        self.array_keys = set()
        self.item_names = []
        self._name_enums()
        self._name_types()

    # ---- names
    def uri(self, ns):
        if ns in self.aliases:
            return self.aliases[ns]
        return ns if ':' in ns else DATA_CONTRACT + ns

    def claim(self, name):
        if name in self.taken:
            raise ContractError('%s: the name %s is used twice' % (self.name, name))
        self.taken.add(name)
        return name

    def free_numbered(self, base):
        n = 2
        while '%s%d' % (base, n) in self.taken:
            n += 1
        return self.claim('%s%d' % (base, n))

    def _name_enums(self):
        for enum in self.desc.get('enumerations', []):
            enum['cpp'] = self.claim(enum.get('className', enum['name']))
            self.enums[(self.uri(enum['namespace']), enum['name'])] = enum

    def _name_types(self):
        types = self.desc.get('types', [])
        for t in types:  # pinned names first, so that the numbering around them stays as given
            for key in ('typeClass', 'elementClass'):
                if isinstance(t.get(key), str):
                    self.claim(t[key])
        for t in types:
            xml = t['xmlName']
            wants_element = t.get('elementClass', True) is not False
            if wants_element:
                if not isinstance(t.get('elementClass'), str):
                    t['elementClass'] = self.claim(xml) if xml not in self.taken else self.free_numbered(xml)
                if not isinstance(t.get('typeClass'), str):
                    t['typeClass'] = self.free_numbered(xml)
            else:
                t['elementClass'] = None
                t['typeClass'] = t.get('typeClass') if isinstance(t.get('typeClass'), str) else self.claim(xml)
            t['cpp'] = t['typeClass']
            t['uri'] = self.uri(t['namespace'])
            key = (t['uri'], xml)
            if key in self.types:
                raise ContractError('%s: type %s declared twice' % (self.name, xml))
            self.types[key] = t
            self.ordered_types.append(t)

    # ---- type references
    def resolve(self, ref):
        """(kind, detail) for a type reference: simple, owned, class, enum, array, stream."""
        if ref.endswith('[]'):
            return 'array', self.resolve(ref[:-2])
        if ref in SIMPLE:
            return 'simple', ref
        if ref in OWNED_VALUES:
            return 'owned', ref
        if ref == 'StreamBody':
            return 'stream', ref
        if not ref.startswith('{') or '}' not in ref:
            raise ContractError('%s: unknown type %s' % (self.name, ref))
        ns, name = ref[1:].split('}', 1)
        key = (self.uri(ns), name)
        if key in self.types:
            return 'class', self.types[key]
        if key in self.enums:
            return 'enum', self.enums[key]
        for row in self.desc.get('arrays', []):
            if (self.uri(row['namespace']), row['name']) == key:
                return 'named-array', row
        raise ContractError('%s: the type %s is not declared in the unit' % (self.name, ref))

    def xml_type(self, ref):
        """The schema's name of a reference, as the registries show it."""
        kind, detail = self.resolve(ref)
        if kind == 'array':
            return self.xml_type(ref[:-2]) + '[]'
        if kind in ('class',):
            return detail['xmlName']
        if kind in ('enum', 'named-array'):
            return detail['name']
        return ref

    def type_namespace(self, ref):
        base = ref[:-2] if ref.endswith('[]') else ref
        kind, detail = self.resolve(base)
        if kind == 'class':
            return detail['uri']
        if kind in ('enum', 'named-array'):
            return self.uri(detail['namespace'])
        if ref.endswith('[]'):
            return ARRAYS
        return None

    def cpp_type(self, ref):
        kind, detail = self.resolve(ref)
        if kind == 'simple':
            return SIMPLE[detail][0]
        if kind == 'owned':
            return 'std::unique_ptr<::%s>' % OWNED_VALUES[detail][0]
        if kind == 'class':
            return 'std::unique_ptr<::%s::%s>' % (self.name, detail['cpp'])
        if kind == 'enum':
            return '::%s::%s' % (self.name, detail['cpp'])
        if kind == 'array':
            item_kind, item = detail
            if item_kind == 'class':
                return '::soap::ObjectArray<::%s::%s>' % (self.name, item['cpp'])
            if item_kind == 'simple' and item == 'string':
                return 'QStringList'
            if item_kind == 'simple' and item == 'int':
                return 'std::vector<qint32>'
        raise ContractError('%s: no member can hold %s' % (self.name, ref))

    # ---- arrays and item names
    def note_array(self, ref):
        """Registers the array type of a reference the first time the unit uses it."""
        kind, detail = self.resolve(ref)
        if kind == 'stream':
            self._add_array('StreamBody', MESSAGE, None, 'byte')
            return
        if kind == 'named-array':
            self._add_array(detail['name'], self.uri(detail['namespace']), None,
                            self.xml_type(detail['itemType']))
            return
        if kind != 'array':
            return
        item_kind, item = detail
        if item_kind == 'simple':
            self._add_array('ArrayOf' + item, ARRAYS, None, item)
        elif item_kind == 'class':
            own = item['elementClass'] or item['typeClass']
            external = 'ArrayOf' + item['xmlName']
            name = 'ArrayOf' + own
            self._add_array(name, item['uri'], external if external != name else None, item['xmlName'])
        else:
            raise ContractError('%s: no array of %s' % (self.name, ref))

    def _add_array(self, name, uri, external, item):
        key = (name, uri)
        if key in self.array_keys:
            return
        self.array_keys.add(key)
        self.arrays.append((name, uri, external, item))


def members_of(t):
    return t['members'] if listed(t.get('members')) else []


def coverage(t):
    if not listed(t.get('members')):
        return 'None'
    if str(t.get('membersListed', 'all')).startswith('partial'):
        return 'Partial'
    return 'All'


def check_member_names(unit, t):
    names = set()
    for m in members_of(t):
        n = m['name']
        if n in CPP_RESERVED or n in (t['typeClass'], t.get('elementClass')) or n in names:
            raise ContractError('%s: member %s of %s cannot be generated' % (unit.name, n, t['xmlName']))
        names.add(n)
    for n in list(names):
        if 'set' + n in names or n + '_Specified' in names:
            raise ContractError('%s: member %s of %s clashes with an accessor' % (unit.name, n, t['xmlName']))


# ---------------------------------------------------------------- header
def gen_header(unit):
    out = ['// Generated from services/contracts/%s.json; edit the description, not this file.' % unit.name,
           '#pragma once', '',
           '#include "soap/Remotable.h"', '#include "soap/XsdValues.h"', '',
           '#include <QString>', '#include <QStringList>', '#include <QVariant>', '',
           '#include <memory>', '#include <vector>', '',
           'namespace %s {' % unit.name, '',
           '// Registers the unit\'s interfaces, classes, arrays, enumerations and item names.',
           'void registerUnit();', '']
    for enum in unit.desc.get('enumerations', []):
        members = enum['members'] if listed(enum['members']) else []
        idents = [identifier(m) for m in members]
        if len(set(idents)) != len(idents):
            raise ContractError('%s: members of %s collide as identifiers' % (unit.name, enum['name']))
        note = '' if listed(enum['members']) else ' // %d members, named by the service schema' % enum['memberCount']
        out.append('enum class %s : int {%s};%s' % (enum['cpp'], ', '.join(idents), note))
        out.append('const std::vector<const char*>& xmlNames(%s);' % enum['cpp'])
    out.append('')
    for t in unit.ordered_types:
        out.append('class %s;' % t['typeClass'])
        if t['elementClass']:
            out.append('class %s;' % t['elementClass'])
    out.append('')
    for t in unit.ordered_types:
        out.extend(gen_class_decl(unit, t))
    out.append('} // namespace %s' % unit.name)
    return '\n'.join(out) + '\n'


def owns(unit, m):
    kind, detail = unit.resolve(m['type'])
    return kind in ('owned', 'class') or (kind == 'array' and detail[0] == 'class')


def gen_class_decl(unit, t):
    check_member_names(unit, t)
    members = members_of(t)
    cls = t['typeClass']
    lines = ['// %s in %s%s' % (t['xmlName'], t['uri'], '' if coverage(t) == 'All' else
                                 ' (members as far as the contract names them)'),
             'class %s : public ::TRemotable {' % cls, 'public:']
    if any(owns(unit, m) for m in members):
        lines.append('    ~%s() override;' % cls)
    lines.append('    QString xmlNamespace() const override;')
    if members:
        lines.append('    void writeMembers(::soap::SoapXmlWriter& writer) const override;')
    fields = []
    for m in members:
        n, cpp = m['name'], unit.cpp_type(m['type'])
        kind, _ = unit.resolve(m['type'])
        if cpp.startswith('std::unique_ptr<'):
            pointee = cpp[len('std::unique_ptr<'):-1]
            lines.append('    %s* %s() const { return F%s.get(); }' % (pointee, n, n))
            lines.append('    void set%s(%s value);' % (n, cpp))
        elif kind == 'array':
            lines.append('    const %s& %s() const { return F%s; }' % (cpp, n, n))
            lines.append('    void set%s(%s value);' % (n, cpp))
        elif cpp in ('QString', 'QVariant'):
            lines.append('    const %s& %s() const { return F%s; }' % (cpp, n, n))
            lines.append('    void set%s(const %s& value);' % (n, cpp))
        else:
            lines.append('    %s %s() const { return F%s; }' % (cpp, n, n))
            lines.append('    void set%s(%s value);' % (n, cpp))
        fields.append('    %s F%s{};' % (cpp, n))
        if m['optional']:
            lines.append('    bool %s_Specified() const { return F%s_Specified; }' % (n, n))
            fields.append('    bool F%s_Specified = false;' % n)
    if fields:
        lines.append('')
        lines.append('private:')
        lines.extend(fields)
    lines.append('};')
    if t['elementClass']:
        lines.append('// The global element %s; the members are those of %s.' % (t['xmlName'], cls))
        lines.append('class %s : public ::%s::%s {};' % (t['elementClass'], unit.name, cls))
    lines.append('')
    return lines


# ---------------------------------------------------------------- source
def gen_class_impl(unit, t):
    cls = t['typeClass']
    members = members_of(t)
    out = ['QString %s::xmlNamespace() const { return QStringLiteral(%s); }' % (cls, c_string(t['uri']))]
    owned = [m for m in members if owns(unit, m)]
    if owned:
        # Arrays of objects first, each element before its array, then the single objects.
        body = ['    ::soap::releaseArray(F%s);' % m['name'] for m in owned if unit.resolve(m['type'])[0] == 'array']
        body += ['    F%s.reset();' % m['name'] for m in owned if unit.resolve(m['type'])[0] != 'array']
        out.append('%s::~%s() {\n%s\n}' % (cls, cls, '\n'.join(body)))
    for m in members:
        n, cpp = m['name'], unit.cpp_type(m['type'])
        kind, _ = unit.resolve(m['type'])
        moved = cpp.startswith('std::unique_ptr<') or kind == 'array'
        param = ('%s value' % cpp) if moved or cpp not in ('QString', 'QVariant') else 'const %s& value' % cpp
        store = 'F%s = std::move(value);' % n if moved else 'F%s = value;' % n
        flag = ' F%s_Specified = true;' % n if m['optional'] else ''
        out.append('void %s::set%s(%s) { %s%s }' % (cls, n, param, store, flag))
    if members:
        body = []
        for m in members:
            call = write_call(unit, t, m)
            body.append(('    if (F%s_Specified)\n    ' % m['name'] if m['optional'] else '') + '    ' + call)
        out.append('void %s::writeMembers(::soap::SoapXmlWriter& writer) const {\n%s\n}' % (cls, '\n'.join(body)))
    return out


def write_call(unit, t, m):
    n, nil = m['name'], 'true' if m['nillable'] else 'false'
    name = 'QStringLiteral(%s)' % c_string(n)
    kind, detail = unit.resolve(m['type'])
    if kind == 'simple':
        writer = SIMPLE[detail][1]
        if SIMPLE[detail][2] == 'value':
            return 'writer.%s(%s, F%s);' % (writer, name, n)
        return 'writer.%s(%s, F%s, %s);' % (writer, name, n, nil)
    if kind == 'owned':
        return 'writer.%s(%s, F%s.get(), %s);' % (OWNED_VALUES[detail][1], name, n, nil)
    if kind == 'class':
        return 'writer.writeObject(%s, F%s.get(), %s);' % (name, n, nil)
    if kind == 'enum':
        return 'writer.writeEnumeration(%s, static_cast<int>(F%s), xmlNames(F%s));' % (name, n, n)
    item_kind, item = detail
    item_name = m.get('itemName')
    if item_kind == 'class':
        return 'writer.writeObjectArray(%s, F%s, QStringLiteral(%s), %s);' % (name, n, c_string(item_name or ''), nil)
    if item_name is None:
        raise ContractError('%s: %s of %s needs an item element name' % (unit.name, n, t['xmlName']))
    simple_ns = unit.desc.get('simpleArrayItemNamespace')
    item_ns = 'QStringLiteral(%s)' % c_string(simple_ns) if simple_ns else 'QString()'
    if item == 'string':
        return 'writer.writeStringArray(%s, F%s, QStringLiteral(%s), %s, %s);' % (name, n, c_string(item_name), item_ns, nil)
    return ('writer.writeIntegerArray(%s, std::vector<std::int64_t>(F%s.begin(), F%s.end()), QStringLiteral(%s), %s, %s);'
            % (name, n, n, c_string(item_name), item_ns, nil))


def operation_metadata(unit, iface, op):
    """The return element and parameter entries that the interface's rules give an operation."""
    rules = iface.get('operationMetadata')
    if not rules:
        return None, []
    ret = rules['returnElement']
    result_name = op['name'] + ret['suffix']
    return_element = (result_name, ret['optional'], ret['nillable'], None, None)
    res = rules['resultParameterEntry']
    entries = [(result_name, res.get('optional', False), res.get('nillable', False), unit.uri(res['namespace']), None)]
    table = rules['parameterEntries']
    for p in op.get('parameters') or []:
        ref = p['type']
        kind, detail = unit.resolve(ref)
        if p.get('nullable'):
            key = 'nullable'
        elif kind == 'class':
            key = 'class'
        elif kind == 'enum':
            key = 'enumeration'
        elif kind == 'array':
            key = 'class[]' if detail[0] == 'class' else ref
        else:
            key = ref
        if key not in table:
            raise ContractError('%s: no metadata rule for parameter %s of %s' % (unit.name, p['name'], op['name']))
        rule = table[key]
        if rule == 'no entry':
            continue
        ns = rule.get('namespace')
        item = rule.get('itemName')
        if ns == '$type':
            ns = unit.type_namespace(ref)
        elif ns == '$item':
            ns = detail[1]['uri']
        elif ns:
            ns = unit.uri(ns)
        if item == '$item':
            item = detail[1]['xmlName']
        entries.append((p['name'], rule.get('optional', False), rule.get('nillable', False), ns, item))
    return return_element, entries


def gen_tables(unit):
    out = ['namespace {', 'using namespace ::services::tables;', '']
    params, elements, ops, ifaces = [], [], [], []
    for iface in unit.desc['interfaces']:
        first_op = len(ops)
        for op in iface['operations']:
            known = listed(op.get('parameters'))
            first_param = len(params)
            for p in op.get('parameters') or []:
                unit.note_array(p['type'])
                params.append('{%s, %s, %s}' % (c_string(p['name']), c_string(unit.xml_type(p['type'])),
                                                c_string(p.get('direction', 'in'))))
            returns = op.get('returns') or ''
            if returns:
                unit.note_array(returns)
            ret, entries = operation_metadata(unit, iface, op)
            first_entry = len(elements)
            for e in entries:
                elements.append('{%s, %s, %s, %s, %s}' % (c_string(e[0]), str(e[1]).lower(), str(e[2]).lower(),
                                                         c_string(e[3]), c_string(e[4])))
            ret_text = '{%s, %s, %s, nullptr, nullptr}' % (c_string(ret[0]), str(ret[1]).lower(), str(ret[2]).lower()) \
                if ret else '{nullptr, false, false, nullptr, nullptr}'
            ops.append('{%s, %s, %d, %d, %s, %s, %s, %d, %d}' % (
                c_string(op['name']), 'true' if known else 'false', first_param, len(params) - first_param,
                c_string(unit.xml_type(returns) if returns else ''), 'true' if ret else 'false', ret_text,
                first_entry, len(elements) - first_entry))
        ifaces.append('{%s, %s, %s, %s, %s, %s, %d, %d}' % (
            c_string(iface['name']), c_string(iface['guid']), c_string(iface['namespace']),
            c_string(iface['encoding']), c_string(iface['soapAction']),
            'true' if iface['style'] == 'document' else 'false', first_op, len(ops) - first_op))

    classes, members = [], []
    for t in unit.ordered_types:
        first = len(members)
        for m in members_of(t):
            unit.note_array(m['type'])
            members.append('{%s, %s, %s, %s, %s}' % (c_string(m['name']), c_string(unit.xml_type(m['type'])),
                                                     c_string(unit.type_namespace(m['type'])),
                                                     str(m['optional']).lower(), str(m['nillable']).lower()))
            if unit.resolve(m['type'])[0] == 'array' and m.get('itemName'):
                unit.item_names.append((t['typeClass'], m['name'], m['itemName']))
        count = len(members) - first
        external = t['xmlName'] if t['typeClass'] != t['xmlName'] else None
        classes.append('{%s, %s, %s, Coverage::%s, %d, %d}' % (c_string(t['typeClass']), c_string(t['uri']),
                                                              c_string(external), coverage(t), first, count))
        if t['elementClass']:
            external = t['xmlName'] if t['elementClass'] != t['xmlName'] else None
            classes.append('{%s, %s, %s, Coverage::%s, %d, %d}' % (c_string(t['elementClass']), c_string(t['uri']),
                                                                  c_string(external), coverage(t), first, count))
    for row in unit.desc.get('arrays', []):
        unit.note_array('{%s}%s' % (row['namespace'], row['name']))

    enums, enum_names = [], []
    for enum in unit.desc.get('enumerations', []):
        names = enum['members'] if listed(enum['members']) else []
        external = enum['name'] if enum['cpp'] != enum['name'] else None
        enums.append('{%s, %s, %s, %d, %d, %d}' % (c_string(enum['cpp']), c_string(unit.uri(enum['namespace'])),
                                                   c_string(external), enum.get('memberCount', len(names)),
                                                   len(enum_names), len(names)))
        enum_names.extend(c_string(n) for n in names)

    def table(ctype, name, rows):
        if not rows:
            return 'constexpr const %s* %s = nullptr;' % (ctype, name)
        return 'const %s %s[] = {\n    %s};' % (ctype, name, ',\n    '.join(rows))

    arrays = ['{%s, %s, %s, %s}' % (c_string(a[0]), c_string(a[1]), c_string(a[2]), c_string(a[3]))
              for a in unit.arrays]
    items = ['{%s, %s, %s}' % tuple(c_string(x) for x in row) for row in unit.item_names]
    out += [table('Parameter', 'parameters', params), table('Element', 'elements', elements),
            table('Operation', 'operations', ops), table('Interface', 'interfaces', ifaces),
            table('Member', 'members', members), table('Class', 'classes', classes),
            table('Array', 'arrays', arrays), table('Enumeration', 'enumerations', enums),
            table('char*', 'enumerationNames', enum_names), table('ItemName', 'itemNames', items), '',
            'const Unit unitTable{%s, interfaces, %d, operations, parameters, elements, classes, %d, members, arrays, %d,'
            '\n                     enumerations, %d, enumerationNames, itemNames, %d};' % (
                c_string(unit.name), len(ifaces), len(classes), len(arrays), len(enums), len(items)),
            '} // namespace', '']
    return out, enums


def gen_source(unit):
    out = ['// Generated from services/contracts/%s.json; edit the description, not this file.' % unit.name,
           '#include "services/%s.h"' % unit.name, '',
           '#include "services/UnitTables.h"', '#include "soap/SoapXmlWriter.h"', '',
           '#include <cstdint>', '#include <utility>', '']
    tables, _ = gen_tables(unit)
    # The tables' names are the same in every unit, so each unit keeps them in its own namespace.
    out += ['namespace %s {' % unit.name, '']
    out += tables
    out += ['void registerUnit() { ::services::tables::registerUnit(unitTable); }', '']
    offset = 0
    for enum in unit.desc.get('enumerations', []):
        count = len(enum['members']) if listed(enum['members']) else 0
        out.append('const std::vector<const char*>& xmlNames(%s) {' % enum['cpp'])
        if count:
            out.append('    static const std::vector<const char*> names(enumerationNames + %d, enumerationNames + %d);'
                       % (offset, offset + count))
        else:
            out.append('    static const std::vector<const char*> names;')
        out.append('    return names;')
        out.append('}')
        offset += count
    out.append('')
    for t in unit.ordered_types:
        out.extend(gen_class_impl(unit, t))
        out.append('')
    out.append('} // namespace %s' % unit.name)
    return '\n'.join(out) + '\n'


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('description')
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    with open(args.description, encoding='utf-8') as f:
        unit = Unit(json.load(f))
    header = gen_header(unit)
    source = gen_source(unit)
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, unit.name + '.h'), header)
    write(os.path.join(args.out, unit.name + '.cpp'), source)


if __name__ == '__main__':
    try:
        main()
    except ContractError as error:
        sys.exit('generate_contracts: %s' % error)
