#!/usr/bin/env python3
"""Builds the report templates of an installation (.xltx) beside itself: general ones for list and cross
reports, and one for each starter report definition (data/reports/starter.sql).

Standard library only; the output is byte-identical from run to run (fixed zip times), so the generated
files are committed with this script. Layout the generators rely on: the anchor "Report" (A6) holds the
column headings, row 7 is the styled data row, and a list report with g grouping levels keeps g + 1 empty
rows below it (the rows the generator inserts land there), then the footer. A flat list's footer totals
span the data row and the empty row, so they grow with the inserted rows. Grouped reports carry their
sums on the group rows, so they have no footer total, which would count every amount twice.
"""
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = "Sheet1"
ANCHOR = 6

# Cell formats, index into cellXfs.
DEFAULT, TITLE, LABEL, DATE, HEADER, TEXT, DATA_DATE, DURATION, AMOUNT, QUANTITY, FOOT, FOOT_DURATION, FOOT_AMOUNT = range(13)

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3"><numFmt numFmtId="164" formatCode="#,##0.00"/><numFmt numFmtId="165" formatCode="[h]:mm"/><numFmt numFmtId="166" formatCode="0.00"/></numFmts>
<fonts count="3"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="14"/><name val="Calibri"/><family val="2"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFE2EFDA"/><bgColor indexed="64"/></patternFill></fill></fills>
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
<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="2" xfId="0" applyFont="1" applyBorder="1"/>
<xf numFmtId="165" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
<xf numFmtId="164" fontId="1" fillId="0" borderId="2" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/>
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

# Data row style of each working-table field.
FIELD_STYLE = {"Start": DATA_DATE, "Duration": DURATION, "Amount": AMOUNT, "Quantity": QUANTITY}


def col(index):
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


def heading_rows(company_col):
    """Report name, period and selection in columns A and B; the company block in a column to the right."""
    company = col(company_col)
    return {
        1: [cell("A1", TITLE), cell(company + "1", LABEL)],
        2: [cell("A2", LABEL, "From"), cell("B2", DATE), cell(company + "2", DEFAULT)],
        3: [cell("A3", LABEL, "To"), cell("B3", DATE), cell(company + "3", DEFAULT)],
        4: [cell("A4", LABEL, "Selection"), cell("B4", DEFAULT), cell(company + "4", DEFAULT)],
    }


def workbook_xml(company_col):
    company = "$" + col(company_col)
    names = [("Address", company + "$2"), ("CompanyName", company + "$1"), ("DateBegin", "$B$2"),
             ("DateEnd", "$B$3"), ("PhoneFax", company + "$3"), ("Report", "$A$%d" % ANCHOR),
             ("ReportName", "$A$1"), ("Selected", "$B$4"), ("WebEmail", company + "$4")]
    defined = ['<definedName name="_xlnm.Print_Titles" localSheetId="0">%s!$%d:$%d</definedName>'
               % (SHEET, ANCHOR, ANCHOR)]
    defined += ['<definedName name="%s">%s!%s</definedName>' % (n, SHEET, ref) for n, ref in names]
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<workbookPr/><bookViews><workbookView activeTab="0"/></bookViews>'
            '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets><definedNames>%s</definedNames>'
            '<calcPr calcId="0"/></workbook>\n' % (SHEET, "".join(defined)))


def sheet_xml(rows, widths):
    cols = "".join('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (i + 1, i + 1, w)
                   for i, w in enumerate(widths))
    body = "".join('<row r="%d">%s</row>' % (r, "".join(cells)) for r, cells in sorted(rows.items()))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<dimension ref="A1:%s%d"/>'
            '<sheetViews><sheetView workbookViewId="0"><pane ySplit="%d" topLeftCell="A%d" activePane="bottomLeft" '
            'state="frozen"/><selection pane="bottomLeft" activeCell="A%d" sqref="A%d"/></sheetView></sheetViews>'
            '<sheetFormatPr defaultRowHeight="15"/><cols>%s</cols><sheetData>%s</sheetData>'
            '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
            '<pageSetup orientation="landscape"/></worksheet>\n'
            % (col(len(widths)), max(rows), ANCHOR, ANCHOR + 1, ANCHOR + 1, ANCHOR + 1, cols, body))


# Footer style of the fields a flat list totals.
FOOT_STYLE = {"Duration": FOOT_DURATION, "Amount": FOOT_AMOUNT, "Quantity": FOOT_AMOUNT}


