#!/usr/bin/env python3
"""Builds the starter report templates (.xltx) of an installation; run from anywhere, writes beside itself.

Only the standard library is used, and the output is byte-identical from run to run (fixed zip times), so the
generated files are committed with this script. Layout rules the generators rely on: the anchor "Report"
holds the column headings, the row below it is the styled data row, then one empty row per grouping level
(plus one), then the footer whose totals span the data row and those empty rows, so they grow as rows are
inserted below the row being written.
"""
import os
import zipfile
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = "Sheet1"
ANCHOR_ROW = 6

# Cell formats (index into cellXfs below).
DEFAULT, TITLE, LABEL, DATE, HEADER, TEXT, DATA_DATE, DURATION, AMOUNT, FOOT_LABEL, FOOT_DURATION, FOOT_AMOUNT, FOOT = range(13)

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="#,##0.00"/><numFmt numFmtId="165" formatCode="[h]:mm"/></numFmts>
<fonts count="3"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="14"/><name val="Calibri"/><family val="2"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFD9E1F2"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="3"><border><left/><right/><top/><bottom/><diagonal/></border><border><left/><right/><top/><bottom style="thin"><color auto="1"/></bottom><diagonal/></border><border><left/><right/><top style="thin"><color auto="1"/></top><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="13">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="2" xfId="0" applyFont="1" applyBorder="1"/>
<xf numFmtId="165" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
<xf numFmtId="164" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="2" xfId="0" applyFont="1" applyBorder="1"/>
</cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>
"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>
"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>
"""


def col_letter(index):
    letters = ""
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def cell(ref, style, text=None, formula=None):
    if formula is not None:
        return '<c r="%s" s="%d"><f>%s</f></c>' % (ref, style, escape(formula))
    if text is not None:
        return '<c r="%s" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (ref, style, escape(text))
    return '<c r="%s" s="%d"/>' % (ref, style)


def heading_rows(last_col):
    """Rows 1-4 in columns A and B, which no inserted column moves: the report name, the period from B2
    to B3 and the selection in B4; the company block in the last column, which moves right with the body."""
    company = col_letter(last_col)
    return {
        1: [cell("A1", TITLE), cell(company + "1", LABEL)],
        2: [cell("A2", LABEL, "From"), cell("B2", DATE), cell(company + "2", DEFAULT)],
        3: [cell("A3", LABEL, "To"), cell("B3", DATE), cell(company + "3", DEFAULT)],
        4: [cell("A4", LABEL, "Selection"), cell("B4", DEFAULT), cell(company + "4", DEFAULT)],
    }


def names(last_col):
    company = "$" + col_letter(last_col)
    cells = [("Address", company + "$2"), ("CompanyName", company + "$1"), ("DateBegin", "$B$2"),
             ("DateEnd", "$B$3"), ("PhoneFax", company + "$3"), ("Report", "$A$%d" % ANCHOR_ROW),
             ("ReportName", "$A$1"), ("Selected", "$B$4"), ("WebEmail", company + "$4")]
    out = ['<definedName name="_xlnm.Print_Titles" localSheetId="0">%s!$%d:$%d</definedName>'
           % (SHEET, ANCHOR_ROW, ANCHOR_ROW)]
    out += ['<definedName name="%s">%s!%s</definedName>' % (name, SHEET, ref) for name, ref in cells]
    return "<definedNames>%s</definedNames>" % "".join(out)


def workbook(last_col):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<workbookPr/><bookViews><workbookView activeTab="0"/></bookViews>'
            '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets>%s<calcPr calcId="0"/></workbook>\n'
            % (SHEET, names(last_col)))


def sheet(rows, widths, freeze_row):
    cols = "".join('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (i + 1, i + 1, w)
                   for i, w in enumerate(widths))
    body = "".join('<row r="%d">%s</row>' % (r, "".join(cells)) for r, cells in sorted(rows.items()))
    last = max(rows)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<dimension ref="A1:%s%d"/>'
            '<sheetViews><sheetView workbookViewId="0"><pane ySplit="%d" topLeftCell="A%d" activePane="bottomLeft" '
            'state="frozen"/><selection pane="bottomLeft" activeCell="A%d" sqref="A%d"/></sheetView></sheetViews>'
            '<sheetFormatPr defaultRowHeight="15"/><cols>%s</cols><sheetData>%s</sheetData>'
            '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
            '<pageSetup orientation="landscape"/></worksheet>\n'
            % (col_letter(len(widths)), last, freeze_row, freeze_row + 1, freeze_row + 1, freeze_row + 1, cols, body))


def plain(levels=0):
    """List report: data row 7 and levels + 1 empty rows below it, then the footer. A flat list (levels 0)
    gets totals of the hours and amounts spanning the data row and the empty row. With grouping the group
    rows already carry their groups' sums, so a total over the body would count them twice: the grouped
    template's footer carries a label only."""
    headings = ["Date", "Employee", "Project", "Activity", "Description", "Hours", "Amount"]
    data_styles = [DATA_DATE, TEXT, TEXT, TEXT, TEXT, DURATION, AMOUNT]
    rows = heading_rows(len(headings))
    data = ANCHOR_ROW + 1
    last_empty = data + levels + 1
    foot = last_empty + 1
    rows[ANCHOR_ROW] = [cell("%s%d" % (col_letter(i + 1), ANCHOR_ROW), HEADER, h) for i, h in enumerate(headings)]
    rows[data] = [cell("%s%d" % (col_letter(i + 1), data), s) for i, s in enumerate(data_styles)]
    if levels:
        rows[foot] = [cell("A%d" % foot, FOOT_LABEL, "End of report")] + [
            cell("%s%d" % (col_letter(c), foot), FOOT) for c in range(2, len(headings) + 1)]
    else:
        rows[foot] = [cell("A%d" % foot, FOOT_LABEL, "Total")] + [cell("%s%d" % (col_letter(c), foot), FOOT)
                                                                  for c in range(2, 6)]
        rows[foot] += [cell("F%d" % foot, FOOT_DURATION, formula="SUM(F%d:F%d)" % (data, last_empty)),
                       cell("G%d" % foot, FOOT_AMOUNT, formula="SUM(G%d:G%d)" % (data, last_empty))]
    return sheet(rows, [12, 14, 14, 14, 40, 10, 12], ANCHOR_ROW), len(headings)