def plain(columns, levels):
    """columns: (heading, field, width). Data row 7, then levels + 1 empty rows, then the footer."""
    data = ANCHOR + 1
    last_empty = data + levels + 1
    foot = last_empty + 1
    rows = heading_rows(len(columns))
    rows[ANCHOR] = [cell("%s%d" % (col(i + 1), ANCHOR), HEADER, h) for i, (h, _, _) in enumerate(columns)]
    rows[data] = [cell("%s%d" % (col(i + 1), data), FIELD_STYLE.get(f, TEXT)) for i, (_, f, _) in enumerate(columns)]
    footer = []
    for i, (_, field, _) in enumerate(columns):
        ref = "%s%d" % (col(i + 1), foot)
        if i == 0:
            footer.append(cell(ref, FOOT, "End of report" if levels else "Total"))
        elif not levels and field in FOOT_STYLE:
            letter = col(i + 1)
            footer.append(cell(ref, FOOT_STYLE[field], formula="SUM(%s%d:%s%d)" % (letter, data, letter, last_empty)))
        else:
            footer.append(cell(ref, FOOT))
    rows[foot] = footer
    return sheet_xml(rows, [w for _, _, w in columns]), len(columns)


def cross(row_headings, value_field):
    """Row headings, one value column (more are inserted to its right), the row total; the totals row
    below the data row receives the generator's column totals."""
    h = len(row_headings)
    value_style = FIELD_STYLE.get(value_field, AMOUNT)
    foot_style = FOOT_DURATION if value_field == "Duration" else FOOT_AMOUNT
    rows = heading_rows(h + 3)
    rows[ANCHOR] = ([cell("%s%d" % (col(i + 1), ANCHOR), HEADER, t) for i, (t, _) in enumerate(row_headings)]
                    + [cell("%s%d" % (col(h + 1), ANCHOR), HEADER), cell("%s%d" % (col(h + 2), ANCHOR), HEADER, "Total")])
    rows[ANCHOR + 1] = ([cell("%s%d" % (col(i + 1), ANCHOR + 1), TEXT) for i in range(h)]
                        + [cell("%s%d" % (col(h + 1), ANCHOR + 1), value_style),
                           cell("%s%d" % (col(h + 2), ANCHOR + 1), value_style)])
    rows[ANCHOR + 2] = ([cell("A%d" % (ANCHOR + 2), FOOT, "Total")]
                        + [cell("%s%d" % (col(i + 1), ANCHOR + 2), FOOT) for i in range(1, h)]
                        + [cell("%s%d" % (col(h + 1), ANCHOR + 2), foot_style),
                           cell("%s%d" % (col(h + 2), ANCHOR + 2), foot_style)])
    widths = [w for _, w in row_headings] + [12, 12, 30]
    return sheet_xml(rows, widths), h + 3


def write(name, built):
    sheet, company_col = built
    parts = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
             ("xl/workbook.xml", workbook_xml(company_col)), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
             ("xl/styles.xml", STYLES), ("xl/worksheets/sheet1.xml", sheet)]
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as archive:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, text.encode("utf-8"))


# The general list columns.
GENERAL = [("Date", "Start", 12), ("Employee", "EmployeeName", 14), ("Project", "ProjectName", 14),
           ("Activity", "ActivityName", 14), ("Description", "Purpose", 40), ("Hours", "Duration", 10),
           ("Amount", "Amount", 12)]

if __name__ == "__main__":
    write("plain.xltx", plain(GENERAL, 0))
    write("plain-grouped.xltx", plain(GENERAL, 4))
    write("cross.xltx", cross([("Project", 24)], "Amount"))
    write("time_by_project.xltx", plain([("Project", "Project", 12), ("Date", "Start", 12), ("Employee", "EmployeeName", 18),
                                         ("Activity", "ActivityName", 18), ("Description", "Purpose", 40),
                                         ("Hours", "Duration", 10), ("Amount", "Amount", 12)], 1))
    write("expenses_by_employee.xltx", plain([("Employee", "Employee", 12), ("Date", "Start", 12), ("Project", "Project", 12),
                                              ("Expense type", "ExpenseTypeName", 18), ("Description", "Purpose", 40),
                                              ("Quantity", "Quantity", 10), ("Amount", "Amount", 12)], 1))
    write("billing_summary.xltx", plain([("Project", "Project", 14), ("Employee", "EmployeeName", 22),
                                         ("Hours", "Duration", 10), ("Amount", "Amount", 14)], 2))
    write("hours_crosstab.xltx", cross([("Project", 12), ("Name", 24)], "Duration"))