def cross():
    """Crosstab: row heading in A, the first value column B (more are inserted left of C), the row total
    in C; data row 7 and the totals row 8, whose formulas the generator writes."""
    rows = heading_rows(4)
    data, foot = ANCHOR_ROW + 1, ANCHOR_ROW + 2
    rows[ANCHOR_ROW] = [cell("A%d" % ANCHOR_ROW, HEADER, "Project"), cell("B%d" % ANCHOR_ROW, HEADER),
                        cell("C%d" % ANCHOR_ROW, HEADER, "Total")]
    rows[data] = [cell("A%d" % data, TEXT), cell("B%d" % data, AMOUNT), cell("C%d" % data, AMOUNT)]
    rows[foot] = [cell("A%d" % foot, FOOT_LABEL, "Total"), cell("B%d" % foot, FOOT_AMOUNT),
                  cell("C%d" % foot, FOOT_AMOUNT)]
    return sheet(rows, [24, 12, 12, 30], ANCHOR_ROW), 4


def write(name, built):
    sheet_xml, last_col = built
    parts = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
             ("xl/workbook.xml", workbook(last_col)), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
             ("xl/styles.xml", STYLES), ("xl/worksheets/sheet1.xml", sheet_xml)]
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as archive:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    write("plain.xltx", plain())
    write("plain-grouped.xltx", plain(levels=4))
    write("cross.xltx", cross())
